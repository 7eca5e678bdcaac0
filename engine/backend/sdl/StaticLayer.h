#pragma once

#include <functional>
#include <vector>

#include "engine/backend/sdl/SdlBlit.h"
#include "engine/backend/sdl/SdlHandles.h"

namespace eng {

// The last frame kept as a picture of the output's size and format, and redrawn only where the
// frame changed: each frame is compared blit for blit with the one the picture shows, the places
// where they differ are cleared and every blit that reaches into them is drawn again, clipped to
// them, and the picture is copied to the output. Blits are copied and filled pixel for pixel, so
// a clipped blit gives the pixels the whole one gives there, and the picture is the one drawing
// every blit would give. The first frame is drawn directly (a screenshot draws only one), and so
// is a frame that changed most of the picture.
class StaticLayer {
public:
    using Run = std::function<void(const SdlBlit&)>;

    // More separate changed places than this are redrawn as the one rectangle round them all.
    static constexpr size_t kMostPlaces = 48;
    // More changed blits than this make the whole picture a changed place.
    static constexpr size_t kMostChanges = 64;
    // How far ahead the next blit two frames share is looked for, past blits added or dropped.
    static constexpr size_t kLookAhead = 8;
    // Set false to draw every frame blit by blit (tests compare the two).
    static bool enabled;

    // Puts the frame on the output by the kept picture, when that is worth it, and tells how many
    // of `blits` that covered: all of them, or 0 when the output is as it was. `area` is the clip.
    // The picture keeps the blits it shows: `blits` is then left with those of the frame before.
    size_t draw(SDL_Renderer* renderer, std::vector<SdlBlit>& blits, const SDL_Rect& area, const Run& run);
    // Keeps the blits of a frame drawn directly, for comparing the next one with.
    void keep(std::vector<SdlBlit>& blits);
    const std::vector<SdlBlit>& heldBlits() const { return held_; }
    // The places of the last frame drawn again (in pixels, inside the area).
    const std::vector<SDL_Rect>& redrawn() const { return redrawn_; }

    // The places where two frames differ: round the blits that differ in either, after the
    // beginning and the end they share.
    static std::vector<SDL_Rect> changedPlaces(const std::vector<SdlBlit>& before,
                                               const std::vector<SdlBlit>& after, const SDL_Rect& area);
    // The whole pixels a blit can touch.
    static SDL_Rect reach(const SdlBlit& blit);
    // Whether the places cover more than half the area.
    static bool mostOf(const std::vector<SDL_Rect>& places, const SDL_Rect& area);

private:
    bool fits(SDL_Renderer* renderer, const SDL_Rect& area) const;
    bool make(SDL_Renderer* renderer, const SDL_Rect& area);
    void redraw(SDL_Renderer* renderer, const std::vector<SdlBlit>& blits, const Run& run);
    void copyToOutput(SDL_Renderer* renderer) const;

    TextureHandle texture_;
    int width_ = 0, height_ = 0;
    SDL_Rect area_{};
    bool drewBefore_ = false;
    bool composed_ = false;      // the texture shows held_
    bool calmBefore_ = false;    // the last frame changed less than half the picture
    std::vector<SdlBlit> held_;  // what the texture shows, in order
    std::vector<SDL_Rect> redrawn_;
};

}  // namespace eng
