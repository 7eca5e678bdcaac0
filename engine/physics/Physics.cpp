/*
 * The registry receives both component classes; the new PhysicsSystem is handed over by
 * unique_ptr, so ownership passes to `systems`.
 */
#include "engine/physics/Physics.h"

#include <memory>

#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"

namespace eng {

void registerPhysics(ClassRegistry& registry, Systems& systems) {
    Body::registerClass(registry);
    BoxCollider::registerClass(registry);
    systems.add(std::make_unique<PhysicsSystem>());
}

}  // namespace eng
