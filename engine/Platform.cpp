/*
 * Looks up each service through the asking component's runtime and passes a missing system on as
 * nullptr, so callers check both pointers; the task queue needs no check.
 */
#include "engine/Platform.h"

#include "engine/Runtime.h"
#include "engine/ads/AdsSystem.h"
#include "engine/android/AndroidSystem.h"
#include "engine/core/Component.h"

namespace eng {

AndroidBridge* androidBridge(const Component& from) {
    auto* system = from.runtime().system<AndroidSystem>();
    return system ? &system->android() : nullptr;
}

AdSdk* adSdk(const Component& from) {
    auto* system = from.runtime().system<AdsSystem>();
    return system ? &system->network() : nullptr;
}

TaskQueue& mainLoop(const Component& from) { return from.runtime().tasks(); }

}  // namespace eng
