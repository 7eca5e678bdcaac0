/*
 * Compares blits by their raw values, picks the pixel format for textures and numbers the textures
 * made.
 */
#include "engine/backend/sdl/SdlBlit.h"

#include <atomic>
#include <cstring>

namespace eng {

namespace {

// Bit for bit, so that -0 and 0 or two NaNs are never taken for the same place.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

bool sameBlit(const SdlBlit& a, const SdlBlit& b) {
    static_assert(sizeof(SDL_Vertex) == 20, "vertices compare bit for bit without padding");
    // Empty lists are settled before memcmp, since their data pointers may be null.
    return a.kind == b.kind && a.textureSerial == b.textureSerial && a.texture == b.texture &&
           a.opaque == b.opaque && sameBits(a.source, b.source) && sameBits(a.dest, b.dest) &&
           sameBits(a.color, b.color) && a.triangles.size() == b.triangles.size() &&
           (a.triangles.empty() || std::memcmp(a.triangles.data(), b.triangles.data(),
                                               a.triangles.size() * sizeof(SDL_Vertex)) == 0);
}

Uint32 outputFormat(SDL_Renderer* renderer) {
    SDL_Window* window = SDL_RenderGetWindow(renderer);
    // An offscreen renderer has no window; it and a window of unknown format both fall back to
    // RGB888.
    const Uint32 format = window ? SDL_GetWindowPixelFormat(window) : Uint32{SDL_PIXELFORMAT_UNKNOWN};
    return format == SDL_PIXELFORMAT_UNKNOWN ? Uint32{SDL_PIXELFORMAT_RGB888} : format;
}

std::uint64_t nextTextureSerial() {
    static std::atomic<std::uint64_t> made{0};
    // Counting starts at 1, so 0, a blit's default, never names a texture. The atomic keeps
    // numbers unique across threads.
    return ++made;
}

}  // namespace eng
