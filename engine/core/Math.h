#pragma once

namespace eng {

struct Vec2 {
    float x = 0, y = 0;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
};

// Colour channels 0..255, alpha 0..1, as written in scene files.
struct Color {
    float r = 255, g = 255, b = 255, a = 1;
};

// An axis-aligned rectangle given by its centre and full size.
struct Rect {
    float cx = 0, cy = 0, w = 0, h = 0;
    bool contains(Vec2 p) const {
        const float hw = (w < 0 ? -w : w) / 2, hh = (h < 0 ? -h : h) / 2;
        return p.x >= cx - hw && p.x <= cx + hw && p.y >= cy - hh && p.y <= cy + hh;
    }
};

// Canvases carry scale 0.01: one world unit is a hundred reference units (the 1920 x 1080 frame
// that the user interface and the renderer work in).
constexpr float kReferenceUnitsPerWorldUnit = 100;

inline Vec2 toReferenceUnits(Vec2 world) {
    return {world.x * kReferenceUnitsPerWorldUnit, world.y * kReferenceUnitsPerWorldUnit};
}

}  // namespace eng
