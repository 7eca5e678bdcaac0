#pragma once

namespace eng {

class ClassRegistry;

// Registers Animator, ParticleEffect (both run on the game clock in their update) and CanvasGroup.
void registerFx(ClassRegistry& registry);

}  // namespace eng
