#include "engine/physics/Collider.h"

#include "engine/Runtime.h"
#include "engine/physics/PhysicsSystem.h"

namespace eng {

void Collider::onEnable() {
    if (auto* physics = runtime().system<PhysicsSystem>())
        physics->colliderEnabled(*this, runtime().clock().fixedSteps);
}

void Collider::onDisable() {
    if (auto* physics = runtime().system<PhysicsSystem>()) physics->colliderDisabled(*this);
}

}  // namespace eng
