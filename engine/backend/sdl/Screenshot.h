#pragma once

#include <string>

#include "engine/core/Result.h"

namespace eng {

class Scene;

// Draws the scene as it is now into a 1920 x 1080 picture in memory and writes it as a PNG. Needs
// no window and no display.
Result<void> writeScreenshot(Scene& scene, const std::string& file);

}  // namespace eng
