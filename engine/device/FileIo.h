#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace eng {

// Whole-file reads and crash-safe writes for the engine's small files. Failures are values
// with the reason; nothing here throws.

struct FileText {
    std::string text;
    std::string error;     // empty when the read worked
    bool missing = false;  // nothing there at all (also set in error)
};

// Only a regular file is read; anything else (a folder, a FIFO, a device) is an error at once.
FileText readTextFile(const std::filesystem::path& file);

// The file a chain of symbolic links ends at (the path itself when it is no link), so that a
// write replaces what the link points at and keeps the link.
std::filesystem::path followLinks(const std::filesystem::path& file);

// Writes `contents` to `file` in place (a picture the player asked for, which may be a device
// or a pipe); every failure, a full disk included, is returned with the reason.
std::string writeFile(const std::filesystem::path& file, const std::string& contents);

// Writes a uniquely named temporary file next to `file`, syncs it, renames it over `file` and
// syncs the folder, so a crash leaves either the old or the new file whole. Creates the folder
// if missing. A symbolic link at `file` stays; what it points at is replaced. Returns the reason on failure
// (the temporary file is removed).
std::string writeFileAtomically(const std::filesystem::path& file, const std::string& contents);

// Temporaries of `file` left by writes that never reached the rename; returns the removed paths.
std::vector<std::filesystem::path> removeStaleTemporaries(const std::filesystem::path& file);

struct MovedFile {
    std::filesystem::path to;
    std::string error;  // empty when moved
};

// Renames `file` to `file` + suffix, adding "-1", "-2", ... so that no existing file is replaced.
MovedFile moveAsideUnique(const std::filesystem::path& file, const std::string& suffix);

}  // namespace eng
