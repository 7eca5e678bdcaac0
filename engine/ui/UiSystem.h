#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/ui/KeyNavigation.h"

namespace eng {

class Button;
class Graphic;
class InputField;
class Scene;
class SceneObject;
class Selectable;
struct InputEvent;

// Turns the frame's pointer and keyboard events into selection, clicks and typing, and keeps
// the latched "pointer released" that game code reads in its fixed step.
class UiSystem : public System {
public:
    struct Hit {
        Ref<SceneObject> object;
        Graphic* graphic = nullptr;
        int sortOrder = 0;
    };

    explicit UiSystem(Scene& scene) : scene_(scene), navigation_(*this, scene) {}

    void processInput(Scene& scene) override;
    void endFixedStep(Scene& scene) override;
    void beforeReload(Scene& scene) override;
    void endFrame(Scene& scene) override;

    // True from the first fixed step after a release until the end of that step.
    bool pointerReleased() const { return released_; }
    Ref<SceneObject> currentSelected() const { return selected_; }
    void setSelected(Ref<SceneObject> object) { selected_ = std::move(object); }
    Vec2 pointerPosition() const { return pointer_; }
    // The button a press began on, while it is held.
    Ref<Button> pressedButton() const { return pressed_; }
    // The interactable button under a mouse or a held press, as of this frame's input.
    Ref<Button> underPointer() const { return under_; }
    // True once the pointer has moved without a press: a mouse, which can rest over a button.
    bool hasMouse() const { return hasMouse_; }
    bool pointerHeld() const { return held_; }

    // The operation ("Class.operation") that Escape and P call in a running match, and the tag of
    // the lanes that the digit keys and the lane cursor tap; the game's to name.
    void setPauseOperation(std::string operation) { navigation_.setPauseOperation(std::move(operation)); }
    void setLaneTag(std::string tag) { navigation_.setLaneTag(std::move(tag)); }
    // Whether a player could press the element now: the topmost hit at its centre leads to it.
    bool reachable(const Selectable& selectable);
    // A press and release on the element, as the pointer's would be: it becomes the current
    // selection and the release is latched for the next fixed step. Lane taps by key and pad come
    // in here; so can taps from anywhere else that the game should take as the player's.
    void tap(Selectable& selectable);
    // The lane that the keys' cursor is shown on, and the button they focus; empty while hidden.
    const Ref<SceneObject>& cursorLane() const { return navigation_.cursorLane(); }
    const Ref<Button>& focusedButton() const { return navigation_.focusedButton(); }

    // Every raycast target drawn under the point (reference units), topmost first.
    std::vector<Hit> hitTest(Vec2 referencePoint);
    // Where the centre of the object is drawn (reference units): on a mirrored canvas, the
    // other side of the screen from its place.
    static Vec2 drawnCentre(const SceneObject& object);
    SceneObject* topmostAt(Vec2 referencePoint);

private:
    void handle(const InputEvent& event);
    void press(Vec2 point);
    void release(Vec2 point);
    void typeText(const std::string& text);
    void pressKey(const std::string& key);
    // The nearest Selectable of the topmost hit, if a press on it counts.
    Selectable* interactableAt(Vec2 point);
    InputField* selectedField() const;
    void followPointer();

    Scene& scene_;
    Ref<SceneObject> selected_;
    Ref<Button> pressed_;
    Ref<Button> under_;
    Vec2 pointer_;
    bool released_ = false;
    bool hasMouse_ = false;
    bool held_ = false;
    KeyNavigation navigation_;
};

}  // namespace eng
