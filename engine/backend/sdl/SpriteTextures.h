#pragma once

#include <compare>
#include <map>
#include <set>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/backend/sdl/LruCache.h"
#include "engine/backend/sdl/SdlHandles.h"

namespace eng {

class Log;

// Sprites rasterised for one SDL renderer: SVG files at the pixel size they are drawn (in small
// steps, so that a tween reuses its pictures), other pictures at their own size.
class SpriteTextures {
public:
    static constexpr size_t kCapacity = 384;

    SpriteTextures(SDL_Renderer* renderer, Log& log) : renderer_(renderer), log_(log) {}

    // nullptr when the file cannot be read; that is logged once per file.
    SDL_Texture* texture(const SpriteAsset& sprite, int pixelWidth, int pixelHeight);

    static int rasterSize(float pixels);

private:
    struct Key {
        std::string file;
        int width, height;
        auto operator<=>(const Key&) const = default;
    };

    SurfaceHandle rasterise(const SpriteAsset& sprite, int width, int height);
    const std::string* fileBytes(const SpriteAsset& sprite);
    void fail(const SpriteAsset& sprite, const std::string& why);

    SDL_Renderer* renderer_;
    Log& log_;
    LruCache<Key, TextureHandle> textures_{kCapacity};
    std::map<std::string, std::string> bytes_;
    std::set<std::string> failed_;
};

}  // namespace eng
