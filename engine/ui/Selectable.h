#pragma once

#include "engine/core/Component.h"

namespace eng {

class ClassRegistry;
class SceneObject;

// An element that a press selects (lanes, buttons, input fields).
class Selectable : public Component {
public:
    static void registerClass(ClassRegistry& registry);

    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable) { interactable_ = interactable; }

    // The Selectable of the object or of its nearest ancestor that has one; nullptr if none.
    static Selectable* nearest(SceneObject* object);

protected:
    bool interactable_ = true;
};

}  // namespace eng
