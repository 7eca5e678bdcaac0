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

// Sprites rasterised for one SDL renderer: SVG files at the exact pixel size they are drawn, so
// that they are copied pixel for pixel, other pictures at their own size.
class SpriteTextures {
public:
    static constexpr size_t kCapacity = 384;

    struct Raster {
        SDL_Texture* texture = nullptr;
        bool opaque = false;  // every pixel fully opaque: it hides whatever lies below it
    };

    SpriteTextures(SDL_Renderer* renderer, Log& log) : renderer_(renderer), log_(log) {}

    // No texture when the file cannot be read; that is logged once per file. A mirrored raster is
    // flipped here, once, so that drawing it is a plain copy (SDL flips at every copy otherwise).
    Raster texture(const SpriteAsset& sprite, int pixelWidth, int pixelHeight, bool mirrored);
    // Turns a picture round its vertical axis in place.
    static void mirror(SDL_Surface& surface);

    // The raster size for a sprite drawn `pixels` wide: the whole pixels it covers, within limits.
    static int rasterSize(float pixels);
    // The SVG text made to draw at exactly `width` x `height` pixels, stretched if need be: SDL_image
    // keeps the picture's own proportions and rounds its size up, which would make the copy scale.
    static std::string sizedSvg(const std::string& text, int width, int height);

private:
    struct Key {
        std::string file;
        int width, height;
        bool mirrored;
        auto operator<=>(const Key&) const = default;
    };
    struct Entry {
        TextureHandle texture;
        bool opaque = false;
    };

    SurfaceHandle rasterise(const SpriteAsset& sprite, int width, int height);
    const std::string* fileBytes(const SpriteAsset& sprite);
    void fail(const SpriteAsset& sprite, const std::string& why);

    SDL_Renderer* renderer_;
    Log& log_;
    LruCache<Key, Entry> textures_{kCapacity};
    std::map<std::string, std::string> bytes_;
    std::set<std::string> failed_;
};

}  // namespace eng
