#pragma once

#include <compare>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/backend/sdl/LruCache.h"
#include "engine/backend/sdl/RasterCache.h"
#include "engine/backend/sdl/SdlBlit.h"
#include "engine/backend/sdl/SdlHandles.h"

namespace eng {

class Log;

// Sprites rasterised for one SDL renderer: SVG files at the exact pixel size they are drawn, so
// that they are copied pixel for pixel, other pictures at their own size. SVG rasters are kept on
// disk between runs.
class SpriteTextures {
public:
    static constexpr size_t kCapacity = 384;

    struct Raster {
        SDL_Texture* texture = nullptr;
        bool opaque = false;  // every pixel fully opaque: it hides whatever lies below it
        std::uint64_t serial = 0;
        int width = 0, height = 0;  // of the texture
    };
    // A sprite as drawn `pixelWidth` x `pixelHeight` pixels, turned round or not.
    struct Request {
        const SpriteAsset* sprite = nullptr;
        int pixelWidth = 0, pixelHeight = 0;
        bool mirrored = false;
    };

    SpriteTextures(SDL_Renderer* renderer, Log& log, RasterCache disk = RasterCache())
        : renderer_(renderer), log_(log), disk_(std::move(disk)) {}

    // The raster when it was made already; one without a texture when its file cannot be read
    // (logged once per file); nothing when it is still to make.
    std::optional<Raster> find(const Request& request);
    // The raster, made now when need be; one without a texture when its file cannot be read. A
    // mirrored raster is flipped here, once, so that drawing it is a plain copy (SDL flips at every
    // copy otherwise).
    Raster texture(const Request& request);
    // Lets every raster go (their textures too); files are read again only if need be.
    void forget();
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
    };
    // A key for look-ups at every frame: the file name seen where it lies, not copied.
    struct Probe {
        std::string_view file;
        int width, height;
        bool mirrored;
    };
    struct Order {
        using is_transparent = void;
        template <class K>
        static std::tuple<std::string_view, int, int, bool> parts(const K& k) {
            return {k.file, k.width, k.height, k.mirrored};
        }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return parts(a) < parts(b);
        }
    };
    struct Entry {
        TextureHandle texture;
        bool opaque = false;
        std::uint64_t serial = 0;
        int width = 0, height = 0;
    };
    // The raster a sprite was last found with, so that a sprite drawn as in the frame before needs
    // no look-up by its file's name.
    struct Recent {
        std::string file;
        int width, height;
        bool mirrored;
        Raster raster;
    };
    static Raster rasterOf(const Entry& entry);

    static Probe probe(const Request& request);
    // The picture from the disk when it was kept there, else made (and kept); nullptr on failure.
    SurfaceHandle picture(const SpriteAsset& sprite, const Probe& key, const std::string& bytes);
    void store(const Probe& key, const SpriteAsset& sprite, const SDL_Surface& raster);
    const std::string* fileBytes(const SpriteAsset& sprite);
    void fail(const SpriteAsset& sprite, const std::string& why);

    SDL_Renderer* renderer_;
    Log& log_;
    RasterCache disk_;
    LruCache<Key, Entry, Order> textures_{kCapacity};
    std::unordered_map<const SpriteAsset*, Recent> recent_;
    std::map<std::string, std::string, std::less<>> bytes_;
    std::set<std::string, std::less<>> failed_;
};

}  // namespace eng
