/*
 * Passes one registry to each effect component in turn, so that each adds its own fields.
 */
#include "engine/fx/Fx.h"

#include "engine/fx/Animator.h"
#include "engine/fx/CanvasGroup.h"
#include "engine/fx/ParticleEffect.h"

namespace eng {

void registerFx(ClassRegistry& registry) {
    Animator::registerClass(registry);
    ParticleEffect::registerClass(registry);
    CanvasGroup::registerClass(registry);
}

}  // namespace eng
