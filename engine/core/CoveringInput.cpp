/*
 * Drains the queue while a view covers the game, turning events into back and tap calls; one
 * pressed flag carries over between frames.
 */
#include "engine/core/CoveringInput.h"

namespace eng {

void CoveringInput::take(Input& input, bool covering, const std::function<void()>& back,
                         const std::function<void(Vec2 at)>& tap) {
    if (!covering) {
        pressed_ = false;
        return;
    }
    for (const InputEvent& event : input.take()) {
        if (event.kind == InputEvent::Kind::Key && event.text == "Escape") {
            back();
        } else if (event.kind == InputEvent::Kind::PointerDown) {
            pressed_ = true;
        } else if (event.kind == InputEvent::Kind::PointerUp && pressed_) {
            // Cleared before the callback, so each press gives at most one tap.
            pressed_ = false;
            tap(event.position);
        }
    }
}

}  // namespace eng
