#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace eng {

// Whole-file reads and crash-safe writes for the engine's small files. Failures are values
// with the reason; nothing here throws.

// The whole text of a file; nothing there at all fails as "file not found". Only a regular file
// is read: anything else (a folder, a FIFO, a device) fails at once, without waiting.
Result<std::string> readTextFile(const std::filesystem::path& file);
// The same, with nothing there at all as no text rather than a failure (a store not yet written).
Result<std::optional<std::string>> readTextFileIfPresent(const std::filesystem::path& file);

// The file a chain of symbolic links ends at (the path itself when it is no link), so that a
// write replaces what the link points at and keeps the link.
std::filesystem::path followLinks(const std::filesystem::path& file);

// Writes `contents` to `file` in place (a picture the player asked for, which may be a device
// or a pipe); every failure, a full disk included, comes back with the reason.
Result<void> writeFile(const std::filesystem::path& file, const std::string& contents);

// What stands at `file` when it is something other than a regular file ("a folder", "a FIFO",
// "a character device", ...); nothing when it is a regular file or nothing at all. Links are not
// followed: ask with followLinks' answer.
std::optional<std::string> irregularKind(const std::filesystem::path& file);

// Writes a uniquely named temporary file next to `file`, syncs it, renames it over `file` and
// syncs the folder, so a crash leaves either the old or the new file whole. Creates the folder
// if missing. A symbolic link at `file` stays; what it points at is replaced, unless that is not
// a regular file (a device, a FIFO, a folder): such a target is refused and stays as it is.
// Temporaries of `file` left by an earlier write that never reached its rename are removed first.
// On failure the temporary file is removed.
Result<void> writeFileAtomically(const std::filesystem::path& file, const std::string& contents);

// Temporaries of `file` left by writes that never reached the rename (named as this file's
// writes name them); returns the removed paths.
std::vector<std::filesystem::path> removeStaleTemporaries(const std::filesystem::path& file);

// Renames `file` to `file` + suffix, adding "-1", "-2", ... so that no existing file is replaced;
// gives the new name.
Result<std::filesystem::path> moveAsideUnique(const std::filesystem::path& file, const std::string& suffix);

}  // namespace eng
