#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace eng {

struct SpriteAsset;

// One copy, fill or shape of a frame, as it goes to SDL.
struct SdlBlit {
    enum class Kind { Sprite, Text, Fill, Shape };
    Kind kind = Kind::Fill;
    SDL_Texture* texture = nullptr;   // none for a fill or a shape
    std::uint64_t textureSerial = 0;  // which picture the texture holds: never reused for another
    SDL_Rect source{};
    SDL_FRect dest{};
    SDL_Color color{};                  // the tint, or the fill's colour
    bool mirrored = false;              // the raster is the sprite turned round
    bool opaque = false;                // an opaque raster at full alpha: copied without blending
    std::vector<SDL_Vertex> triangles;  // of a shape, blended
    bool hidesArea = false;             // opaque over the whole reference area
    // What the texture shows, for benchmarks that make the same one with bare SDL calls.
    const SpriteAsset* sprite = nullptr;
    const std::string* text = nullptr;
    bool bold = false;
    int pixelSize = 0, wrapWidth = 0, align = 0;
};

// Whether two blits put the same pixels on the same picture.
bool sameBlit(const SdlBlit& a, const SdlBlit& b);

// The pixel format of what the renderer draws on: a window's, or the 32-bit RGB of the pictures
// drawn offscreen. A texture in that format is copied onto it without converting a pixel.
Uint32 outputFormat(SDL_Renderer* renderer);

// A number for each texture made, so that a texture freed and another made at its address are
// told apart.
std::uint64_t nextTextureSerial();

}  // namespace eng
