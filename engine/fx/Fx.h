#pragma once

namespace eng {

class Runtime;

// Registers Animator and ParticleEffect (both run on the game clock in their update).
void registerFx(Runtime& runtime);

}  // namespace eng
