#pragma once

#include "engine/assets/AssetStore.h"
#include "engine/core/Component.h"
#include "engine/core/Drawable.h"

namespace eng {

class ClassRegistry;
class SceneObject;

// An element that a press selects (lanes, buttons, input fields).
class Selectable : public Component, public Drawable {
public:
    static void registerClass(ClassRegistry& registry);

    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable) { interactable_ = interactable; }
    const Sprite& cursorSprite() const { return cursorSprite_; }

    // The Selectable of the object or of its nearest ancestor that has one; nullptr if none.
    static Selectable* nearest(SceneObject* object);

    const Drawable* drawable() const override { return this; }
    // The keys' cursor, while it stands here: its sprite over the element, under its children.
    void draw(const DrawFrame& frame, DrawSink& out) const override;

protected:
    bool interactable_ = true;
    Sprite cursorSprite_;
};

}  // namespace eng
