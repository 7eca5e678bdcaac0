#include "engine/Engine.h"

#include <memory>

#include "engine/Runtime.h"
#include "engine/ads/AdsSystem.h"
#include "engine/android/AndroidSystem.h"
#include "engine/audio/Audio.h"
#include "engine/device/Device.h"
#include "engine/fx/Fx.h"
#include "engine/physics/Physics.h"
#include "engine/signin/SignInSystem.h"
#include "engine/ui/Ui.h"

namespace eng {

namespace {

// The platform's overlays (an interstitial, the share sheet) sit above the scene and take the
// pointer before the user interface sees it, the ad above the sheet.
void installPlatform(Runtime& runtime) {
    runtime.systems().add(std::make_unique<AdsSystem>(runtime.log(), runtime.clock(), runtime.input()));
    const bool onAndroid = runtime.device().platform() == Device::kAndroid;
    runtime.systems().add(
        std::make_unique<AndroidSystem>(runtime.log(), runtime.clock(), runtime.input(), onAndroid));
}

}  // namespace

void installEngine(Runtime& runtime) {
    installPlatform(runtime);
    registerUi(runtime.registry(), runtime.systems(), runtime.scene());
    registerPhysics(runtime.registry(), runtime.systems());
    registerFx(runtime.registry());
    registerAudio(runtime.registry(), runtime.systems());
    runtime.addSystem(std::make_unique<SignInSystem>(runtime.clock(), runtime.device()));
}

}  // namespace eng
