/*
 * Queues a collider for the physics world when enabled, takes it out when disabled, and flags its
 * body when its shape is edited.
 */
#include "engine/physics/Collider.h"

#include <box2d/box2d.h>

#include "engine/core/Clock.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsSystem.h"

namespace eng {

void Collider::onEnable() {
    if (auto* physics = system<PhysicsSystem>()) physics->colliderEnabled(*this, services().clock.fixedSteps);
}

void Collider::shapeEdited() {
    // Nothing to refresh yet: attachFixture() calls worldBox() afresh on entry.
    if (!fixture_) return;
    reinterpret_cast<BodyAnchor*>(fixture_->GetBody()->GetUserData().pointer)->reshape = true;
    object().transform().countEdit();
}

void Collider::onDisable() {
    if (auto* physics = system<PhysicsSystem>()) physics->colliderDisabled(*this);
}

}  // namespace eng
