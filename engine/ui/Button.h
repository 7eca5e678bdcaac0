#pragma once

#include "engine/assets/OperationRef.h"
#include "engine/core/Drawable.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/ArgCodec.h"
#include "engine/ui/Selectable.h"

namespace eng {

class SceneObject;

// What the pointer is doing to a button, as the player sees it.
enum class ButtonState { Normal, Highlighted, Pressed, Disabled };

// How a button answers the pointer: a tint that multiplies the colour of everything drawn inside
// it, and a scale about its centre. Pressed shrinks it a little, as a key that goes in.
struct ButtonLook {
    Color tint;
    float scale = 1;
};

// Calls a registered operation ("Class.operation") with an optional argument when clicked.
class Button : public Selectable, public Drawable {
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

    // Disabled when not interactable; pressed while the press that began on it is held over it;
    // highlighted while a mouse rests on it.
    ButtonState state() const;
    ButtonLook look() const { return look(state()); }
    ButtonLook look(ButtonState state) const;

    const Drawable* drawable() const override { return this; }
    // The look of the current state, about the button's centre.
    SubtreeLook subtreeLook() const override;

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
};

}  // namespace eng
