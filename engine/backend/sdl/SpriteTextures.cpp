#include "engine/backend/sdl/SpriteTextures.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace eng {

namespace {

bool isSvg(const SpriteAsset& sprite) { return sprite.file.extension() == ".svg"; }

}  // namespace

int SpriteTextures::rasterSize(float pixels) {
    constexpr int kLargest = 4096;
    // Clamped before the cast: a float beyond the int range (or NaN) has no int to cast to.
    const float held = std::isnan(pixels) ? 1.0f : std::clamp(pixels, 1.0f, static_cast<float>(kLargest));
    const int exact = static_cast<int>(std::ceil(held));
    if (exact <= 32) return exact;
    const int step = exact <= 256 ? 8 : 16;
    return (exact + step - 1) / step * step;
}

SDL_Texture* SpriteTextures::texture(const SpriteAsset& sprite, int pixelWidth, int pixelHeight) {
    const std::string file = sprite.file.string();
    if (failed_.contains(file)) return nullptr;
    Key key{file, 0, 0};
    if (isSvg(sprite)) key = {file, rasterSize(pixelWidth), rasterSize(pixelHeight)};
    if (TextureHandle* cached = textures_.find(key)) return cached->get();

    SurfaceHandle surface = rasterise(sprite, key.width, key.height);
    if (!surface) return nullptr;
    TextureHandle texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!texture) {
        fail(sprite, SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    return textures_.insert(key, std::move(texture)).get();
}

SurfaceHandle SpriteTextures::rasterise(const SpriteAsset& sprite, int width, int height) {
    const std::string* bytes = fileBytes(sprite);
    if (!bytes) return nullptr;
    SDL_RWops* source = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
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
