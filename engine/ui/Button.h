#pragma once

#include "engine/assets/OperationRef.h"
#include "engine/core/Ref.h"
#include "engine/ui/ArgCodec.h"
#include "engine/ui/Selectable.h"

namespace eng {

class SceneObject;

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

private:
    OperationRef onClick_;
    Arg arg_;
    Ref<SceneObject> target_;
};

}  // namespace eng
