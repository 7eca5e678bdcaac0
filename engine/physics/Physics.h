#pragma once

namespace eng {

class Runtime;

// Registers Body and BoxCollider and adds the physics system.
void registerPhysics(Runtime& runtime);

}  // namespace eng
