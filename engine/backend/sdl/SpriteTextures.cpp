/*
 * Turns sprite files into SDL textures and keeps them by file name, raster size and direction. A
 * request is first looked for by find(); when that gives nothing, texture() takes the file's
 * bytes, has picture() decode them, and store() uploads the result. Two layers answer look-ups:
 * recent_, by sprite address, in front of the cache textures_, by name and size. recent_ holds
 * plain pointers to textures that textures_ owns, so it has to be emptied before an insertion can
 * drop one. A file that fails at some step goes into failed_, which find() consults before the
 * cache.
 */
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

// By the name's end: path::extension() would split the path at every call, at every frame.
bool isSvg(const SpriteAsset& sprite) {
    // The five-character minimum and the '/' test leave out a file named just ".svg", alone or in
    // a directory: "art/.svg" is no SVG here, "art/a.svg" is. The match is case-sensitive.
    const std::string& name = sprite.file.native();
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".svg") == 0 && name[name.size() - 5] != '/';
}

bool fullyOpaque(SDL_Surface* surface) {
    if (!surface->format->Amask) return true;
    // False is the careful answer for pixels not looked at: a raster called opaque is taken to
    // hide what lies below it.
    if (surface->format->BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) return false;
    const Uint32 mask = surface->format->Amask;
    for (int y = 0; y < surface->h; ++y) {
        // Rows are found by pitch, in bytes, since a row may be padded beyond its pixels.
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            if ((row[x] & mask) != mask) return false;
    }
    return true;
}

}  // namespace

std::string SpriteTextures::sizedSvg(const std::string& text, int width, int height) {
    // Text without a complete <svg tag is handed back as it came, leaving the decoder to accept or
    // refuse it.
    const size_t open = text.find("<svg");
    if (open == std::string::npos) return text;
    size_t close = text.find('>', open);
    if (close == std::string::npos) return text;
    const std::string_view tag(text.data() + open, close - open);
    // In a self-closed tag the attributes must go before the "/": "<svg/>" becomes "<svg width=...
    // />", not "<svg/ width=...>".
    if (close > open && text[close - 1] == '/') --close;
    // Attributes given last win; a picture without a viewBox keeps its own units as one.
    std::string added = " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
                        "\" preserveAspectRatio=\"none\"";
    // The new width and height would otherwise change how much of the drawing shows, not its
    // scale: the old size becomes the viewBox, so that the content stretches with them.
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
    // Rounded up so that a partly covered pixel counts: 23.2 gives 24, 0 gives 1, 5000 gives 4096.
    return static_cast<int>(std::ceil(held));
}

void SpriteTextures::forget() {
    // Both go together: the rasters in recent_ point at textures owned by textures_. The file
    // bytes and the list of failed files stay.
    recent_.clear();
    textures_.clear();
}

void SpriteTextures::mirror(SDL_Surface& surface) {
    if (SDL_MUSTLOCK(&surface)) return;
    const int bytes = surface.format->BytesPerPixel;
    std::vector<Uint8> pixel(static_cast<size_t>(bytes));
    for (int y = 0; y < surface.h; ++y) {
        Uint8* row = static_cast<Uint8*>(surface.pixels) + y * surface.pitch;
        // Pixels are swapped from both ends inwards, whole pixels at a time whatever their size.
        // With a width of 5, columns 0 and 4 change places, then 1 and 3, and 2 stays.
        for (int left = 0, right = surface.w - 1; left < right; ++left, --right) {
            std::memcpy(pixel.data(), row + left * bytes, static_cast<size_t>(bytes));
            std::memcpy(row + left * bytes, row + right * bytes, static_cast<size_t>(bytes));
            std::memcpy(row + right * bytes, pixel.data(), static_cast<size_t>(bytes));
        }
    }
}

SpriteTextures::Probe SpriteTextures::probe(const Request& request) {
    const SpriteAsset& sprite = *request.sprite;
    // Size 0 x 0 stands for "the file's own size", so one raster of a bitmap serves whatever size
    // it is drawn at. The key only views the sprite's file name and must not outlive it.
    if (!isSvg(sprite)) return {sprite.file.native(), 0, 0, request.mirrored};
    return {sprite.file.native(), rasterSize(static_cast<float>(request.pixelWidth)),
            rasterSize(static_cast<float>(request.pixelHeight)), request.mirrored};
}

