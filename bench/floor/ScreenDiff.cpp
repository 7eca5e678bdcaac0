// floorbench diff BEFORE AFTER: compares two folders of screenshots (bench/screens.sh) pixel for
// pixel; for each picture, how many pixels differ, where, and by how much at most.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "bench/floor/Rows.h"

namespace bench {

// Converts whatever format the file had to four bytes a pixel, the layout that pixel() and
// writeRaw count on. A failed conversion gives nullptr as well.
SDL_Surface* loadRgb(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return nullptr;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB888, 0);
    SDL_FreeSurface(loaded);
    return rgb;
}

namespace {

// Pitch counts bytes, so the row is found on a byte pointer before x counts in pixels. The mask
// drops the top byte, which carries no colour in this format.
Uint32 pixel(const SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x] & 0xFFFFFF;
}

// The largest difference in one channel, not the sum: 0x102030 against 0x10252A has gaps of 6, 5
// and 0, so 6.
int channelGap(Uint32 a, Uint32 b) {
    int gap = 0;
    for (int shift = 0; shift < 24; shift += 8)
        gap = std::max(
            gap, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return gap;
}

}  // namespace

// Both surfaces must be non-null and come from loadRgb. Unequal sizes return early with `pixels`
// still 0, so callers have to look at `sameSize` too.
PictureDiff comparePictures(const SDL_Surface* a, const SDL_Surface* b) {
    PictureDiff d;
    if (a->w != b->w || a->h != b->h) {
        d.sameSize = false;
        return d;
    }
    // Starting at the far edges lets the first differing pixel pull them in. A single one at (2,
    // 1) gives x 2..2, y 1..1, both ends included; with none the box means nothing.
    d.left = a->w, d.top = a->h;
    for (int y = 0; y < a->h; ++y)
        for (int x = 0; x < a->w; ++x) {
            const int gap = channelGap(pixel(a, x, y), pixel(b, x, y));
            if (gap == 0) continue;
            ++d.pixels;
            d.largestGap = std::max(d.largestGap, gap);
            d.left = std::min(d.left, x), d.top = std::min(d.top, y);
            d.right = std::max(d.right, x), d.bottom = std::max(d.bottom, y);
        }
    return d;
}

// Exits with 0 when every picture matches, 2 when one differs or cannot be read, and 1 on wrong
// usage.
int screenDiff(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: floorbench diff BEFORE AFTER\n");
        return 1;
    }
    // The set sorts the names, as a directory is listed in no fixed order.
    std::set<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
        if (entry.path().extension() == ".png") names.insert(entry.path().filename());
    int differing = 0;
    for (const auto& name : names) {
        SDL_Surface* a = loadRgb(std::filesystem::path(argv[1]) / name);
        SDL_Surface* b = loadRgb(std::filesystem::path(argv[2]) / name);
        if (!a || !b) {
            std::printf("%s: missing or unreadable\n", name.c_str());
            ++differing;
        } else {
            const PictureDiff d = comparePictures(a, b);
            if (!d.sameSize)
                std::printf("%s: sizes differ\n", name.c_str());
            else if (d.pixels == 0)
                std::printf("%s: identical\n", name.c_str());
            else
                std::printf("%s: %ld pixels differ (%.3f %%), within x %d..%d, y %d..%d, by at most %d\n",
                            name.c_str(), d.pixels, 100.0 * static_cast<double>(d.pixels) / (a->w * a->h),
                            d.left, d.right, d.top, d.bottom, d.largestGap);
            // Adds at most one for each picture, however many pixels differ.
            differing += d.pixels != 0 || !d.sameSize;
        }
        // SDL accepts null here, so the unreadable case needs no branch of its own.
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
    }
    return differing == 0 ? 0 : 2;
}

}  // namespace bench
