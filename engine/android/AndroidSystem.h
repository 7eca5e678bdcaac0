#pragma once

#include "engine/android/AndroidOverlay.h"
#include "engine/android/AndroidRuntime.h"
#include "engine/core/Clock.h"
#include "engine/core/CoveringInput.h"
#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/core/System.h"

namespace eng {

// Runs the simulated Android in the frame: the share sheet takes the pointer while it is open,
// and after the updates the UI thread finishes what it was given before the toast queue moves on
// the game clock, so that a run replays the same toasts at the same frames.
class AndroidSystem : public System {
public:
    AndroidSystem(Log& log, const Clock& clock, Input& input, bool onAndroid);

    AndroidRuntime& android() { return android_; }
    const AndroidRuntime& android() const { return android_; }

    void processInput(Scene&) override { takeInput(); }
    // While the share sheet is open it takes the frame's input events.
    void takeInput();
    void afterUpdate(Scene&) override;
    const Drawable* overlay() const override { return &overlay_; }

    // Where a toast shows, at its widest: a strip along the screen's bottom edge, between the
    // play screen's card rows.
    static Rect toastBand();
    // The share sheet's layout in reference units: a sheet rising from the bottom edge.
    static Rect sheetRect();
    static Rect sheetTextRect();
    static Rect sheetCloseRect();

private:
    const Clock& clock_;
    Input& input_;
    CoveringInput covering_;
    AndroidRuntime android_;
    AndroidOverlay overlay_{android_};
};

}  // namespace eng
