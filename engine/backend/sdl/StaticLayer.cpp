#include "engine/backend/sdl/StaticLayer.h"

namespace eng {

bool StaticLayer::enabled = true;

namespace {

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace

size_t StaticLayer::sharedBeginning(const std::vector<SdlBlit>& a, const std::vector<SdlBlit>& b) {
    size_t n = 0;
    while (n < a.size() && n < b.size() && sameBlit(a[n], b[n])) ++n;
    return n;
}

size_t StaticLayer::draw(SDL_Renderer* renderer, const std::vector<SdlBlit>& blits, const SDL_Rect& area,
                         const Run& run) {
    if (!enabled || !SDL_RenderTargetSupported(renderer)) {
        texture_.reset();
        held_.clear();
        return 0;
    }
    const size_t stable = sharedBeginning(blits, last_);
    const bool fitting = fits(renderer, area);
    if (fitting && !held_.empty() && sharedBeginning(blits, held_) == held_.size()) {
        // Still right; what has held still since the last frame beyond it goes in as well.
        if (stable > held_.size()) compose(renderer, blits, held_.size(), stable, run);
    } else {
        held_.clear();
        if (stable >= kLeastWorthKeeping && (fitting || make(renderer, area)))
            compose(renderer, blits, 0, stable, run);
    }
    last_ = blits;
    if (held_.empty()) return 0;
    copyToOutput(renderer);
    return held_.size();
}

bool StaticLayer::fits(SDL_Renderer* renderer, const SDL_Rect& area) const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    return texture_ && width == width_ && height == height_ && sameRect(area, area_);
}

bool StaticLayer::make(SDL_Renderer* renderer, const SDL_Rect& area) {
    texture_.reset();
    SDL_GetRendererOutputSize(renderer, &width_, &height_);
    texture_.reset(
        SDL_CreateTexture(renderer, outputFormat(renderer), SDL_TEXTUREACCESS_TARGET, width_, height_));
    if (!texture_) return false;
    SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
    area_ = area;
    return true;
}

// The blits [from, to) onto the layer, which holds [0, from) already (on black when from is 0).
void StaticLayer::compose(SDL_Renderer* renderer, const std::vector<SdlBlit>& blits, size_t from, size_t to,
                          const Run& run) {
    SDL_SetRenderTarget(renderer, texture_.get());
    if (from == 0) {
        SDL_RenderSetClipRect(renderer, nullptr);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
    }
    SDL_RenderSetClipRect(renderer, &area_);
    for (size_t i = from; i < to; ++i) run(blits[i]);
    SDL_SetRenderTarget(renderer, nullptr);
    held_.assign(blits.begin(), blits.begin() + static_cast<std::ptrdiff_t>(to));
}

// The whole output, bars included, so that nothing needs clearing first.
void StaticLayer::copyToOutput(SDL_Renderer* renderer) const {
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderCopy(renderer, texture_.get(), nullptr, nullptr);
    SDL_RenderSetClipRect(renderer, &area_);
}

}  // namespace eng
