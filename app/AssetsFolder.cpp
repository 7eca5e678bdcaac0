/*
 * Chooses the game's assets folder by testing for its scene file, the installed place first and
 * the source tree only for a program inside its build folder.
 */
#include "app/AssetsFolder.h"

#include <system_error>

namespace eng {

namespace {

namespace fs = std::filesystem;

bool holdsScene(const fs::path& folder) {
    // With the error code, an unreadable folder counts as having no scene instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(folder / "Scenes" / "Game.scene.json", ec);
}

// Both resolved, so that "build/../build" and links name the same folder.
bool isInside(const fs::path& file, const fs::path& folder) {
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(folder, ec);
    if (ec || base.empty()) return false;
    const fs::path relative = fs::weakly_canonical(file, ec).lexically_relative(base);
    // For base /b, /b/x gives x and passes; /c/x gives ../c/x and is refused.
    return !ec && !relative.empty() && *relative.begin() != "..";
}

}  // namespace

fs::path installedAssetsFolder(const fs::path& program) {
    return (program.parent_path() / ".." / "share" / "lane-stampede").lexically_normal();
}

std::optional<fs::path> findAssetsFolder(const AssetsPlaces& places) {
    // An empty path would make the installed folder relative to the working directory.
    if (places.program.empty()) return std::nullopt;
    if (const fs::path installed = installedAssetsFolder(places.program); holdsScene(installed))
        return installed;
    if (isInside(places.program, places.buildFolder) && holdsScene(places.sourceAssets))
        return places.sourceAssets;
    return std::nullopt;
}

fs::path runningProgram() {
    std::error_code ec;
    fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec || !program.is_absolute()) return {};
    return program;
}

}  // namespace eng
