/*
 * Keeps each raster in a file of its own: a fixed header, then the pixel rows packed without
 * padding. Storing writes a temporary file, renames it into place, adds its size to a running
 * count and then trims the folder if needed. Finding works out the same file name from the content
 * and size, and gives out a surface only when header, length and pixel hash all agree. A file's
 * modification time stands for its last use: a hit renews it, and trimming removes the oldest
 * first.
 */
#include "engine/backend/sdl/RasterCache.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace eng {

namespace {

// Eight characters with no closing zero, so it is compared by its size and not as a string.
constexpr char kMagic[8] = {'L', 'S', 'R', 'A', 'S', 'T', 'E', 'R'};
constexpr std::uint32_t kVersion = 1;
// The longest side that a look-up accepts, which bounds one read to 8192 * 8192 * 4 bytes, or 256
// MiB.
constexpr int kLargest = 8192;

// Written and read as raw bytes, so its layout is the file format: a changed field needs a new
// kVersion, or older entries would be misread.
struct Header {
    char magic[8];
    std::uint32_t version, format, width, height;
    std::uint64_t contentHash, contentSize, pixelHash;
};

// r must lie between 1 and 63, since a shift by 64 is undefined.
std::uint64_t rotl(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

std::uint64_t mix(std::uint64_t lane, std::uint64_t word) {
    return rotl(lane + word * 0x9E3779B97F4A7C15ull, 31) * 0xC2B2AE3D27D4EB4Full;
}

// Each step can be undone, so two different values never become equal here; it only spreads the
// bits.
std::uint64_t finish(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

size_t rowBytes(const SDL_Surface& s) { return static_cast<size_t>(s.w) * 4; }

// A name no other writer uses at the same time: this process, this thread, this write.
std::filesystem::path temporaryBeside(const std::filesystem::path& file) {
    static std::atomic<unsigned> made{0};
    // Two threads may share these last six digits; the counter still keeps their names apart.
    const size_t thread = std::hash<std::thread::id>{}(std::this_thread::get_id());
    return file.string() + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(thread % 1000000) +
           "-" + std::to_string(++made);
}

}  // namespace

std::uint64_t RasterCache::hash(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // Four lanes, so that the multiplications of neighbouring words overlap.
    std::uint64_t lanes[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                              0x082EFA98EC4E6C89ull};
    size_t at = 0;
    // 70 bytes take two rounds of 32, and the last 6 go in singly below.
    for (; at + 32 <= size; at += 32)
        for (int i = 0; i < 4; ++i) {
            std::uint64_t word;
            // The data may start at any address, so the word is copied out instead of read through
            // a cast pointer.
            std::memcpy(&word, bytes + at + 8 * i, 8);
            lanes[i] = mix(lanes[i], word);
        }
    std::uint64_t h = size;
    for (std::uint64_t lane : lanes) h = mix(h, lane);
    for (; at < size; ++at) h = mix(h, bytes[at]);
    return finish(h);
}

std::filesystem::path RasterCache::entryFile(std::string_view content, int width, int height) const {
    char name[64];
    // At most 16 + 1 + 11 + 1 + 11 + 7 = 47 characters, so the buffer holds the name for any two
    // ints.
    std::snprintf(name, sizeof name, "%016llx-%dx%d.raster",
                  static_cast<unsigned long long>(hash(content.data(), content.size())), width, height);
    return folder_ / name;
}

SurfaceHandle RasterCache::find(std::string_view content, int width, int height) const {
    if (!enabled() || width < 1 || height < 1 || width > kLargest || height > kLargest) return nullptr;
    std::ifstream in(entryFile(content, width, height), std::ios::binary);
    Header header{};
    // A file that did not open fails here too, so a missing entry needs no check of its own.
    if (!in.read(reinterpret_cast<char*>(&header), sizeof header)) return nullptr;
    // The name holds only a hash, so the content's length is compared as well. The format must be
    // a plain 32-bit one, because the sizes below count four bytes a pixel.
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.version != kVersion ||
        header.width != static_cast<std::uint32_t>(width) ||
        header.height != static_cast<std::uint32_t>(height) || header.contentSize != content.size() ||
        header.contentHash != hash(content.data(), content.size()) || SDL_BITSPERPIXEL(header.format) != 32 ||
        SDL_ISPIXELFORMAT_FOURCC(header.format))
        return nullptr;
    SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, header.format));
    // The pixels are read in one block, which fits only when the surface's rows have no padding.
    if (!surface || SDL_MUSTLOCK(surface.get()) || static_cast<size_t>(surface->pitch) != rowBytes(*surface))
        return nullptr;
    const auto size = static_cast<std::streamsize>(rowBytes(*surface) * static_cast<size_t>(height));
    // The file must end right after the last pixel; a longer one is refused like a shorter one.
    if (!in.read(static_cast<char*>(surface->pixels), size) || in.peek() != std::char_traits<char>::eof())
        return nullptr;
    if (hash(surface->pixels, static_cast<size_t>(size)) != header.pixelHash) return nullptr;
    std::error_code ec;
    // Marks the entry as just used. A failure is ignored: the raster is good, and the entry merely
    // looks older when the folder is trimmed.
    std::filesystem::last_write_time(entryFile(content, width, height),
                                     std::filesystem::file_time_type::clock::now(), ec);
    return surface;
}

