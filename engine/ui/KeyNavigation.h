#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace eng {

class Button;
class Scene;
class SceneObject;
class Selectable;
class UiSystem;

// The keyboard and a pad beside the pointer. While the lanes (the selectables with the game's
// lane tag, top to bottom as drawn) can be tapped, "1" to "5" tap one and the arrows move a cursor
// over them that Space or Enter taps; on every other screen Tab and the arrows move a focus among
// the buttons the player could click, and Space or Enter presses the focused one. The cursor and
// the focus show once a key is used and hide at a press of the pointer. What the keys do follows
// from the keys and the scene alone and starts over at every scene load, so that a replay of a
// keyboard match is exact.
class KeyNavigation {
public:
    KeyNavigation(UiSystem& ui, Scene& scene) : ui_(ui), scene_(scene) {}

    // The game's: the operation ("Class.operation") that pauses a running match, and its lanes' tag.
    void setPauseOperation(std::string operation) { pauseOperation_ = std::move(operation); }
    void setLaneTag(std::string tag) { laneTag_ = std::move(tag); }

    // Acts on a key; keys it does not know are left alone.
    void press(const std::string& key);
    // The cursor and the focus hide; a lane the press selected takes the cursor.
    void pointerPressed(const SceneObject* selected);
    // Once a frame, when the scene is final: the cursor and the focus follow what is on screen.
    void refresh();
    void reset();

    // Where the cursor and the focus are shown; empty while hidden.
    const Ref<SceneObject>& cursorLane() const { return shownLane_; }
    const Ref<Button>& focusedButton() const { return shownFocus_; }

private:
    std::vector<Selectable*> lanes() const;
    bool anyReachable(const std::vector<Selectable*>& lanes) const;
    void laneKey(const std::string& key, const std::vector<Selectable*>& lanes);
    void tapLane(const std::vector<Selectable*>& lanes, size_t index);
    void focusKey(const std::string& key);
    // The buttons the player could click now, in reading order.
    std::vector<Button*> focusable() const;
    Button* stepFrom(const Button& from, const std::vector<Button*>& buttons, Vec2 direction) const;
    Button* tabFrom(const Button& from, const std::vector<Button*>& buttons) const;
    Button* firstFocus(const std::vector<Button*>& buttons) const;
    // A focused button that a popup covers gives way to the popup's, and comes back when it closes.
    void keepFocusReachable();

    UiSystem& ui_;
    Scene& scene_;
    std::string pauseOperation_;
    std::string laneTag_;
    bool keysUsed_ = false;
    size_t cursor_ = 2;
    Ref<Button> focused_;
    std::vector<Ref<Button>> covered_;  // focused buttons a popup covered, the latest last
    Ref<SceneObject> shownLane_;
    Ref<Button> shownFocus_;
};

}  // namespace eng
