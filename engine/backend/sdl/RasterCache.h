#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/backend/sdl/SdlHandles.h"

namespace eng {

// Sprite rasters kept on disk between runs, so that a second start rasterises no SVG. An entry is
// named by a hash of the picture file's bytes and the raster's size: changed art names another
// entry. Each entry carries a hash of its pixels; one that is missing, cut short, damaged or made
// for other bytes is no entry at all, and is made again. Writes go to a temporary file that is
// renamed into place, so no reader ever sees half an entry. The folder holds at most `limit`
// bytes of entries: past that, the entries used least recently (by their files' times, which a
// use renews) go until a quarter of the room is free again, so that the folder is listed seldom.
class RasterCache {
public:
    static constexpr std::uintmax_t kLimit = 64 << 20;

    // An empty folder or no room keeps nothing.
    explicit RasterCache(std::filesystem::path folder = {}, std::uintmax_t limit = kLimit)
        : folder_(std::move(folder)), limit_(limit) {}

    bool enabled() const { return !folder_.empty() && limit_ > 0; }
    // The raster of the picture whose file holds `content`, at `width` x `height`; nullptr when
    // none is kept or the entry cannot be trusted.
    SurfaceHandle find(std::string_view content, int width, int height) const;
    // Keeps a raster of 32-bit pixels for later runs; false when it cannot be written.
    bool store(std::string_view content, const SDL_Surface& raster);
    // Where the entry for such a raster lives.
    std::filesystem::path entryFile(std::string_view content, int width, int height) const;

    // A fast 64-bit hash of bytes (not for security: for telling contents apart).
    static std::uint64_t hash(const void* data, size_t size);

private:
    void keepWithinLimit();

    std::filesystem::path folder_;
    std::uintmax_t limit_;
    std::optional<std::uintmax_t> used_;  // bytes of entries, as last counted and written since
};

// Where rasters are kept: below the data folder when one was named (tests and benchmarks name
// their own), else in the user's cache folder ($XDG_CACHE_HOME or ~/.cache).
std::filesystem::path rasterCacheFolder(const std::filesystem::path& namedDataDir);

}  // namespace eng
