#include "engine/backend/sdl/Screenshot.h"

#include "engine/backend/sdl/Letterbox.h"
#include "engine/backend/sdl/OffscreenTarget.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/core/Scene.h"
#include "engine/render/SceneDrawer.h"

namespace eng {

Result<void> writeScreenshot(Scene& scene, const std::string& file) {
    auto target = OffscreenTarget::create(static_cast<int>(Letterbox::kReferenceWidth),
                                          static_cast<int>(Letterbox::kReferenceHeight));
    if (!target) return Failure{target.error()};
    SdlRenderer renderer(target.value()->renderer(), scene.services().log);
    renderer.beginFrame();
    drawScene(scene, renderer);
    return renderer.saveScreenshot(file);
}

}  // namespace eng
