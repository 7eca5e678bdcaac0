#include "engine/ui/ClickableButtons.h"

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

}  // namespace

// Canvases in reverse draw order, each one's buttons in reverse tree order.
std::vector<Button*> clickableButtons(const Scene& scene, const Reachable& reachable) {
    std::vector<Button*> all;
    const std::vector<Canvas*> canvases = Canvas::inDrawOrder(scene);
    for (auto canvas = canvases.rbegin(); canvas != canvases.rend(); ++canvas) {
        std::vector<Button*> inCanvas;
        collectButtons((*canvas)->object(), reachable, inCanvas);
        all.insert(all.end(), inCanvas.rbegin(), inCanvas.rend());
    }
    return all;
}

}  // namespace eng
