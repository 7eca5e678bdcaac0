#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace eng {

// Whole-file reads and crash-safe writes for the engine's small files. Failures are values
// with the reason; nothing here throws.

// The whole text of a file; nothing there at all fails as "file not found".
Result<std::string> readTextFile(const std::filesystem::path& file);
// The same, with nothing there at all as no text rather than a failure (a store not yet written).
Result<std::optional<std::string>> readTextFileIfPresent(const std::filesystem::path& file);

// Writes a uniquely named temporary file next to `file`, syncs it, renames it over `file` and
// syncs the folder, so a crash leaves either the old or the new file whole. Creates the folder
// if missing. On failure the temporary file is removed.
Result<void> writeFileAtomically(const std::filesystem::path& file, const std::string& contents);

// Temporaries of `file` left by writes that never reached the rename; returns the removed paths.
std::vector<std::filesystem::path> removeStaleTemporaries(const std::filesystem::path& file);

// Renames `file` to `file` + suffix, adding "-1", "-2", ... so that no existing file is replaced;
// gives the new name.
Result<std::filesystem::path> moveAsideUnique(const std::filesystem::path& file, const std::string& suffix);

}  // namespace eng
