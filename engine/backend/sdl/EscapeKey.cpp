/*
 * Answers the key by finding a button to click instead of calling the game directly. The active
 * root canvases are ordered topmost first, their clickable buttons gathered into one list in that
 * order, and the list is searched once for each kind of operation until one matches.
 */
#include "engine/backend/sdl/EscapeKey.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"

namespace eng {

namespace {

// A button without an operation is passed over, so it can't use up the key press.
bool clickable(const Button& button) {
    return button.isActiveAndEnabled() && button.interactable() && !button.onClick().empty();
}

// Canvases by sort order, highest first; among equals the later one in the tree is on top.
std::vector<SceneObject*> canvasesTopmostFirst(const Scene& scene) {
    std::vector<SceneObject*> canvases;
    for (const auto& root : scene.roots())
        if (root->activeInHierarchy() && root->getComponent<Canvas>()) canvases.push_back(root.get());
    // The stable sort keeps equals in their present order, so reversing first puts the later root
    // ahead. Roots A, B, C with orders 0, 1, 0 come out as B, C, A.
    std::reverse(canvases.begin(), canvases.end());
    std::stable_sort(canvases.begin(), canvases.end(), [](SceneObject* a, SceneObject* b) {
        return a->getComponent<Canvas>()->sortOrder() > b->getComponent<Canvas>()->sortOrder();
    });
    return canvases;
}

// An inactive object cuts off its whole subtree. Parents come before their children here; the
// caller reads each canvas's list backwards to get the topmost first.
void collectButtons(SceneObject& object, std::vector<Button*>& out) {
    if (!object.activeInHierarchy()) return;
    for (const auto& component : object.components())
        if (auto* button = dynamic_cast<Button*>(component.get()); button && clickable(*button))
            out.push_back(button);
    for (const auto& child : object.children()) collectButtons(*child, out);
}

// Every clickable button, the one drawn on top first.
std::vector<Button*> buttonsTopmostFirst(const Scene& scene) {
    std::vector<Button*> all;
    for (SceneObject* canvas : canvasesTopmostFirst(scene)) {
        std::vector<Button*> inCanvas;
        collectButtons(*canvas, inCanvas);
        all.insert(all.end(), inCanvas.rbegin(), inCanvas.rend());
    }
    return all;
}

template <class Wanted>
Button* firstWhere(const std::vector<Button*>& buttons, Wanted wanted) {
    const auto found = std::find_if(buttons.begin(), buttons.end(), [&](Button* b) {
        return wanted(b->onClick());
    });
    return found == buttons.end() ? nullptr : *found;
}

bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

Button* pressEscape(Scene& scene) {
    const std::vector<Button*> buttons = buttonsTopmostFirst(scene);
    // Kind goes before depth: a resume button on a low canvas wins over a back button on the top
    // one. The match is case-sensitive.
    Button* chosen = firstWhere(buttons, [](const OperationRef& op) { return contains(op.operation, "resume"); });
    if (!chosen)
        chosen = firstWhere(buttons, [](const OperationRef& op) {
            return contains(op.operation, "Back") || contains(op.operation, "back");
        });
    if (!chosen)
        chosen = firstWhere(buttons, [](const OperationRef& op) { return op.text() == "GameManager.pause"; });
    if (chosen) chosen->click();
    return chosen;
}

}  // namespace eng
