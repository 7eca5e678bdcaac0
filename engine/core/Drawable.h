#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace eng {

class SceneObject;
struct SpriteAsset;

enum class TextAlign { Left, Center, Right };

// Which part of a filled image is kept: the left part (in its own, unmirrored frame) for bars,
// or the bottom part for a charge that rises.
enum class FillMethod { Horizontal, Vertical };

// One sprite to draw. The rectangle is in reference units (1920 x 1080, origin at the centre,
// y up); a negative width mirrors. `fill` keeps that fraction of the sprite, the part
// `fillMethod` names.
struct SpriteDraw {
    std::shared_ptr<const SpriteAsset> sprite;
    Rect rect;
    Color color;
    float fill = 1;
    FillMethod fillMethod = FillMethod::Horizontal;
};

struct TextDraw {
    std::string text;
    float fontSize = 36;  // reference units
    Rect rect;
    Color color;
    TextAlign align = TextAlign::Center;
    bool bold = false;
    // Lines wrap at the rectangle's width; without, they break only at the text's newlines.
    bool wrap = true;
};

// A plain rectangle (no sprite): placeholder backgrounds, full-screen overlays, particles.
struct RectDraw {
    Rect rect;
    Color color;
    float radius = 0;  // of rounded corners; half the height makes a pill
};

// Where a drawable puts what it draws; the render module passes each call on to its renderer.
class DrawSink {
public:
    virtual void sprite(const SpriteDraw& draw) = 0;
    virtual void text(const TextDraw& draw) = 0;
    virtual void rect(const RectDraw& draw) = 0;

protected:
    ~DrawSink() = default;
};

// What a drawable may ask of the frame it is drawn in.
struct DrawFrame {
    float alpha = 1;  // the fade of the subtree the drawable sits in
    double now = 0;
    // The object the user interface has selected (typing goes there); nullptr if none.
    const SceneObject* selected = nullptr;
    // Width of a line of text as the renderer draws it (reference units).
    std::function<float(const std::string& text, float fontSize, bool bold)> textWidth;
    // Distance from one line of text to the next as the renderer draws them (reference units).
    std::function<float(float fontSize, bool bold)> lineHeight;
};

// How an object changes everything drawn in its subtree beyond the fade: a tint that multiplies
// the colours and a scale about a centre (reference units). A pressed button, say.
struct SubtreeLook {
    Color tint{255, 255, 255, 1};
    float scale = 1;
    Vec2 centre;
};

// Anything the scene drawer draws answers this one interface: it puts what it draws into a sink,
// which the render module hands to its renderer. Modules below render never see a renderer.
class Drawable {
public:
    // Multiplies the alpha of everything drawn in this object's subtree (a fade group).
    virtual float subtreeAlpha() const { return 1; }
    // Applied by the drawer to everything drawn in this object's subtree, this object included.
    virtual SubtreeLook subtreeLook() const { return {}; }
    // Before every drawable of the object (a focus ring behind a button's own picture).
    virtual void drawUnder(const DrawFrame&, DrawSink&) const {}
    // Before the object's children.
    virtual void draw(const DrawFrame&, DrawSink&) const {}
    // After the object's children (a caret over the field's own text).
    virtual void drawOver(const DrawFrame&, DrawSink&) const {}

protected:
    ~Drawable() = default;
};

inline Color faded(Color color, float alpha) {
    color.a *= alpha;
    return color;
}

// The same rectangle without mirroring: renderers take plain rectangles and text boxes.
inline Rect unmirrored(Rect rect) {
    rect.w = rect.w < 0 ? -rect.w : rect.w;
    rect.h = rect.h < 0 ? -rect.h : rect.h;
    return rect;
}

}  // namespace eng
