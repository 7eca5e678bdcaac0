#pragma once

#include <string>
#include <vector>

#include "engine/backend/sdl/Letterbox.h"
#include "engine/backend/sdl/SpriteTextures.h"
#include "engine/backend/sdl/TextTextures.h"
#include "engine/render/Renderer.h"

namespace eng {

class Log;

// One copy or fill of a frame, as it goes to SDL.
struct SdlBlit {
    enum class Kind { Sprite, Text, Fill };
    Kind kind = Kind::Fill;
    SDL_Texture* texture = nullptr;  // none for a fill
    SDL_Rect source{};
    SDL_FRect dest{};
    SDL_Color color{};      // the tint, or the fill's colour
    bool mirrored = false;  // the raster is the sprite turned round
    bool opaque = false;    // an opaque raster at full alpha: copied without blending
    // What the texture shows, for benchmarks that make the same one with bare SDL calls.
    const SpriteAsset* sprite = nullptr;
    const std::string* text = nullptr;
    bool bold = false;
    int pixelSize = 0, wrapWidth = 0, align = 0;
};

// Draws the user interface with an SDL renderer: the reference area letterboxed into the output,
// y turned downwards, sprites and texts tinted by their colour. Sprites land on whole pixels at
// the size they were rasterised, so that SDL copies them instead of scaling. What a frame draws is
// held until its end, so that whatever an opaque picture over the whole area hides is never drawn.
class SdlRenderer : public Renderer {
public:
    SdlRenderer(SDL_Renderer* renderer, Log& log);

    // Clears the whole output to black and confines drawing to the reference area.
    void beginFrame();
    // Draws what the frame asked for that is not hidden; before presenting or reading the output.
    void endFrame();
    // The copies and fills of the last frame, in order.
    const std::vector<SdlBlit>& frameBlits() const { return blits_; }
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
    // Queues one blit; one that hides the whole area first drops everything queued before it.
    void add(const SdlBlit& blit, bool opaque);
    void run(const SdlBlit& blit) const;

    SDL_Renderer* renderer_;
    Letterbox box_;
    SDL_Rect area_{};
    std::vector<SdlBlit> blits_;
    size_t drawn_ = 0;  // blits of this frame already handed to SDL
    SpriteTextures sprites_;
    TextTextures texts_;
};

}  // namespace eng
