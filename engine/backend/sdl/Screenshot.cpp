/*
 * Renders a scene once into an offscreen picture of the reference size and saves it, and makes up
 * time-stamped file names for such pictures.
 */
#include "engine/backend/sdl/Screenshot.h"

#include <ctime>

#include "engine/backend/sdl/Letterbox.h"
#include "engine/backend/sdl/OffscreenTarget.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Scene.h"
#include "engine/render/SceneDrawer.h"

namespace eng {

Result<void> writeScreenshot(Scene& scene, const std::string& file,
                             const std::filesystem::path& rasterCache) {
    auto target = OffscreenTarget::create(static_cast<int>(Letterbox::kReferenceWidth),
                                          static_cast<int>(Letterbox::kReferenceHeight));
    if (!target) return Failure{target.error()};
    // Declared after the target, so it is destroyed first, while the SDL renderer it was given
    // still exists.
    SdlRenderer renderer(target.value()->renderer(), scene.services().log, rasterCache);
    renderer.beginFrame();
    drawScene(scene, renderer);
    return renderer.saveScreenshot(file);
}

std::string screenshotFileIn(const std::filesystem::path& dataFolder) {
    const std::time_t now = std::time(nullptr);
    // The stamp counts whole seconds, so two calls within one second give the same name.
    char stamp[32] = {};
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
    std::error_code ec;
    // A failure is ignored here, and the name is returned all the same.
    std::filesystem::create_directories(dataFolder, ec);
    return (dataFolder / (std::string("screenshot-") + stamp + ".png")).string();
}

}  // namespace eng
