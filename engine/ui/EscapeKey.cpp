#include "engine/ui/EscapeKey.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

namespace eng {

namespace {

bool clickable(const Button& button) {
    return button.isActiveAndEnabled() && button.interactable() && !button.onClick().empty();
}

// Starts at an active canvas and stops at inactive objects, so each object's own flag is enough.
void collectButtons(SceneObject& object, const Reachable& reachable, std::vector<Button*>& out) {
    if (!object.activeSelf()) return;
    for (const auto& component : object.components())
        if (auto* button = dynamic_cast<Button*>(component.get());
            button && clickable(*button) && reachable(*button))
            out.push_back(button);
    for (const auto& child : object.children()) collectButtons(*child, reachable, out);
}

// Every clickable button, the one drawn on top first: canvases in reverse draw order.
std::vector<Button*> buttonsTopmostFirst(const Scene& scene, const Reachable& reachable) {
    std::vector<Button*> all;
    const std::vector<Canvas*> canvases = Canvas::inDrawOrder(scene);
    for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
        std::vector<Button*> inCanvas;
        collectButtons((*canvas)->object(), reachable, inCanvas);
        all.insert(all.end(), inCanvas.rbegin(), inCanvas.rend());
    }
    return all;
}

template <class Wanted>
Button* firstWhere(const std::vector<Button*>& buttons, Wanted wanted) {
    const auto found =
        std::find_if(buttons.begin(), buttons.end(), [&](Button* b) { return wanted(b->onClick()); });
    return found == buttons.end() ? nullptr : *found;
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

Button* pressEscape(Scene& scene, const std::string& pauseOperation, const Reachable& reachable) {
    const std::vector<Button*> buttons = buttonsTopmostFirst(scene, reachable);
    Button* chosen =
        firstWhere(buttons, [](const OperationRef& op) { return contains(op.operation, "resume"); });
    if (!chosen)
        chosen = firstWhere(buttons, [](const OperationRef& op) {
            return contains(op.operation, "Back") || contains(op.operation, "back");
        });
    if (!chosen)
        chosen = firstWhere(buttons, [&](const OperationRef& op) { return op.text() == pauseOperation; });
    if (chosen) chosen->click();
    return chosen;
}

}  // namespace eng
