#pragma once

namespace eng {

class Runtime;

// Registers AudioSource and adds the audio system (silent until a backend is set).
void registerAudio(Runtime& runtime);

}  // namespace eng
