#pragma once

#include "engine/core/Component.h"
#include "engine/core/Drawable.h"
#include "engine/core/Math.h"

namespace eng {

// What Image and Text share: a colour and whether the element catches the pointer.
class Graphic : public Component, public Drawable {
public:
    const Drawable* drawable() const override { return this; }

    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool raycastTarget) { raycastTarget_ = raycastTarget; }

    // The element's rectangle in reference units (mirroring shows as a negative width).
    virtual Rect referenceRect() const;

protected:
    explicit Graphic(bool raycastTarget) : raycastTarget_(raycastTarget) {}

    Color color_;
    bool raycastTarget_;
};

}  // namespace eng
