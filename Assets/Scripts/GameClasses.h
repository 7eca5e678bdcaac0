#pragma once

namespace eng {
class ClassRegistry;
}

// Registers every game component with its bound fields and operations, by the names the scene uses.
void registerGameClasses(eng::ClassRegistry& registry);
