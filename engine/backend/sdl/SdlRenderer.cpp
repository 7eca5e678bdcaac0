#include "engine/backend/sdl/SdlRenderer.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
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

// The outline of a rounded rectangle: four quarter circles of kSteps steps, their ends included.
constexpr int kSteps = 10;
constexpr size_t kOutlinePoints = 4 * (kSteps + 1);

// Cosine and sine round the four corners, worked out once rather than at every frame.
const std::array<SDL_FPoint, kOutlinePoints>& unitTurn() {
    static const std::array<SDL_FPoint, kOutlinePoints> turn = [] {
        std::array<SDL_FPoint, kOutlinePoints> out{};
        for (int corner = 0; corner < 4; ++corner)
            for (int i = 0; i <= kSteps; ++i) {
                const double angle = (corner + static_cast<double>(i) / kSteps) * M_PI / 2;
                out[static_cast<size_t>(corner * (kSteps + 1) + i)] = {static_cast<float>(std::cos(angle)),
                                                                       static_cast<float>(std::sin(angle))};
            }
        return out;
    }();
    return turn;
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

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, Log& log, const std::filesystem::path& rasterCache)
    : renderer_(renderer), sprites_(renderer, log, RasterCache(rasterCache)), texts_(renderer, log) {}

void SdlRenderer::beginFrame() {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const float scaleBefore = box_.scale;
    box_ = Letterbox::fit(width, height);
    // At another scale every sprite and text is made anew: the old ones would only take memory.
    if (box_.scale != scaleBefore && (!blits_.empty() || !layer_.heldBlits().empty())) {
        sprites_.forget();
        texts_.forget();
    }
    area_ = {nearestPixels(box_.left), nearestPixels(box_.top), nearestPixels(box_.width()),
             nearestPixels(box_.height())};
    blits_.clear();
    started_ = false;
    keptByLayer_ = false;
    layerBlits_ = 0;
}

// The kept picture, when it draws the frame, covers the whole output: no clearing first. The
// layer keeps the frame's blits either way, to compare the next frame with.
void SdlRenderer::endFrame() {
    if (started_) return;
    started_ = true;
    dropHidden();
    layerBlits_ = layer_.draw(renderer_, blits_, area_, [this](const SdlBlit& blit) { run(blit); });
    keptByLayer_ = StaticLayer::enabled;
    if (layerBlits_ > 0) return;
    clearOutput();
    for (const SdlBlit& blit : blits_) run(blit);
    if (keptByLayer_) layer_.keep(blits_);
}

void SdlRenderer::clearOutput() const {
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderSetClipRect(renderer_, &area_);
}

bool SdlRenderer::hidesArea(const SdlBlit& blit, bool opaque) const {
    return opaque && blit.color.a == 255 && blit.dest.x <= static_cast<float>(area_.x) &&
           blit.dest.y <= static_cast<float>(area_.y) &&
           blit.dest.x + blit.dest.w >= static_cast<float>(area_.x + area_.w) &&
           blit.dest.y + blit.dest.h >= static_cast<float>(area_.y + area_.h);
}

void SdlRenderer::add(SdlBlit blit, bool opaque) {
    blit.hidesArea = hidesArea(blit, opaque);
    blits_.push_back(std::move(blit));
}

void SdlRenderer::run(const SdlBlit& blit) const {
    if (blit.kind == SdlBlit::Kind::Fill) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, blit.color.r, blit.color.g, blit.color.b, blit.color.a);
        SDL_RenderFillRectF(renderer_, &blit.dest);
        return;
    }
    if (blit.kind == SdlBlit::Kind::Shape) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer_, nullptr, blit.triangles.data(), static_cast<int>(blit.triangles.size()),
                           nullptr, 0);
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
    const std::optional<SpriteTextures::Request> request = requestOf(draw);
    if (!request) return;
    SdlBlit blit;
    if (spriteBlit(draw, sprites_.texture(*request), blit)) blits_.push_back(std::move(blit));
}

