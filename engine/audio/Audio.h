#pragma once

namespace eng {

class ClassRegistry;
class Systems;

// Registers AudioSource and adds the audio system (silent until a backend is set).
void registerAudio(ClassRegistry& registry, Systems& systems);

}  // namespace eng
