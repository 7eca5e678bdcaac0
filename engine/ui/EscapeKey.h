#pragma once

#include <string>

namespace eng {

class Button;
class Scene;

// The Escape key: a visible button whose operation's name holds "resume", else the topmost one
// whose name holds "Back" or "back" (a popup's way out), else one that calls `pauseOperation`
// ("Class.operation", the game's). Clicks the button as a player would and returns it; nullptr
// when nothing answers the key.
Button* pressEscape(Scene& scene, const std::string& pauseOperation);

}  // namespace eng
