#include "engine/physics/Physics.h"

#include <memory>

#include "engine/Runtime.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"

namespace eng {

void registerPhysics(Runtime& runtime) {
    Body::registerClass(runtime.registry());
    BoxCollider::registerClass(runtime.registry());
    runtime.addSystem(std::make_unique<PhysicsSystem>());
}

}  // namespace eng
