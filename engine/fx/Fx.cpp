#include "engine/fx/Fx.h"

#include "engine/Runtime.h"
#include "engine/fx/Animator.h"
#include "engine/fx/CanvasGroup.h"
#include "engine/fx/ParticleEffect.h"

namespace eng {

void registerFx(Runtime& runtime) {
    Animator::registerClass(runtime.registry());
    ParticleEffect::registerClass(runtime.registry());
    CanvasGroup::registerClass(runtime.registry());
}

}  // namespace eng
