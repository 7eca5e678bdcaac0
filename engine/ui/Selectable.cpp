#include "engine/ui/Selectable.h"

#include "engine/assets/ClassRegistry.h"
#include "engine/core/SceneObject.h"

namespace eng {

void Selectable::registerClass(ClassRegistry& registry) {
    registry.add<Selectable>("Selectable").field("interactable", &Selectable::interactable_);
}

Selectable* Selectable::nearest(SceneObject* object) {
    for (SceneObject* o = object; o; o = o->parent())
        if (auto* selectable = o->getComponent<Selectable>(); selectable && selectable->enabled())
            return selectable;
    return nullptr;
}

}  // namespace eng
