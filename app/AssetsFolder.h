#pragma once

#include <filesystem>
#include <optional>

namespace eng {

// The places a program can find the game's assets in without --assets.
struct AssetsPlaces {
    std::filesystem::path program;       // the program's own file, links resolved
    std::filesystem::path buildFolder;   // the folder it was built in
    std::filesystem::path sourceAssets;  // the source tree's Assets folder
};

// The installed assets beside the program (../share/lane-stampede from its bin/ folder), else
// the source tree's when the program runs from its build folder; nothing when neither holds
// the scene. A copy of the program elsewhere never reaches into a source tree.
std::optional<std::filesystem::path> findAssetsFolder(const AssetsPlaces& places);

// Where an installed program looks for its assets.
std::filesystem::path installedAssetsFolder(const std::filesystem::path& program);

// The running program's file, from /proc/self/exe; empty when the system does not say.
std::filesystem::path runningProgram();

}  // namespace eng
