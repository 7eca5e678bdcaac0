#pragma once

#include <string>

#include "engine/backend/sdl/Letterbox.h"
#include "engine/backend/sdl/SpriteTextures.h"
#include "engine/backend/sdl/TextTextures.h"
#include "engine/render/Renderer.h"

namespace eng {

class Log;

// Draws the user interface with an SDL renderer: the reference area letterboxed into the output,
// y turned downwards, sprites and texts tinted by their colour.
class SdlRenderer : public Renderer {
public:
    SdlRenderer(SDL_Renderer* renderer, Log& log);

    // Clears the whole output to black and confines drawing to the reference area.
    void beginFrame();
    const Letterbox& letterbox() const { return box_; }
    SDL_Renderer* sdl() const { return renderer_; }

    void sprite(const SpriteDraw& draw) override;
    void text(const TextDraw& draw) override;
    void rect(const Rect& rect, const Color& color) override;
    void roundedRect(const Rect& rect, float radius, const Color& color) override;
    float textWidth(const std::string& text, float fontSize, bool bold) override;
    float lineHeight(float fontSize, bool bold) override;

    // The output as it is now, as a PNG file.
    Result<void> saveScreenshot(const std::string& file) const;

private:
    static SDL_FRect toSdl(const PixelRect& rect) { return {rect.x, rect.y, rect.w, rect.h}; }
    static void tint(SDL_Texture* texture, const Color& color);

    SDL_Renderer* renderer_;
    Letterbox box_;
    SpriteTextures sprites_;
    TextTextures texts_;
};

}  // namespace eng
