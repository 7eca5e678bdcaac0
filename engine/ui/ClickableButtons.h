#pragma once

#include <functional>
#include <vector>

namespace eng {

class Button;
class Scene;

// Whether the player could click the button now: shown, and not covered by anything above it.
using Reachable = std::function<bool(const Button&)>;

// Every button with an operation that the player could click now, the one drawn on top first.
std::vector<Button*> clickableButtons(const Scene& scene, const Reachable& reachable);

}  // namespace eng
