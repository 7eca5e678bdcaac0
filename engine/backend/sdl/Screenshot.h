#pragma once

#include <filesystem>
#include <string>

#include "engine/core/Result.h"

namespace eng {

class Scene;

// Draws the scene as it is now into a 1920 x 1080 picture in memory and writes it as a PNG. Needs
// no window and no display. Sprite rasters are kept in `rasterCache` when it names a folder.
Result<void> writeScreenshot(Scene& scene, const std::string& file,
                             const std::filesystem::path& rasterCache = {});

// Where F12 puts a screenshot: a file named by the local time in the data folder, which it makes
// when missing.
std::string screenshotFileIn(const std::filesystem::path& dataFolder);

}  // namespace eng
