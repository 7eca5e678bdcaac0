#pragma once

#include "engine/core/Drawable.h"
#include "engine/core/Math.h"

namespace eng {

// Where the 1920 x 1080 reference area sits in a window of pixels: centred, scaled to fit, with
// black bars on the two sides that are left over.
struct Letterbox {
    static constexpr float kReferenceWidth = 1920;
    static constexpr float kReferenceHeight = 1080;

    float left = 0, top = 0;  // pixel corner of the reference area
    float scale = 1;          // pixels per reference unit

    static Letterbox fit(int pixelWidth, int pixelHeight);

    float width() const { return kReferenceWidth * scale; }
    float height() const { return kReferenceHeight * scale; }
    // Reference units (origin at the centre, y up) to pixels (origin top left, y down) and back.
    Vec2 toPixel(Vec2 reference) const;
    Vec2 toReference(Vec2 pixel) const;
};

// A rectangle in pixels: top-left corner and positive size.
struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
};

PixelRect toPixelRect(const Letterbox& box, const Rect& reference);

// The same rectangle with its edges rounded to whole pixels, so that a picture of that size lands
// on it pixel for pixel, with no scaling.
PixelRect wholePixels(const PixelRect& rect);

// How one sprite is copied: the part of its texture that is kept and where it lands on screen.
struct SpriteBlit {
    PixelRect source;  // in texture pixels of the sprite's own, unmirrored picture
    PixelRect dest;    // in window pixels
    bool mirrored = false;
};

// A horizontal `fill` keeps the left part of the sprite in its own frame, which a mirrored sprite
// shows on the right of its rectangle; a vertical one keeps the bottom part. Both rectangles are
// in whole pixels.
SpriteBlit spriteBlit(const Letterbox& box, const Rect& reference, float fill, FillMethod method,
                      int textureWidth, int textureHeight);

}  // namespace eng
