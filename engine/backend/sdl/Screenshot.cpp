#include "engine/backend/sdl/Screenshot.h"

#include "engine/Runtime.h"
#include "engine/backend/sdl/Letterbox.h"
#include "engine/backend/sdl/OffscreenTarget.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/render/SceneDrawer.h"

namespace eng {

std::string writeScreenshot(Runtime& runtime, const std::string& file) {
    auto target = OffscreenTarget::create(static_cast<int>(Letterbox::kReferenceWidth),
                                          static_cast<int>(Letterbox::kReferenceHeight));
    if (!target) return target.error();
    SdlRenderer renderer(target.value()->renderer(), runtime.log());
    renderer.beginFrame();
    drawScene(runtime.scene(), renderer);
    return renderer.saveScreenshot(file);
}

}  // namespace eng
