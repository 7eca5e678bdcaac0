/*
 * Multiplies the alphas of the enabled groups from an object up to its root: two nested groups of
 * 0.5 give 0.25, and no group leaves 1.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/assets/ClassRegistry.h"
#include "engine/core/SceneObject.h"

namespace eng {

void CanvasGroup::registerClass(ClassRegistry& registry) {
    registry.add<CanvasGroup>("CanvasGroup").field("alpha", &CanvasGroup::alpha_);
}

float CanvasGroup::alphaAt(const SceneObject& object) {
    float alpha = 1;
    for (const SceneObject* o = &object; o; o = o->parent())
        if (const auto* group = o->getComponent<CanvasGroup>(); group && group->enabled())
            alpha *= group->alpha();
    return alpha;
}

}  // namespace eng