// The name is compared as well: another sprite may have come to live where a gone one was.
std::optional<SpriteTextures::Raster> SpriteTextures::find(const Request& request) {
    const Probe key = probe(request);
    if (const auto r = recent_.find(request.sprite); r != recent_.end()) {
        const Recent& was = r->second;
        if (was.width == key.width && was.height == key.height && was.mirrored == key.mirrored &&
            was.file == key.file)
            return was.raster;
    }
    // Checked by name alone, so a file that failed once is not tried again at another size or
    // direction.
    if (failed_.contains(key.file)) return Raster{};
    const Entry* cached = textures_.find(key);
    if (!cached) return std::nullopt;
    // The name is copied here, as this record may outlast the sprite that the key's view points
    // into.
    recent_[request.sprite] = {std::string(key.file), key.width, key.height, key.mirrored, rasterOf(*cached)};
    return rasterOf(*cached);
}

SpriteTextures::Raster SpriteTextures::texture(const Request& request) {
    if (auto found = find(request)) return *found;
    const std::string* bytes = fileBytes(*request.sprite);
    if (!bytes) return {};
    const Probe key = probe(request);
    const SurfaceHandle made = picture(*request.sprite, key, *bytes);
    if (!made) {
        fail(*request.sprite, IMG_GetError());
        return {};
    }
    store(key, *request.sprite, *made);
    // Looked up again rather than returned directly: this fills recent_, and if store() failed,
    // the file is now in failed_ and the answer is a raster without a texture.
    return find(request).value_or(Raster{});
}

SurfaceHandle SpriteTextures::picture(const SpriteAsset& sprite, const Probe& key, const std::string& bytes) {
    const bool svg = isSvg(sprite);
    // The disk copy goes by the file's original bytes and the size, not the direction: mirroring
    // comes later, in store(), so both directions share one picture.
    if (svg)
        if (SurfaceHandle kept = disk_.find(bytes, key.width, key.height)) return kept;
    const std::string sized = svg ? sizedSvg(bytes, key.width, key.height) : std::string();
    const std::string& text = svg ? sized : bytes;
    // SDL reads this memory in place, so `sized` and `bytes` must live until the source is closed.
    // Neither loader closes it (the 0 tells IMG_Load_RW not to), hence the one close for both.
    SDL_RWops* source = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SurfaceHandle made(svg ? IMG_LoadSizedSVG_RW(source, key.width, key.height) : IMG_Load_RW(source, 0));
    SDL_RWclose(source);
    if (made && svg) disk_.store(bytes, *made);
    return made;
}

void SpriteTextures::store(const Probe& key, const SpriteAsset& sprite, const SDL_Surface& raster) {
    SurfaceHandle turned;
    if (key.mirrored) {
        // The flip is done on a copy, which leaves the caller's picture as it was.
        turned.reset(SDL_DuplicateSurface(const_cast<SDL_Surface*>(&raster)));
        if (!turned) {
            fail(sprite, SDL_GetError());
            return;
        }
        mirror(*turned);
    }
    SDL_Surface* surface = turned ? turned.get() : const_cast<SDL_Surface*>(&raster);
    Entry entry{TextureHandle(SDL_CreateTextureFromSurface(renderer_, surface)), fullyOpaque(surface),
                nextTextureSerial()};
    if (!entry.texture) {
        fail(sprite, SDL_GetError());
        return;
    }
    SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
    // The real size is kept in the entry because a bitmap's key holds only zeros.
    entry.width = surface->w, entry.height = surface->h;
    // An insertion may let a raster go: the recent ones are marked used first (their look-ups went
    // round the cache), then forgotten, so that none points at a texture that went.
    for (const auto& [drawn, was] : recent_)
        textures_.find(Probe{was.file, was.width, was.height, was.mirrored});
    recent_.clear();
    textures_.insert(Key{std::string(key.file), key.width, key.height, key.mirrored}, std::move(entry));
}

SpriteTextures::Raster SpriteTextures::rasterOf(const Entry& entry) {
    return {entry.texture.get(), entry.opaque, entry.serial, entry.width, entry.height};
}

const std::string* SpriteTextures::fileBytes(const SpriteAsset& sprite) {
    const std::string& file = sprite.file.native();
    // The bytes are kept so that an SVG wanted at another size is not read again. The pointer
    // stays good as files are added, since a std::map does not move its elements.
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
    // Recording the name is what keeps the log to one line per file: find() answers for it from
    // then on.
    failed_.insert(sprite.file.native());
    log_.error("sprite " + sprite.path + ": " + why);
}

}  // namespace eng
