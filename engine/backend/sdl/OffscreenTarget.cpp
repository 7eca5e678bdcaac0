/*
 * Draws into a plain memory surface through SDL's software renderer, and reads single pixels back
 * from that surface.
 */
#include "engine/backend/sdl/OffscreenTarget.h"

#include <string>

namespace eng {

Result<std::unique_ptr<OffscreenTarget>> OffscreenTarget::create(int width, int height) {
    using R = Result<std::unique_ptr<OffscreenTarget>>;
    SurfaceHandle surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888));
    if (!surface) return R::failure(std::string("cannot make a picture to draw in: ") + SDL_GetError());
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface.get());
    if (!renderer) return R::failure(std::string("cannot draw offscreen: ") + SDL_GetError());
    return std::unique_ptr<OffscreenTarget>(new OffscreenTarget(std::move(surface), renderer));
}

// The renderer draws into the surface, so it goes first; surface_ is freed after this body has
// run.
OffscreenTarget::~OffscreenTarget() { SDL_DestroyRenderer(renderer_); }

Uint32 OffscreenTarget::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
    // The pitch counts bytes, so the row is found through a byte pointer before pixels are
    // indexed.
    const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
    return reinterpret_cast<const Uint32*>(row)[x] & 0xFFFFFF;
}

}  // namespace eng
