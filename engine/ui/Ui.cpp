#include "engine/ui/Ui.h"

#include <memory>

#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace eng {

void registerUi(Runtime& runtime) {
    ClassRegistry& registry = runtime.registry();
    Canvas::registerClass(registry);
    Image::registerClass(registry);
    Text::registerClass(registry);
    Selectable::registerClass(registry);
    Button::registerClass(registry);
    InputField::registerClass(registry);
    runtime.addSystem(std::make_unique<UiSystem>(runtime));
}

}  // namespace eng
