#include "engine/ui/Button.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace eng {

void Button::registerClass(ClassRegistry& registry) {
    registry.add<Button>("Button")
        .field<bool>("interactable", &Button::interactable_)
        .field("onClick", &Button::onClick_)
        .field("arg", &Button::arg_)
        .field("target", &Button::target_);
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

}  // namespace eng
