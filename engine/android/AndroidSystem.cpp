#include "engine/android/AndroidSystem.h"

#include "engine/core/Component.h"

namespace eng {

AndroidSystem::AndroidSystem(Log& log, const Clock& clock, Input& input, bool onAndroid)
    : clock_(clock), input_(input), android_(log, onAndroid) {}

// A tap on the close button or outside the sheet dismisses it, as does the back key.
void AndroidSystem::takeInput() {
    // The sheet covers the game: nothing reaches the scene while it is open.
    covering_.take(
        input_, android_.shareSheet().has_value(), [this] { android_.closeShareSheet(); },
        [this](Vec2 at) {
            if (sheetCloseRect().contains(at) || !sheetRect().contains(at)) android_.closeShareSheet();
        });
}

void AndroidSystem::afterUpdate(Scene&) {
    android_.uiThread().settle();
    android_.toasts().tick(clock_.now);
}

AndroidBridge* androidBridge(const Component& from) {
    auto* system = from.system<AndroidSystem>();
    return system ? &system->android() : nullptr;
}

Rect AndroidSystem::toastBand() { return {0, -506, 1000, 60}; }

Rect AndroidSystem::sheetRect() { return {0, -270, 1240, 540}; }

Rect AndroidSystem::sheetTextRect() { return {0, -255, 1120, 230}; }

Rect AndroidSystem::sheetCloseRect() { return {0, -445, 380, 100}; }

}  // namespace eng