bool RasterCache::store(std::string_view content, const SDL_Surface& raster) {
    if (!enabled() || raster.format->BitsPerPixel != 32 || SDL_MUSTLOCK(&raster)) return false;
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = kVersion;
    header.format = raster.format->format;
    header.width = static_cast<std::uint32_t>(raster.w);
    header.height = static_cast<std::uint32_t>(raster.h);
    header.contentSize = content.size();
    header.contentHash = hash(content.data(), content.size());
    std::string pixels;
    pixels.reserve(rowBytes(raster) * static_cast<size_t>(raster.h));
    // Row by row, because the pitch may be longer than the pixels of a row, while a look-up
    // expects them packed.
    for (int y = 0; y < raster.h; ++y)
        pixels.append(static_cast<const char*>(raster.pixels) + static_cast<size_t>(y) * raster.pitch,
                      rowBytes(raster));
    header.pixelHash = hash(pixels.data(), pixels.size());

    std::error_code ec;
    // An error is not checked here: without the folder the file below does not open, and the store
    // returns false.
    std::filesystem::create_directories(folder_, ec);
    const std::filesystem::path file = entryFile(content, raster.w, raster.h);
    const std::filesystem::path temporary = temporaryBeside(file);
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(pixels.data(), static_cast<std::streamsize>(pixels.size()));
        // Closing writes out what is still buffered, so a full disk shows in the test that
        // follows.
        out.close();
        // Not synced: an entry torn by a crash fails its pixel hash and is made again.
        if (!out) {
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    // Before the first count there is nothing to add to: the listing below finds this entry
    // already in the folder.
    if (used_) *used_ += sizeof header + pixels.size();
    keepWithinLimit();
    return true;
}

// Counted from the folder at the first write and whenever the count passes the limit: other runs
// may share the folder.
void RasterCache::keepWithinLimit() {
    if (used_ && *used_ <= limit_) return;
    struct Kept {
        std::filesystem::file_time_type used;
        std::uintmax_t size;
        std::filesystem::path file;
    };
    std::vector<Kept> entries;
    std::uintmax_t total = 0;
    std::error_code ec;
    for (const auto& item : std::filesystem::directory_iterator(folder_, ec)) {
        // Temporary files end in another extension, so a write in progress is neither counted nor
        // removed.
        if (item.path().extension() != ".raster" || !item.is_regular_file(ec)) continue;
        const std::uintmax_t size = item.file_size(ec);
        const auto used = item.last_write_time(ec);
        if (ec) continue;
        entries.push_back({used, size, item.path()});
        total += size;
    }
    if (total > limit_) {
        std::sort(entries.begin(), entries.end(),
                  [](const Kept& a, const Kept& b) { return a.used < b.used; });
        for (const Kept& entry : entries) {
            // With a limit of 64 MiB, removal goes on until at most 48 MiB are left.
            if (total <= limit_ - limit_ / 4) break;
            if (std::filesystem::remove(entry.file, ec)) total -= entry.size;
        }
    }
    used_ = total;
}

std::filesystem::path rasterCacheFolder(const std::filesystem::path& namedDataDir) {
    if (!namedDataDir.empty()) return namedDataDir / "cache" / "rasters";
    // A variable that is set but empty counts as unset.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "lane-stampede" / "rasters";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".cache" / "lane-stampede" / "rasters";
    // With no folder to name, the empty path leaves the cache disabled.
    return {};
}

}  // namespace eng
