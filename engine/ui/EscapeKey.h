#pragma once

#include <functional>
#include <string>

namespace eng {

class Button;
class Scene;

// Whether the player could click the button now: shown, and not covered by anything above it.
using Reachable = std::function<bool(const Button&)>;

// The Escape key, among the buttons the player could click: one whose operation's name holds
// "resume", else the topmost one whose name holds "Back" or "back" (a popup's way out), else one
// that calls `pauseOperation` ("Class.operation", the game's). Clicks the button as a player
// would and returns it; nullptr when nothing answers the key.
Button* pressEscape(Scene& scene, const std::string& pauseOperation, const Reachable& reachable);

}  // namespace eng
