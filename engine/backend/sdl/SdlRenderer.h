#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/sdl/Letterbox.h"
#include "engine/backend/sdl/SdlBlit.h"
#include "engine/backend/sdl/SpriteTextures.h"
#include "engine/backend/sdl/StaticLayer.h"
#include "engine/backend/sdl/TextTextures.h"
#include "engine/render/Renderer.h"

namespace eng {

class Log;

// Draws the user interface with an SDL renderer: the reference area letterboxed into the output,
// y turned downwards, sprites and texts tinted by their colour. Sprites land on whole pixels at
// the size they were rasterised, so that SDL copies them instead of scaling. What a frame draws is
// held until its end, so that whatever an opaque picture over the whole area hides is never drawn,
// and so that only what changed since the last frame is drawn again (StaticLayer).
class SdlRenderer : public Renderer {
public:
    // Rasters are kept on disk in `rasterCache` when it names a folder.
    SdlRenderer(SDL_Renderer* renderer, Log& log, const std::filesystem::path& rasterCache = {});

    // Starts a frame: black outside the reference area, drawing confined to it.
    void beginFrame();
    // Draws what the frame asked for that is not hidden; before presenting or reading the output.
    void endFrame();
    // The copies, fills and shapes of the last frame, in order.
    const std::vector<SdlBlit>& frameBlits() const { return keptByLayer_ ? layer_.heldBlits() : blits_; }
    // How many of them came from the kept picture in the last frame (0: it was drawn directly).
    size_t layerBlits() const { return layerBlits_; }
    // Where the kept picture was drawn again in the last frame, when that drew the frame.
    const std::vector<SDL_Rect>& redrawnPlaces() const { return layer_.redrawn(); }
    const SDL_Rect& area() const { return area_; }
    const Letterbox& letterbox() const { return box_; }
    SDL_Renderer* sdl() const { return renderer_; }

    void sprite(const SpriteDraw& draw) override;
    void text(const TextDraw& draw) override;
    void rect(const Rect& rect, const Color& color) override;
    void roundedRect(const Rect& rect, float radius, const Color& color) override;
    float textWidth(const std::string& text, float fontSize, bool bold) override;
    float lineHeight(float fontSize, bool bold) override;

    // The output as it is now (the frame ended first), as a PNG file.
    Result<void> saveScreenshot(const std::string& file);

private:
    static SDL_FRect toSdl(const PixelRect& rect) { return {rect.x, rect.y, rect.w, rect.h}; }
    static SDL_Color sdlColor(const Color& color);

    // Queues one blit; an opaque one may hide the whole area, and all before it with it.
    void add(SdlBlit blit, bool opaque);
    bool hidesArea(const SdlBlit& blit, bool opaque) const;
    std::optional<SpriteTextures::Request> requestOf(const SpriteDraw& draw) const;
    bool spriteBlit(const SpriteDraw& draw, const SpriteTextures::Raster& raster, SdlBlit& blit) const;
    void dropHidden();
    void run(const SdlBlit& blit) const;
    void clearOutput() const;

    SDL_Renderer* renderer_;
    Letterbox box_;
    SDL_Rect area_{};
    std::vector<SdlBlit> blits_;
    bool started_ = false;  // the output was cleared or the layer copied this frame
    size_t layerBlits_ = 0;
    bool keptByLayer_ = false;  // the layer holds the frame's blits
    StaticLayer layer_;
    SpriteTextures sprites_;
    TextTextures texts_;
};

}  // namespace eng
