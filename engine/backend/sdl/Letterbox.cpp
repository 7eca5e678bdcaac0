/*
 * Maps between the game's reference space, centred with y up, and window pixels, counted from the
 * top left with y down. One scale serves both axes, and the offsets centre the picture. Sprites go
 * through the same mapping, then are snapped to whole pixels and cut to their fill.
 */
#include "engine/backend/sdl/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace eng {

Letterbox Letterbox::fit(int pixelWidth, int pixelHeight) {
    Letterbox box;
    // A window side of 0 counts as 1, which keeps the scale above zero for the division in
    // toReference.
    const float w = static_cast<float>(std::max(pixelWidth, 1));
    const float h = static_cast<float>(std::max(pixelHeight, 1));
    box.scale = std::min(w / kReferenceWidth, h / kReferenceHeight);
    box.left = (w - box.width()) / 2;
    box.top = (h - box.height()) / 2;
    return box;
}

Vec2 Letterbox::toPixel(Vec2 reference) const {
    return {left + (reference.x + kReferenceWidth / 2) * scale,
            top + (kReferenceHeight / 2 - reference.y) * scale};
}

Vec2 Letterbox::toReference(Vec2 pixel) const {
    return {(pixel.x - left) / scale - kReferenceWidth / 2, kReferenceHeight / 2 - (pixel.y - top) / scale};
}

PixelRect toPixelRect(const Letterbox& box, const Rect& reference) {
    const float w = std::fabs(reference.w) * box.scale;
    const float h = std::fabs(reference.h) * box.scale;
    const Vec2 centre = box.toPixel({reference.cx, reference.cy});
    return {centre.x - w / 2, centre.y - h / 2, w, h};
}

// Rounds the edges, not the size, so that rectangles sharing an edge still meet. From 0.4 with
// width 10.2 the right edge is 10.6, giving 0 to 11, where a neighbour starting at 10.6 also
// begins.
PixelRect wholePixels(const PixelRect& rect) {
    const float left = std::round(rect.x), top = std::round(rect.y);
    return {left, top, std::round(rect.x + rect.w) - left, std::round(rect.y + rect.h) - top};
}

SpriteBlit spriteBlit(const Letterbox& box, const Rect& reference, float fill, FillMethod method,
                      int textureWidth, int textureHeight) {
    const float kept = std::clamp(fill, 0.0f, 1.0f);
    const float width = static_cast<float>(textureWidth), height = static_cast<float>(textureHeight);
    SpriteBlit blit;
    blit.mirrored = reference.w < 0;
    blit.dest = wholePixels(toPixelRect(box, reference));
    if (method == FillMethod::Vertical) {
        // Keeps the bottom part: at fill 0.25 a 64-row texture gives rows 48 to 64, and a
        // 100-pixel target moves down 75 and keeps 25.
        const float keptRows = std::round(height * kept), keptHeight = std::round(blit.dest.h * kept);
        blit.source = {0, height - keptRows, width, keptRows};
        blit.dest.y += blit.dest.h - keptHeight;
        blit.dest.h = keptHeight;
        return blit;
    }
    blit.source = {0, 0, std::round(width * kept), height};
    const float keptWidth = std::round(blit.dest.w * kept);
    // The left columns of the texture are kept, which lie on the right once mirrored, so the
    // target keeps its right edge.
    if (blit.mirrored) blit.dest.x += blit.dest.w - keptWidth;
    blit.dest.w = keptWidth;
    return blit;
}

}  // namespace eng
