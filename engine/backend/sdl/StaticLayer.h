#pragma once

#include <functional>
#include <vector>

#include "engine/backend/sdl/SdlBlit.h"
#include "engine/backend/sdl/SdlHandles.h"

namespace eng {

// The beginning of the frame that stays the same from one frame to the next (the background, the
// panels, the labels), composed once in a texture of the output's size and format and copied as
// one picture at every frame after. A frame whose blits differ in that beginning draws directly;
// once a beginning has held for two frames the layer is composed again. Copying the layer gives
// the pixels the blits themselves would give, since it is drawn by the same renderer in the same
// format on the same black.
class StaticLayer {
public:
    using Run = std::function<void(const SdlBlit&)>;

    // Fewer blits than this held still are not worth a layer: one copy of the whole output.
    static constexpr size_t kLeastWorthKeeping = 2;
    // Set false to draw every frame blit by blit (tests compare the two).
    static bool enabled;

    // Puts the frame's beginning on the output by the layer, when it can, and tells how many of
    // `blits` that covered (0: none, and the output is as it was). `area` is the clip.
    size_t draw(SDL_Renderer* renderer, const std::vector<SdlBlit>& blits, const SDL_Rect& area,
                const Run& run);
    // The texture the last frame copied, and how many of its blits it holds.
    SDL_Texture* texture() const { return texture_.get(); }
    size_t held() const { return held_.size(); }

    // The number of leading blits that two frames share.
    static size_t sharedBeginning(const std::vector<SdlBlit>& a, const std::vector<SdlBlit>& b);

private:
    bool fits(SDL_Renderer* renderer, const SDL_Rect& area) const;
    bool make(SDL_Renderer* renderer, const SDL_Rect& area);
    void copyToOutput(SDL_Renderer* renderer) const;
    void compose(SDL_Renderer* renderer, const std::vector<SdlBlit>& blits, size_t from, size_t to,
                 const Run& run);

    TextureHandle texture_;
    int width_ = 0, height_ = 0;
    SDL_Rect area_{};
    std::vector<SdlBlit> held_;  // what the texture shows, in order
    std::vector<SdlBlit> last_;  // the blits of the last frame
};

}  // namespace eng
