#include "engine/physics/Collider.h"

#include "engine/core/Clock.h"
#include "engine/physics/PhysicsSystem.h"

namespace eng {

void Collider::onEnable() {
    if (auto* physics = system<PhysicsSystem>()) physics->colliderEnabled(*this, services().clock.fixedSteps);
}

void Collider::onDisable() {
    if (auto* physics = system<PhysicsSystem>()) physics->colliderDisabled(*this);
}

}  // namespace eng
