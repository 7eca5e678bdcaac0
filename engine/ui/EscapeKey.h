#pragma once

#include <string>

#include "engine/ui/ClickableButtons.h"

namespace eng {

// The Escape key, among the buttons the player could click: one whose operation's name holds
// "resume", else the topmost one whose name holds "Back" or "back" (a popup's way out), else one
// that calls `pauseOperation` ("Class.operation", the game's). Clicks the button as a player
// would and returns it; nullptr when nothing answers the key.
Button* pressEscape(Scene& scene, const std::string& pauseOperation, const Reachable& reachable);

// The P key and a pad's Start, as the pause button: clicks the button that calls `pauseOperation`,
// else, when `orResume`, one whose operation's name holds "resume" (P again goes back to the match).
Button* pressPause(Scene& scene, const std::string& pauseOperation, const Reachable& reachable,
                   bool orResume);

}  // namespace eng
