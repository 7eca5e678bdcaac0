#include "engine/fx/Fx.h"

#include "engine/core/Runtime.h"
#include "engine/fx/Animator.h"
#include "engine/fx/ParticleEffect.h"

namespace eng {

void registerFx(Runtime& runtime) {
    Animator::registerClass(runtime.registry());
    ParticleEffect::registerClass(runtime.registry());
}

}  // namespace eng
