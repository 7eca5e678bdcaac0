#pragma once

#include <SDL.h>

#include <memory>

#include "engine/backend/sdl/SdlHandles.h"
#include "engine/core/Result.h"

namespace eng {

// A picture in memory with a software SDL renderer on it: screenshots and tests draw here, with
// no window and no display.
class OffscreenTarget {
public:
    static Result<std::unique_ptr<OffscreenTarget>> create(int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    // 0xRRGGBB of one pixel of what was drawn.
    Uint32 pixel(int x, int y) const;
    // The whole picture, 32-bit RGB, as drawn so far (flush the renderer first).
    const SDL_Surface* picture() const { return surface_.get(); }

private:
    OffscreenTarget(SurfaceHandle surface, SDL_Renderer* renderer)
        : surface_(std::move(surface)), renderer_(renderer) {}

    SurfaceHandle surface_;
    SDL_Renderer* renderer_;
};

}  // namespace eng
