#include "engine/ui/UiSystem.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"

namespace eng {

namespace {

bool catchesPointer(const Graphic& graphic, Vec2 point) {
    return graphic.enabled() && graphic.raycastTarget() && graphic.referenceRect().contains(point);
}

// Later siblings and children are drawn over earlier ones, so they are collected first. The walk
// starts at an active canvas and stops at inactive objects, so each object's own flag is enough.
void collectHits(SceneObject& object, Vec2 point, int sortOrder, std::vector<UiSystem::Hit>& out) {
    if (!object.activeSelf()) return;
    const auto& children = object.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) collectHits(**it, point, sortOrder, out);
    const auto& components = object.components();
    for (auto it = components.rbegin(); it != components.rend(); ++it) {
        auto* graphic = dynamic_cast<Graphic*>(it->get());
        if (graphic && graphic->alive() && catchesPointer(*graphic, point)) {
            out.push_back({object.ref(), graphic, sortOrder});
            return;
        }
    }
}

}  // namespace

void UiSystem::processInput(Scene& scene) {
    for (const InputEvent& event : scene.services().input.take()) handle(event);
    followPointer();
}

// Once a frame, so that a popup opening under a resting mouse takes the hover from what it covers.
// A button greyed out while held forgets the press, so that lifting the finger later does not click.
void UiSystem::followPointer() {
    under_ = {};
    if (pressed_ && !pressed_->interactable()) pressed_.reset();
    if (!hasMouse_ && !held_) return;
    if (auto* button = dynamic_cast<Button*>(interactableAt(pointer_))) under_ = button->ref<Button>();
}

void UiSystem::endFixedStep(Scene&) { released_ = false; }

// What the keys do starts over with the scene, as a replay of the match starts.
void UiSystem::beforeReload(Scene&) {
    pressed_.reset();
    under_.reset();
    held_ = false;
    navigation_.reset();
}

void UiSystem::endFrame(Scene&) { navigation_.refresh(); }

void UiSystem::handle(const InputEvent& event) {
    switch (event.kind) {
        case InputEvent::Kind::PointerDown:
            press(event.position);
            break;
        case InputEvent::Kind::PointerUp:
            release(event.position);
            break;
        case InputEvent::Kind::PointerMove:
            pointer_ = event.position;
            hasMouse_ = hasMouse_ || !held_;
            break;
        case InputEvent::Kind::Text:
            typeText(event.text);
            break;
        case InputEvent::Kind::Key:
            pressKey(event.text);
            break;
    }
}

std::vector<UiSystem::Hit> UiSystem::hitTest(Vec2 referencePoint) {
    std::vector<Hit> hits;
    const std::vector<Canvas*> canvases = Canvas::inDrawOrder(scene_);
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
        collectHits((*it)->object(), (*it)->drawnAt(referencePoint), (*it)->sortOrder(), hits);
    return hits;
}

SceneObject* UiSystem::topmostAt(Vec2 referencePoint) {
    const std::vector<Hit> hits = hitTest(referencePoint);
    return hits.empty() ? nullptr : hits.front().object.get();
}

Selectable* UiSystem::interactableAt(Vec2 point) {
    Selectable* selectable = Selectable::nearest(topmostAt(point));
    return selectable && selectable->interactable() ? selectable : nullptr;
}

void UiSystem::press(Vec2 point) {
    pointer_ = point;
    held_ = true;
    Selectable* selectable = interactableAt(point);
    selected_ = selectable ? selectable->object().ref() : Ref<SceneObject>();
    auto* button = dynamic_cast<Button*>(selectable);
    pressed_ = button ? button->ref<Button>() : Ref<Button>();
    navigation_.pointerPressed(selected_.get());
}

void UiSystem::tap(Selectable& selectable) {
    selected_ = selectable.object().ref();
    pressed_.reset();
    released_ = true;
}

void UiSystem::release(Vec2 point) {
    pointer_ = point;
    held_ = false;
    released_ = true;
    const Ref<Button> pressed = std::exchange(pressed_, {});
    auto* button = dynamic_cast<Button*>(interactableAt(point));
    if (button && pressed.get() == button) button->click();
}

InputField* UiSystem::selectedField() const {
    auto* field = selected_ ? selected_->getComponent<InputField>() : nullptr;
    return field && field->interactable() ? field : nullptr;
}

void UiSystem::typeText(const std::string& text) {
    if (InputField* field = selectedField()) field->type(text);
}

bool UiSystem::reachable(const Selectable& selectable) {
    if (!selectable.isActiveAndEnabled() || !selectable.interactable()) return false;
    return interactableAt(drawnCentre(selectable.object())) == &selectable;
}

Vec2 UiSystem::drawnCentre(const SceneObject& object) {
    const Rect rect = object.transform().worldRect();
    const Vec2 centre{rect.cx * kReferenceUnitsPerWorldUnit, rect.cy * kReferenceUnitsPerWorldUnit};
    const Canvas* canvas = Canvas::of(object);
    return canvas ? canvas->drawnAt(centre) : centre;
}

// While a field takes typing, the keys that type a character type it and do nothing else.
void UiSystem::pressKey(const std::string& key) {
    InputField* field = selectedField();
    if (key == "Backspace") {
        if (field) field->backspace();
        return;
    }
    if (field && field->isActiveAndEnabled() &&
        (key == "Space" || key == "P" || (key.size() == 1 && key[0] >= '0' && key[0] <= '9')))
        return;
    navigation_.press(key);
}

}  // namespace eng
