#pragma once

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

// Raw input of one frame, queued by the window backend or the automation driver and consumed by
// the user-interface system at the start of the frame. Positions are in reference units
// (1920 x 1080, origin at the centre, y up).
struct InputEvent {
    enum class Kind { PointerDown, PointerUp, PointerMove, Text, Key };
    Kind kind = Kind::PointerMove;
    Vec2 position;
    std::string text;  // Text: the typed characters; Key: the key's name ("Backspace", "Escape", ...)
};

// The keys that reach the game as key events, by the engine's names. "1" to "5" tap the lanes,
// "P" pauses and resumes; "Pause" only pauses (what a pad unplugged mid-match sends). A pad's
// buttons come as the keys they stand for (A as Enter, B as Escape, Start as P, the d-pad and
// stick as arrows), so that a match played on one replays as exactly as a keyboard's.
inline constexpr std::array<std::string_view, 17> kKeyNames{
    "Backspace", "Escape", "Enter", "Tab", "Delete", "Left", "Right", "Up",   "Down",
    "Space",     "1",      "2",     "3",   "4",      "5",    "P",     "Pause"};

inline bool isKeyName(std::string_view name) {
    return std::find(kKeyNames.begin(), kKeyNames.end(), name) != kKeyNames.end();
}

class Input {
public:
    void push(InputEvent event) { events_.push_back(std::move(event)); }
    void pointerDown(Vec2 p) { push({InputEvent::Kind::PointerDown, p, {}}); }
    void pointerUp(Vec2 p) { push({InputEvent::Kind::PointerUp, p, {}}); }
    void pointerMove(Vec2 p) { push({InputEvent::Kind::PointerMove, p, {}}); }
    void text(std::string t) { push({InputEvent::Kind::Text, {}, std::move(t)}); }
    void key(std::string name) { push({InputEvent::Kind::Key, {}, std::move(name)}); }

    std::vector<InputEvent> take() { return std::exchange(events_, {}); }
    bool empty() const { return events_.empty(); }
    const std::vector<InputEvent>& pending() const { return events_; }

private:
    std::vector<InputEvent> events_;
};

}  // namespace eng
