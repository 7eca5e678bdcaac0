#include "engine/backend/sdl/SpriteTextures.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

namespace eng {

namespace {

bool isSvg(const SpriteAsset& sprite) { return sprite.file.extension() == ".svg"; }

bool fullyOpaque(SDL_Surface* surface) {
    if (!surface->format->Amask) return true;
    if (surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return false;
    const Uint32 mask = surface->format->Amask;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] & mask) != mask) return false;
    }
    return true;
}

}  // namespace

std::string SpriteTextures::sizedSvg(const std::string& text, int width, int height) {
    const size_t open = text.find("<svg");
    if (open == std::string::npos) return text;
    size_t close = text.find('>', open);
    if (close == std::string::npos) return text;
    const std::string_view tag(text.data() + open, close - open);
    if (close > open && text[close - 1] == '/') --close;
    // Attributes given last win; a picture without a viewBox keeps its own units as one.
    std::string added = " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
                        "\" preserveAspectRatio=\"none\"";
    if (tag.find("viewBox") == std::string_view::npos) {
        float w = 0, h = 0;
        svgNaturalSize(tag, w, h);
        added += " viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) + "\"";
    }
    std::string out = text;
    out.insert(close, added);
    return out;
}

int SpriteTextures::rasterSize(float pixels) {
    constexpr int kLargest = 4096;
    // Clamped before the cast: a float beyond the int range (or NaN) has no int to cast to.
    const float held = std::isnan(pixels) ? 1.0f : std::clamp(pixels, 1.0f, static_cast<float>(kLargest));
    return static_cast<int>(std::ceil(held));
}

void SpriteTextures::mirror(SDL_Surface& surface) {
    if (SDL_MUSTLOCK(&surface)) return;
    const int bytes = surface.format->BytesPerPixel;
    std::vector<Uint8> pixel(static_cast<size_t>(bytes));
    for (int y = 0; y < surface.h; ++y) {
        Uint8* row = static_cast<Uint8*>(surface.pixels) + y * surface.pitch;
        for (int left = 0, right = surface.w - 1; left < right; ++left, --right) {
            std::memcpy(pixel.data(), row + left * bytes, static_cast<size_t>(bytes));
            std::memcpy(row + left * bytes, row + right * bytes, static_cast<size_t>(bytes));
            std::memcpy(row + right * bytes, pixel.data(), static_cast<size_t>(bytes));
        }
    }
}

SpriteTextures::Raster SpriteTextures::texture(const SpriteAsset& sprite, int pixelWidth, int pixelHeight,
                                               bool mirrored) {
    const std::string file = sprite.file.string();
    if (failed_.contains(file)) return {};
    Key key{file, 0, 0, mirrored};
    if (isSvg(sprite))
        key = {file, rasterSize(static_cast<float>(pixelWidth)), rasterSize(static_cast<float>(pixelHeight)),
               mirrored};
    if (Entry* cached = textures_.find(key)) return {cached->texture.get(), cached->opaque};

    SurfaceHandle surface = rasterise(sprite, key.width, key.height);
    if (!surface) return {};
    if (mirrored) mirror(*surface);
    Entry entry{TextureHandle(SDL_CreateTextureFromSurface(renderer_, surface.get())),
                fullyOpaque(surface.get())};
    if (!entry.texture) {
        fail(sprite, SDL_GetError());
        return {};
    }
    SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
    const Entry& stored = textures_.insert(key, std::move(entry));
    return {stored.texture.get(), stored.opaque};
}

SurfaceHandle SpriteTextures::rasterise(const SpriteAsset& sprite, int width, int height) {
    const std::string* bytes = fileBytes(sprite);
    if (!bytes) return nullptr;
    const std::string sized = isSvg(sprite) ? sizedSvg(*bytes, width, height) : std::string();
    const std::string& text = isSvg(sprite) ? sized : *bytes;
    SDL_RWops* source = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SurfaceHandle surface(isSvg(sprite) ? IMG_LoadSizedSVG_RW(source, width, height)
                                        : IMG_Load_RW(source, 0));
    SDL_RWclose(source);
    if (!surface) fail(sprite, IMG_GetError());
    return surface;
}

const std::string* SpriteTextures::fileBytes(const SpriteAsset& sprite) {
    const std::string file = sprite.file.string();
    if (const auto found = bytes_.find(file); found != bytes_.end()) return &found->second;
    std::ifstream in(sprite.file, std::ios::binary);
    if (!in) {
        fail(sprite, "cannot open the file");
        return nullptr;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return &bytes_.emplace(file, text.str()).first->second;
}

void SpriteTextures::fail(const SpriteAsset& sprite, const std::string& why) {
    failed_.insert(sprite.file.string());
    log_.error("sprite " + sprite.path + ": " + why);
}

}  // namespace eng
