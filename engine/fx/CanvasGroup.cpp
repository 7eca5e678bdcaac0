/*
 * Exposes a group's alpha to the class registry as the field "alpha".
 */
#include "engine/fx/CanvasGroup.h"

#include "engine/assets/ClassRegistry.h"

namespace eng {

void CanvasGroup::registerClass(ClassRegistry& registry) {
    registry.add<CanvasGroup>("CanvasGroup").field("alpha", &CanvasGroup::alpha_);
}

}  // namespace eng
