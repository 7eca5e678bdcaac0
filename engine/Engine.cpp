#include "engine/Engine.h"

#include <memory>

#include "engine/Runtime.h"
#include "engine/audio/Audio.h"
#include "engine/fx/Fx.h"
#include "engine/physics/Physics.h"
#include "engine/signin/SignInSystem.h"
#include "engine/ui/Ui.h"

namespace eng {

void installEngine(Runtime& runtime) {
    registerUi(runtime.registry(), runtime.systems(), runtime.scene());
    registerPhysics(runtime.registry(), runtime.systems());
    registerFx(runtime.registry());
    registerAudio(runtime.registry(), runtime.systems());
    runtime.addSystem(std::make_unique<SignInSystem>(runtime.clock(), runtime.device()));
}

}  // namespace eng
