#pragma once

#include "engine/core/Component.h"

namespace eng {

class ClassRegistry;

// Fades a whole subtree: its alpha multiplies the alpha of everything drawn below it.
class CanvasGroup : public Component {
public:
    static void registerClass(ClassRegistry& registry);

    float alpha() const { return alpha_; }
    void setAlpha(float alpha) { alpha_ = alpha; }

private:
    float alpha_ = 1;
};

}  // namespace eng
