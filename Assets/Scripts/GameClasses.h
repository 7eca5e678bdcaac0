#pragma once

namespace eng {
class ClassRegistry;
class UiSystem;
}  // namespace eng

// The operation the Escape and P keys call in a running match: the pause button's.
inline constexpr const char* kPauseOperation = "GameManager.pause";
// The lanes' tag: the digit keys and the lane cursor tap the lanes that carry it.
inline constexpr const char* kLaneTag = "lane";

// Names the pause operation and the lanes to the keys of the user interface.
void useGameKeys(eng::UiSystem& ui);

// Registers every game component with its bound fields and operations, by the names the scene uses.
void registerGameClasses(eng::ClassRegistry& registry);
