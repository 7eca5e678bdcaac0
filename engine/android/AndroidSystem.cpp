#include "engine/android/AndroidSystem.h"

#include "engine/core/Component.h"

namespace eng {

AndroidSystem::AndroidSystem(Log& log, const Clock& clock, Input& input, bool onAndroid)
    : clock_(clock), input_(input), android_(log, onAndroid) {}

void AndroidSystem::takeInput() {
    if (!android_.shareSheet()) {
        pressedOnSheet_ = false;
        return;
    }
    // The sheet covers the game: nothing reaches the scene while it is open.
    for (const InputEvent& event : input_.take()) handle(event);
}

// A tap on the close button or outside the sheet dismisses it, as does the back key.
void AndroidSystem::handle(const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::PointerDown:
            pressedOnSheet_ = true;
            return;
        case InputEvent::Kind::PointerUp:
            if (pressedOnSheet_ &&
                (sheetCloseRect().contains(event.position) || !sheetRect().contains(event.position)))
                android_.closeShareSheet();
            pressedOnSheet_ = false;
            return;
        case InputEvent::Kind::Key:
            if (event.text == "Escape") android_.closeShareSheet();
            return;
        default:
            return;
    }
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