std::optional<SpriteTextures::Request> SdlRenderer::requestOf(const SpriteDraw& draw) const {
    const PixelRect whole = wholePixels(toPixelRect(box_, draw.rect));
    if (whole.w < 1 || whole.h < 1) return std::nullopt;
    return SpriteTextures::Request{draw.sprite.get(), nearestPixels(whole.w), nearestPixels(whole.h),
                                   draw.rect.w < 0};
}

bool SdlRenderer::spriteBlit(const SpriteDraw& draw, const SpriteTextures::Raster& raster,
                             SdlBlit& blit) const {
    if (!raster.texture) return false;
    const int width = raster.width, height = raster.height;
    const SpriteBlit fit = eng::spriteBlit(box_, draw.rect, draw.fill, draw.fillMethod, width, height);
    if (fit.source.w <= 0 || fit.source.h <= 0 || fit.dest.w <= 0 || fit.dest.h <= 0) return false;
    blit.kind = SdlBlit::Kind::Sprite;
    blit.texture = raster.texture;
    blit.textureSerial = raster.serial;
    // The kept part is in the sprite's own frame: a mirrored raster has it the other way round.
    const int keptX = nearestPixels(fit.source.x), keptWidth = nearestPixels(fit.source.w);
    blit.source = {fit.mirrored ? width - keptX - keptWidth : keptX, nearestPixels(fit.source.y), keptWidth,
                   nearestPixels(fit.source.h)};
    blit.dest = toSdl(fit.dest);
    blit.color = sdlColor(draw.color);
    blit.mirrored = fit.mirrored;
    blit.sprite = draw.sprite.get();
    // Blending an opaque picture at full alpha gives the picture itself; copying it is faster.
    blit.opaque = raster.opaque && blit.color.a == 255;
    blit.hidesArea = hidesArea(blit, raster.opaque && draw.fill >= 1);
    return true;
}

// Whatever lies below the last blit that hides the whole area would never be seen.
void SdlRenderer::dropHidden() {
    for (size_t i = blits_.size(); i-- > 0;)
        if (blits_[i].hidesArea) {
            blits_.erase(blits_.begin(), blits_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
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
    blit.textureSerial = rendered.serial;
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
    add(std::move(blit), false);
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
    add(std::move(blit), true);
}

// A triangle fan from the centre round the outline: four quarter circles joined by straight edges.
void SdlRenderer::roundedRect(const Rect& rect, float radius, const Color& color) {
    if (color.a <= 0) return;
    const PixelRect box = toPixelRect(box_, rect);
    const float r = std::clamp(radius * box_.scale, 0.0f, std::min(box.w, box.h) / 2);
    const SDL_Color tone{channel(color.r), channel(color.g), channel(color.b), alpha(color.a)};
    const SDL_FPoint corners[4] = {{box.x + box.w - r, box.y + r},
                                   {box.x + r, box.y + r},
                                   {box.x + r, box.y + box.h - r},
                                   {box.x + box.w - r, box.y + box.h - r}};
    const std::array<SDL_FPoint, kOutlinePoints>& turn = unitTurn();
    std::array<SDL_Vertex, kOutlinePoints> outline;
    for (size_t i = 0; i < kOutlinePoints; ++i) {
        const SDL_FPoint& corner = corners[i / (kSteps + 1)];
        outline[i] = {{corner.x + r * turn[i].x, corner.y - r * turn[i].y}, tone, {0, 0}};
    }
    const SDL_Vertex centre{{box.x + box.w / 2, box.y + box.h / 2}, tone, {0, 0}};
    SdlBlit blit;
    blit.kind = SdlBlit::Kind::Shape;
    blit.color = tone;
    blit.triangles.reserve(outline.size() * 3);
    for (size_t i = 0; i < outline.size(); ++i) {
        blit.triangles.push_back(centre);
        blit.triangles.push_back(outline[i]);
        blit.triangles.push_back(outline[(i + 1) % outline.size()]);
    }
    add(std::move(blit), false);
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
