#include "engine/ui/Button.h"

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
        .field("pressedScale", &Button::pressedScale_);
}

Component* Button::receiver() const {
    const std::string& className = onClick_.className;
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
    if (!ui || ui->underPointer().get() != this) return ButtonState::Normal;
    if (ui->pressedButton().get() == this) return ButtonState::Pressed;
    return ui->hasMouse() && !ui->pointerHeld() ? ButtonState::Highlighted : ButtonState::Normal;
}

SubtreeLook Button::subtreeLook() const {
    const ButtonLook now = look();
    const Rect rect = object().transform().worldRect();
    return {
        now.tint, now.scale, {rect.cx * kReferenceUnitsPerWorldUnit, rect.cy * kReferenceUnitsPerWorldUnit}};
}

ButtonLook Button::look(ButtonState state) const {
    switch (state) {
        case ButtonState::Highlighted:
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
