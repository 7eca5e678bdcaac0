#pragma once

namespace eng {
class ClassRegistry;
}

// The operation the Escape key calls in a running match: the pause button's.
inline constexpr const char* kPauseOperation = "GameManager.pause";

// Registers every game component with its bound fields and operations, by the names the scene uses.
void registerGameClasses(eng::ClassRegistry& registry);
