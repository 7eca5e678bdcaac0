#pragma once

namespace eng {

class ClassRegistry;
class Systems;

// Registers Body and BoxCollider and adds the physics system.
void registerPhysics(ClassRegistry& registry, Systems& systems);

}  // namespace eng
