/*
 * Turns a click into a call of a registered operation, and the pointer's and keys' state into the
 * button's looks. A click finds the receiver by class name, then the operation on the receiver's
 * class, and passes the stored argument. Hover, press and focus are not stored here: `state` asks
 * the UI system each time, and both the tint and the scale follow from its answer.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiSystem.h"

namespace eng {

void Button::registerClass(ClassRegistry& registry) {
    registry.add<Button>("Button")
        .field<bool>("interactable", &Button::interactable_)
        .field("onClick", &Button::onClick_)
        .field("arg", &Button::arg_)
        .field("target", &Button::target_)
        .field<Color>("normalColor", &Button::normalColor_)
        .field<Color>("highlightedColor", &Button::highlightedColor_)
        .field<Color>("pressedColor", &Button::pressedColor_)
        .field<Color>("disabledColor", &Button::disabledColor_)
        .field("highlightedScale", &Button::highlightedScale_)
        .field("pressedScale", &Button::pressedScale_)
        .field("focusFirst", &Button::focusFirst_)
        .field("focusRadius", &Button::focusRadius_);
}

Component* Button::receiver() const {
    const std::string& className = onClick_.className;
    // A set target is the only place searched: if it has no such component the result is null,
    // with no fallback to the scene.
    if (target_) return target_->componentOfClass(className);
    return scene().findComponentOfClass(className);
}

void Button::click() {
    if (onClick_.empty()) return;
    Component* component = receiver();
    if (!component) {
        log().error("Button " + object().path() + ": no " + onClick_.className + " to call " +
                    onClick_.text());
        return;
    }
    const OperationInfo* op = component->classInfo()->operation(onClick_.operation);
    if (!op) {
        log().error("Button " + object().path() + ": " + onClick_.text() + " is not an operation");
        return;
    }
    op->call(*component, arg_);
}

ButtonState Button::state() const {
    if (!interactable_) return ButtonState::Disabled;
    const UiSystem* ui = system<UiSystem>();
    if (!ui) return ButtonState::Normal;
    const ButtonState idle = ui->focusedButton().get() == this ? ButtonState::Focused : ButtonState::Normal;
    // A press that began here but has slid off the button falls back to the idle look, since being
    // under the pointer is tested before being pressed.
    if (ui->underPointer().get() != this) return idle;
    if (ui->pressedButton().get() == this) return ButtonState::Pressed;
    // A pointer held down from a press begun elsewhere does not highlight the buttons it passes
    // over.
    return ui->hasMouse() && !ui->pointerHeld() ? ButtonState::Highlighted : idle;
}

SubtreeLook Button::subtreeLook() const {
    const ButtonLook now = look();
    const Rect rect = object().transform().worldRect();
    return {
        now.tint, now.scale, {rect.cx * kReferenceUnitsPerWorldUnit, rect.cy * kReferenceUnitsPerWorldUnit}};
}

// A dark edge outside a gold band, so that it reads on the meadow, on popups and on the dim.
void Button::drawUnder(const DrawFrame& frame, DrawSink& out) const {
    constexpr float kBand = 12, kEdge = 5;
    constexpr Color kGold{255, 201, 60, 1}, kInk{45, 30, 47, 1};
    const UiSystem* ui = system<UiSystem>();
    // Tests the focus itself rather than `state()`, so the ring stays while the focused button is
    // also pressed or highlighted.
    if (!ui || ui->focusedButton().get() != this) return;
    const Rect world = object().transform().worldRect();
    const float k = kReferenceUnitsPerWorldUnit;
    const Rect rect = unmirrored({world.cx * k, world.cy * k, world.w * k, world.h * k});
    const float radius = focusRadius_ >= 0 ? focusRadius_ : std::min(rect.w, rect.h) / 2;
    const auto grown = [&](float by) { return Rect{rect.cx, rect.cy, rect.w + 2 * by, rect.h + 2 * by}; };
    // The larger dark shape goes first and the gold covers all but its outer 5 units. For a 200 by
    // 80 button with a negative `focusRadius_`, the radius is 40, the gold is 224 by 104 with
    // radius 52, and the dark shape 234 by 114 with radius 57.
    out.rect(RectDraw{grown(kBand + kEdge), faded(kInk, frame.alpha), radius + kBand + kEdge});
    out.rect(RectDraw{grown(kBand), faded(kGold, frame.alpha), radius + kBand});
}

ButtonLook Button::look(ButtonState state) const {
    switch (state) {
        case ButtonState::Highlighted:
        case ButtonState::Focused:
            return {highlightedColor_, highlightedScale_};
        case ButtonState::Pressed:
            return {pressedColor_, pressedScale_};
        case ButtonState::Disabled:
            return {disabledColor_, 1};
        case ButtonState::Normal:
            break;
    }
    return {normalColor_, 1};
}

}  // namespace eng
