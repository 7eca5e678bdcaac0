#pragma once

namespace eng {

class ClassRegistry;
class Scene;
class Systems;

// Registers the user-interface classes and adds the system that turns pointer and keyboard
// events into selection, clicks and typing.
void registerUi(ClassRegistry& registry, Systems& systems, Scene& scene);

}  // namespace eng
