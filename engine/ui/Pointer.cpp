/*
 * Answers through the UiSystem found from the component; without one, nothing counts as released
 * and nothing as selected.
 */
#include "engine/ui/Pointer.h"

#include "engine/core/Component.h"
#include "engine/ui/UiSystem.h"

namespace eng {

bool pointerReleased(const Component& from) {
    const UiSystem* ui = from.system<UiSystem>();
    return ui && ui->pointerReleased();
}

SceneObject* currentSelected(const Component& from) {
    const UiSystem* ui = from.system<UiSystem>();
    return ui ? ui->currentSelected().get() : nullptr;
}

}  // namespace eng
