/*
 * Finds the element that a press counts for and draws the cursor sprite over it while UiSystem's
 * cursor lane is its object. The two halves share no state: UiSystem calls the search with its
 * topmost hit, and drawing asks UiSystem where the cursor stands.
 */
#include "engine/ui/Selectable.h"

#include "engine/assets/ClassRegistry.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiSystem.h"

namespace eng {

void Selectable::registerClass(ClassRegistry& registry) {
    registry.add<Selectable>("Selectable")
        .field("interactable", &Selectable::interactable_)
        .field("cursorSprite", &Selectable::cursorSprite_);
}

// A disabled Selectable is passed over, but one that is merely not interactable ends the walk, so
// a greyed-out button does not hand the press to its parent.
Selectable* Selectable::nearest(SceneObject* object) {
    for (SceneObject* o = object; o; o = o->parent())
        if (auto* selectable = o->getComponent<Selectable>(); selectable && selectable->enabled())
            return selectable;
    return nullptr;
}

void Selectable::draw(const DrawFrame& frame, DrawSink& out) const {
    const UiSystem* ui = system<UiSystem>();
    if (!cursorSprite_ || !ui || ui->cursorLane().get() != &object()) return;
    const Rect world = object().transform().worldRect();
    const float k = kReferenceUnitsPerWorldUnit;
    out.sprite(SpriteDraw{cursorSprite_, unmirrored({world.cx * k, world.cy * k, world.w * k, world.h * k}),
                          faded({255, 255, 255, 1}, frame.alpha)});
}

}  // namespace eng
