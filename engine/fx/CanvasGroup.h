#pragma once

#include "engine/core/Component.h"
#include "engine/core/Drawable.h"

namespace eng {

class ClassRegistry;

// Fades a whole subtree: its alpha multiplies the alpha of everything drawn below it.
class CanvasGroup : public Component, public Drawable {
public:
    const Drawable* drawable() const override { return this; }
    float subtreeAlpha() const override { return alpha_; }

    static void registerClass(ClassRegistry& registry);

    float alpha() const { return alpha_; }
    void setAlpha(float alpha) { alpha_ = alpha; }

private:
    float alpha_ = 1;
};

}  // namespace eng
