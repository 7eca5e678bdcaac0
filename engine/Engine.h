#pragma once

namespace eng {

class Runtime;

// Registers every engine module's component classes and adds their systems to the runtime, in the
// order the frame needs them: the platform's overlays and the user interface (input) first, then
// physics, effects and sound.
void installEngine(Runtime& runtime);

}  // namespace eng
