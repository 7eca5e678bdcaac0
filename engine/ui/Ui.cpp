/*
 * Makes the user-interface classes known to the registry and hands a new UiSystem to the systems.
 */
#include "engine/ui/Ui.h"

#include <memory>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace eng {

void registerUi(ClassRegistry& registry, Systems& systems, Scene& scene) {
    Canvas::registerClass(registry);
    Image::registerClass(registry);
    Text::registerClass(registry);
    Selectable::registerClass(registry);
    Button::registerClass(registry);
    InputField::registerClass(registry);
    // The UiSystem keeps a reference to the scene, so the scene must outlive it.
    systems.add(std::make_unique<UiSystem>(scene));
}

}  // namespace eng
