#include "engine/Engine.h"

#include "engine/core/Runtime.h"

#if __has_include("engine/ui/Ui.h")
#include "engine/ui/Ui.h"
#define STAMPEDE_HAS_UI 1
#endif
#if __has_include("engine/physics/Physics.h")
#include "engine/physics/Physics.h"
#define STAMPEDE_HAS_PHYSICS 1
#endif
#if __has_include("engine/fx/Fx.h")
#include "engine/fx/Fx.h"
#define STAMPEDE_HAS_FX 1
#endif
#if __has_include("engine/audio/Audio.h")
#include "engine/audio/Audio.h"
#define STAMPEDE_HAS_AUDIO 1
#endif

namespace eng {

void installEngine(Runtime& runtime) {
#ifdef STAMPEDE_HAS_UI
    registerUi(runtime);
#endif
#ifdef STAMPEDE_HAS_PHYSICS
    registerPhysics(runtime);
#endif
#ifdef STAMPEDE_HAS_FX
    registerFx(runtime);
#endif
#ifdef STAMPEDE_HAS_AUDIO
    registerAudio(runtime);
#endif
    (void)runtime;
}

}  // namespace eng
