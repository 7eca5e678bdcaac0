#pragma once

#include "engine/assets/OperationRef.h"
#include "engine/core/Drawable.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/ArgCodec.h"
#include "engine/ui/Selectable.h"

namespace eng {

class SceneObject;

// What the pointer or the keys are doing to a button, as the player sees it.
enum class ButtonState { Normal, Highlighted, Pressed, Disabled, Focused };

// How a button answers the pointer: a tint that multiplies the colour of everything drawn inside
// it, and a scale about its centre. Pressed shrinks it a little, as a key that goes in.
struct ButtonLook {
    Color tint;
    float scale = 1;
};

// Calls a registered operation ("Class.operation") with an optional argument when clicked.
class Button : public Selectable {
public:
    static void registerClass(ClassRegistry& registry);

    const OperationRef& onClick() const { return onClick_; }
    void setOnClick(OperationRef onClick) { onClick_ = std::move(onClick); }
    const Arg& arg() const { return arg_; }
    void setArg(Arg arg) { arg_ = std::move(arg); }
    const Ref<SceneObject>& target() const { return target_; }
    void setTarget(Ref<SceneObject> target) { target_ = std::move(target); }

    // Performs the click's call; a missing receiver is a log line.
    void click();
    // The component the click would call: on the target, else the scene's first of the class,
    // active ones first.
    Component* receiver() const;

    // Where the keys' focus starts on a screen, before the first in reading order.
    bool focusFirst() const { return focusFirst_; }

    // Disabled when not interactable; pressed while the press that began on it is held over it;
    // highlighted while a mouse rests on it; else focused while the keys' focus is on it.
    ButtonState state() const;
    ButtonLook look() const { return look(state()); }
    ButtonLook look(ButtonState state) const;

    // The look of the current state, about the button's centre.
    SubtreeLook subtreeLook() const override;
    // Focused, a gold ring round the button, behind its own picture.
    void drawUnder(const DrawFrame& frame, DrawSink& out) const override;

private:
    OperationRef onClick_;
    Arg arg_;
    Ref<SceneObject> target_;
    Color normalColor_{255, 255, 255, 1};
    Color highlightedColor_{245, 245, 245, 1};
    Color pressedColor_{196, 196, 196, 1};
    Color disabledColor_{200, 200, 200, 0.5f};
    float highlightedScale_ = 1.04f;
    float pressedScale_ = 0.94f;
    bool focusFirst_ = false;
    // Of the focus ring's corners; below 0, half the button's shorter side (a pill or a circle).
    float focusRadius_ = -1;
};

}  // namespace eng
