#pragma once

#include <filesystem>
#include <optional>

#include "engine/backend/sdl/WindowPlacement.h"
#include "engine/core/Result.h"

namespace eng {

// The window's place is kept between runs in the user's configuration folder, not beside the
// player's records: it belongs to this machine's screens, and a --data-dir run (a test, a
// second profile) still opens where the window was.

// $XDG_CONFIG_HOME/lane-stampede/window.json, else ~/.config/lane-stampede/window.json; nothing
// when neither variable gives an absolute folder (the XDG rule: a relative path is ignored).
std::optional<std::filesystem::path> windowPlacementFile();

// Nothing when there is no file yet; a failure names the file and what is wrong with it.
Result<std::optional<WindowPlacement>> readWindowPlacement(const std::filesystem::path& file);
Result<void> writeWindowPlacement(const std::filesystem::path& file, const WindowPlacement& place);

}  // namespace eng
