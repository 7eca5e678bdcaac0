#pragma once

#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/Drawable.h"
#include "engine/core/Math.h"

namespace eng {

// What the scene drawer draws with. The SDL backend draws for real; tests record the calls.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void sprite(const SpriteDraw& draw) = 0;
    virtual void text(const TextDraw& draw) = 0;
    // A plain rectangle (no sprite): placeholder backgrounds and full-screen overlays.
    virtual void rect(const Rect& rect, const Color& color) = 0;
    // A rectangle with rounded corners (a radius of half the height makes a pill); by default a
    // plain one, for renderers that only record.
    virtual void roundedRect(const Rect& rect, float radius, const Color& color) {
        (void)radius;
        this->rect(rect, color);
    }
    // Width of a line of text as `text()` would draw it (reference units); by default an
    // estimate, so that renderers without fonts still place the caret sensibly.
    virtual float textWidth(const std::string& text, float fontSize, bool bold) {
        return static_cast<float>(text.size()) * fontSize * (bold ? 0.6f : 0.55f);
    }
    // Distance from one line to the next (reference units); by default the usual for a sans font.
    virtual float lineHeight(float fontSize, bool /*bold*/) { return fontSize * 1.17f; }
};

}  // namespace eng
