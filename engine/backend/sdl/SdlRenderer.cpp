#include "engine/backend/sdl/SdlRenderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/device/FileIo.h"

namespace eng {

namespace {

// Whole pixels from a float that may be huge, infinite or NaN after scales multiply down a tree:
// the cast itself would be undefined for those, so they are held to a size no screen has.
float heldToScreen(float value) {
    constexpr float kFarthest = 1 << 24;
    return std::isnan(value) ? 0.0f : std::clamp(value, -kFarthest, kFarthest);
}
int nearestPixels(float value) { return static_cast<int>(std::round(heldToScreen(value))); }
int pixelsAbove(float value) { return static_cast<int>(std::ceil(heldToScreen(value))); }

// The PNG in memory: a write-only SDL stream that appends to a string.
Result<std::string> encodePng(SDL_Surface* surface) {
    std::string bytes;
    SDL_RWops* out = SDL_AllocRW();
    if (!out) return Failure{std::string("cannot encode the picture: ") + SDL_GetError()};
    out->hidden.unknown.data1 = &bytes;
    out->write = [](SDL_RWops* stream, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(stream->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        return count;
    };
    out->seek = [](SDL_RWops* stream, Sint64 offset, int whence) -> Sint64 {
        const auto* written = static_cast<const std::string*>(stream->hidden.unknown.data1);
        return offset == 0 && whence == RW_SEEK_CUR ? static_cast<Sint64>(written->size()) : -1;
    };
    out->close = [](SDL_RWops* stream) {
        SDL_FreeRW(stream);
        return 0;
    };
    if (IMG_SavePNG_RW(surface, out, 1) != 0)
        return Failure{std::string("cannot encode the picture: ") + IMG_GetError()};
    return bytes;
}

Uint8 channel(float value) { return static_cast<Uint8>(std::clamp(value, 0.0f, 255.0f) + 0.5f); }
Uint8 alpha(float value) { return channel(value * 255); }

int wrappedAlign(TextAlign align) {
    switch (align) {
        case TextAlign::Left:
            return TTF_WRAPPED_ALIGN_LEFT;
        case TextAlign::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        case TextAlign::Center:
            break;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

// Left edge of a line of `width` pixels aligned in `box`.
float alignedLeft(const PixelRect& box, float width, TextAlign align) {
    switch (align) {
        case TextAlign::Left:
            return box.x;
        case TextAlign::Right:
            return box.x + box.w - width;
        case TextAlign::Center:
            break;
    }
    return box.x + (box.w - width) / 2;
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Log& log)
    : renderer_(renderer), sprites_(renderer, log), texts_(renderer, log) {}

void SdlRenderer::beginFrame() {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    box_ = Letterbox::fit(width, height);
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const SDL_Rect area{nearestPixels(box_.left), nearestPixels(box_.top), nearestPixels(box_.width()),
                        nearestPixels(box_.height())};
    SDL_RenderSetClipRect(renderer_, &area);
}

void SdlRenderer::sprite(const SpriteDraw& draw) {
    if (!draw.sprite || draw.color.a <= 0) return;
    const PixelRect full = toPixelRect(box_, draw.rect);
    if (full.w < 0.5f || full.h < 0.5f) return;
    SDL_Texture* texture = sprites_.texture(*draw.sprite, pixelsAbove(full.w), pixelsAbove(full.h));
    if (!texture) return;
    int width = 0, height = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    const SpriteBlit blit = spriteBlit(box_, draw.rect, draw.fill, width, height);
    if (blit.source.w <= 0) return;
    tint(texture, draw.color);
    const SDL_Rect source{0, 0, std::max(1, nearestPixels(blit.source.w)), height};
    const SDL_FRect dest = toSdl(blit.dest);
    SDL_RenderCopyExF(renderer_, texture, &source, &dest, 0, nullptr,
                      blit.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

// Text keeps its reading direction under a mirrored parent; only its place follows the mirror.
void SdlRenderer::text(const TextDraw& draw) {
    if (draw.text.empty() || draw.color.a <= 0) return;
    const PixelRect box = toPixelRect(box_, draw.rect);
    const int pixelSize = nearestPixels(draw.fontSize * box_.scale);
    const int wrapWidth = draw.wrap && box.w >= 1 ? pixelsAbove(box.w) : 0;
    const TextTextures::Rendered rendered =
        texts_.render(draw.text, draw.bold, pixelSize, wrapWidth, wrappedAlign(draw.align));
    if (!rendered.texture) return;
    tint(rendered.texture, draw.color);
    const SDL_FRect dest{alignedLeft(box, static_cast<float>(rendered.width), draw.align),
                         box.y + (box.h - static_cast<float>(rendered.height)) / 2,
                         static_cast<float>(rendered.width), static_cast<float>(rendered.height)};
    SDL_RenderCopyF(renderer_, rendered.texture, nullptr, &dest);
}

// Measured with the font that draws it, so the caret sits right after the last character.
float SdlRenderer::textWidth(const std::string& text, float fontSize, bool bold) {
    const int pixelSize = nearestPixels(fontSize * box_.scale);
    const int width = texts_.measure(text, bold, pixelSize);
    if (width < 0 || box_.scale <= 0) return Renderer::textWidth(text, fontSize, bold);
    return static_cast<float>(width) / box_.scale;
}

float SdlRenderer::lineHeight(float fontSize, bool bold) {
    const int pixelSize = nearestPixels(fontSize * box_.scale);
    const int skip = texts_.lineSkip(bold, pixelSize);
    if (skip < 0 || box_.scale <= 0) return Renderer::lineHeight(fontSize, bold);
    return static_cast<float>(skip) / box_.scale;
}

void SdlRenderer::rect(const Rect& rect, const Color& color) {
    if (color.a <= 0) return;
    const SDL_FRect dest = toSdl(toPixelRect(box_, rect));
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, channel(color.r), channel(color.g), channel(color.b), alpha(color.a));
    SDL_RenderFillRectF(renderer_, &dest);
}

// A triangle fan from the centre round the outline: four quarter circles joined by straight edges.
void SdlRenderer::roundedRect(const Rect& rect, float radius, const Color& color) {
    if (color.a <= 0) return;
    const PixelRect box = toPixelRect(box_, rect);
    const float r = std::clamp(radius * box_.scale, 0.0f, std::min(box.w, box.h) / 2);
    constexpr int kSteps = 10;
    const SDL_Color tone{channel(color.r), channel(color.g), channel(color.b), alpha(color.a)};
    const SDL_FPoint corners[4] = {{box.x + box.w - r, box.y + r},
                                   {box.x + r, box.y + r},
                                   {box.x + r, box.y + box.h - r},
                                   {box.x + box.w - r, box.y + box.h - r}};
    std::vector<SDL_Vertex> outline;
    for (int corner = 0; corner < 4; ++corner)
        for (int i = 0; i <= kSteps; ++i) {
            const double angle = (corner + static_cast<double>(i) / kSteps) * M_PI / 2;
            outline.push_back({{corners[corner].x + r * static_cast<float>(std::cos(angle)),
                                corners[corner].y - r * static_cast<float>(std::sin(angle))},
                               tone,
                               {0, 0}});
        }
    const SDL_Vertex centre{{box.x + box.w / 2, box.y + box.h / 2}, tone, {0, 0}};
    std::vector<SDL_Vertex> triangles;
    for (size_t i = 0; i < outline.size(); ++i) {
        triangles.push_back(centre);
        triangles.push_back(outline[i]);
        triangles.push_back(outline[(i + 1) % outline.size()]);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, nullptr, triangles.data(), static_cast<int>(triangles.size()), nullptr, 0);
}

Result<void> SdlRenderer::saveScreenshot(const std::string& file) const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24));
    if (!surface) return Failure{std::string("cannot make the picture: ") + SDL_GetError()};
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, surface->pixels, surface->pitch) != 0)
        return Failure{std::string("cannot read the picture: ") + SDL_GetError()};
    const Result<std::string> png = encodePng(surface.get());
    if (!png) return Failure{png.error()};
    // One checked write: SDL's own file writer does not report a full disk.
    return writeFile(file, png.value());
}

void SdlRenderer::tint(SDL_Texture* texture, const Color& color) {
    SDL_SetTextureColorMod(texture, channel(color.r), channel(color.g), channel(color.b));
    SDL_SetTextureAlphaMod(texture, alpha(color.a));
}

}  // namespace eng
