#include "engine/backend/sdl/SpriteTextures.h"

#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace eng {

namespace {

// By the name's end: path::extension() would split the path at every call, at every frame.
bool isSvg(const SpriteAsset& sprite) {
    const std::string& name = sprite.file.native();
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".svg") == 0 && name[name.size() - 5] != '/';
}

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

void SpriteTextures::forget() {
    recent_.clear();
    textures_.clear();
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

SpriteTextures::Probe SpriteTextures::probe(const Request& request) {
    const SpriteAsset& sprite = *request.sprite;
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
    if (failed_.contains(key.file)) return Raster{};
    const Entry* cached = textures_.find(key);
    if (!cached) return std::nullopt;
    recent_[request.sprite] = {std::string(key.file), key.width, key.height, key.mirrored, rasterOf(*cached)};
    return rasterOf(*cached);
}

SpriteTextures::Raster SpriteTextures::texture(const SpriteAsset& sprite, int pixelWidth, int pixelHeight,
                                               bool mirrored) {
    const Request request{&sprite, pixelWidth, pixelHeight, mirrored};
    if (auto found = find(request)) return *found;
    prepare({request});
    return find(request).value_or(Raster{});
}

// One job for each raster, whichever ways round it is drawn; the files are read here, the
// pictures made on the workers, the textures again here (SDL's renderer is for one thread).
void SpriteTextures::prepare(const std::vector<Request>& requests) {
    std::vector<Request> missing;
    std::vector<Job> jobs;
    for (const Request& request : requests) {
        if (find(request)) continue;
        const Probe key = probe(request);
        missing.push_back(request);
        const auto same = [&](const Job& j) {
            return j.sprite->file.native() == key.file && j.width == key.width && j.height == key.height;
        };
        if (std::any_of(jobs.begin(), jobs.end(), same)) continue;
        const std::string* bytes = fileBytes(*request.sprite);
        if (!bytes) continue;
        jobs.push_back({request.sprite, key.width, key.height, bytes, nullptr, {}, false});
    }
    if (std::any_of(jobs.begin(), jobs.end(), [](const Job& j) { return !isSvg(*j.sprite); }))
        IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);  // its set-up is not for several threads at once
    inParallel(jobs.size(), [&](size_t i) { run(jobs[i]); });
    keepOnDisk(jobs);
    for (const Request& request : missing) {
        if (find(request)) continue;  // made for a request before it, or failed
        const Probe key = probe(request);
        const auto job = std::find_if(jobs.begin(), jobs.end(), [&](const Job& j) {
            return j.sprite->file.native() == key.file && j.width == key.width && j.height == key.height;
        });
        if (job == jobs.end()) continue;
        if (!job->surface) {
            fail(*request.sprite, job->error);
            continue;
        }
        store(key, *request.sprite, *job->surface);
    }
}

// An SVG raster comes from the disk when it was kept there, else it is made and kept.
void SpriteTextures::run(Job& job) const {
    const bool svg = isSvg(*job.sprite);
    if (svg) job.surface = disk_.find(*job.bytes, job.width, job.height);
    if (job.surface) return;
    const std::string sized = svg ? sizedSvg(*job.bytes, job.width, job.height) : std::string();
    const std::string& text = svg ? sized : *job.bytes;
    SDL_RWops* source = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    job.surface.reset(svg ? IMG_LoadSizedSVG_RW(source, job.width, job.height) : IMG_Load_RW(source, 0));
    SDL_RWclose(source);
    if (!job.surface) {
        job.error = IMG_GetError();
        return;
    }
    job.made = svg;
}

// In a round of workers of its own: SDL shares one record of a pixel format among all surfaces
// in it, made under a lock of SDL's that ThreadSanitizer cannot see; starting the round after the
// first has ended orders every such record before the reads of this one.
void SpriteTextures::keepOnDisk(std::vector<Job>& jobs) const {
    if (!disk_.enabled()) return;
    std::vector<Job*> made;
    for (Job& job : jobs)
        if (job.made) made.push_back(&job);
    inParallel(made.size(), [&](size_t i) { disk_.store(*made[i]->bytes, *made[i]->surface); });
}

void SpriteTextures::inParallel(size_t count, const std::function<void(size_t)>& work) {
    const unsigned workers = std::min(
        {kMostWorkers, std::max(1u, std::thread::hardware_concurrency()), static_cast<unsigned>(count)});
    if (workers <= 1) {
        for (size_t i = 0; i < count; ++i) work(i);
        return;
    }
    std::atomic<size_t> next{0};
    auto take = [&] {
        for (size_t i = next++; i < count; i = next++) work(i);
    };
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < workers; ++i) threads.emplace_back(take);
    take();
    for (std::thread& t : threads) t.join();
}

void SpriteTextures::store(const Probe& key, const SpriteAsset& sprite, const SDL_Surface& raster) {
    SurfaceHandle turned;
    if (key.mirrored) {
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
    failed_.insert(sprite.file.native());
    log_.error("sprite " + sprite.path + ": " + why);
}

}  // namespace eng
