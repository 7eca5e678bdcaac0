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
    area_ = {nearestPixels(box_.left), nearestPixels(box_.top), nearestPixels(box_.width()),
             nearestPixels(box_.height())};
    SDL_RenderSetClipRect(renderer_, &area_);
    blits_.clear();
    drawn_ = 0;
}

void SdlRenderer::endFrame() {
    for (; drawn_ < blits_.size(); ++drawn_) run(blits_[drawn_]);
}

void SdlRenderer::add(const SdlBlit& blit, bool opaque) {
    const bool hidesAll = opaque && blit.color.a == 255 && blit.dest.x <= static_cast<float>(area_.x) &&
                          blit.dest.y <= static_cast<float>(area_.y) &&
                          blit.dest.x + blit.dest.w >= static_cast<float>(area_.x + area_.w) &&
                          blit.dest.y + blit.dest.h >= static_cast<float>(area_.y + area_.h);
    if (hidesAll && drawn_ == 0) blits_.clear();
    blits_.push_back(blit);
}

void SdlRenderer::run(const SdlBlit& blit) const {
    if (blit.kind == SdlBlit::Kind::Fill) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, blit.color.r, blit.color.g, blit.color.b, blit.color.a);
        SDL_RenderFillRectF(renderer_, &blit.dest);
        return;
    }
    SDL_SetTextureBlendMode(blit.texture, blit.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(blit.texture, blit.color.r, blit.color.g, blit.color.b);
    SDL_SetTextureAlphaMod(blit.texture, blit.color.a);
    if (blit.kind == SdlBlit::Kind::Text)
        SDL_RenderCopyF(renderer_, blit.texture, nullptr, &blit.dest);
    else
        SDL_RenderCopyF(renderer_, blit.texture, &blit.source, &blit.dest);
}

void SdlRenderer::sprite(const SpriteDraw& draw) {
    if (!draw.sprite || draw.color.a <= 0) return;
    const PixelRect whole = wholePixels(toPixelRect(box_, draw.rect));
    if (whole.w < 1 || whole.h < 1) return;
    const SpriteTextures::Raster raster =
        sprites_.texture(*draw.sprite, nearestPixels(whole.w), nearestPixels(whole.h), draw.rect.w < 0);
    if (!raster.texture) return;
    int width = 0, height = 0;
    SDL_QueryTexture(raster.texture, nullptr, nullptr, &width, &height);
    const SpriteBlit fit = spriteBlit(box_, draw.rect, draw.fill, width, height);
    if (fit.source.w <= 0 || fit.dest.w <= 0) return;
    SdlBlit blit;
    blit.kind = SdlBlit::Kind::Sprite;
    blit.texture = raster.texture;
    // The kept part is the left of the sprite in its own frame: the right of a mirrored raster.
    const int kept = nearestPixels(fit.source.w);
    blit.source = {fit.mirrored ? width - kept : 0, 0, kept, height};
    blit.dest = toSdl(fit.dest);
    blit.color = sdlColor(draw.color);
    blit.mirrored = fit.mirrored;
    blit.sprite = draw.sprite.get();
    // Blending an opaque picture at full alpha gives the picture itself; copying it is faster.
    blit.opaque = raster.opaque && blit.color.a == 255;
    add(blit, raster.opaque && draw.fill >= 1);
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
    SdlBlit blit;
    blit.kind = SdlBlit::Kind::Text;
    blit.texture = rendered.texture;
    blit.source = {0, 0, rendered.width, rendered.height};
    blit.dest = {alignedLeft(box, static_cast<float>(rendered.width), draw.align),
                 box.y + (box.h - static_cast<float>(rendered.height)) / 2,
                 static_cast<float>(rendered.width), static_cast<float>(rendered.height)};
    blit.color = sdlColor(draw.color);
    blit.text = rendered.text;
    blit.bold = draw.bold;
    blit.pixelSize = pixelSize;
    blit.wrapWidth = wrapWidth;
    blit.align = wrappedAlign(draw.align);
    add(blit, false);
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
    SdlBlit blit;
    blit.kind = SdlBlit::Kind::Fill;
    blit.dest = toSdl(toPixelRect(box_, rect));
    blit.color = sdlColor(color);
    add(blit, true);
}

// A triangle fan from the centre round the outline: four quarter circles joined by straight edges.
void SdlRenderer::roundedRect(const Rect& rect, float radius, const Color& color) {
    if (color.a <= 0) return;
    // Drawn at once, so what the frame holds so far goes first to keep the drawing order.
    endFrame();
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

Result<void> SdlRenderer::saveScreenshot(const std::string& file) {
    endFrame();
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

SDL_Color SdlRenderer::sdlColor(const Color& color) {
    return {channel(color.r), channel(color.g), channel(color.b), alpha(color.a)};
}

}  // namespace eng
