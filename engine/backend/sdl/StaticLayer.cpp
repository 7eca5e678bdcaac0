#include "engine/backend/sdl/StaticLayer.h"

#include <algorithm>
#include <cmath>

namespace eng {

bool StaticLayer::enabled = true;

namespace {

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

SDL_Rect around(float left, float top, float right, float bottom) {
    // A pixel more on each side: SDL turns float edges into pixels its own way.
    constexpr float kFar = 1 << 24;
    const auto edge = [&](float v, bool down) {
        const float held = std::isnan(v) ? 0.0f : std::clamp(v, -kFar, kFar);
        return static_cast<int>(down ? std::floor(held) : std::ceil(held));
    };
    const int x0 = edge(left, true) - 1, y0 = edge(top, true) - 1;
    const int x1 = edge(right, false) + 1, y1 = edge(bottom, false) + 1;
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

SDL_Rect joined(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out;
    SDL_UnionRect(&a, &b, &out);
    return out;
}

// Overlapping places become one, so that no blit is drawn twice over the same pixels.
void merge(std::vector<SDL_Rect>& places) {
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < places.size() && !merged; ++i)
            for (size_t j = i + 1; j < places.size() && !merged; ++j)
                if (SDL_HasIntersection(&places[i], &places[j])) {
                    places[i] = joined(places[i], places[j]);
                    places.erase(places.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
    }
    if (places.size() <= StaticLayer::kMostPlaces) return;
    SDL_Rect all = places.front();
    for (const SDL_Rect& p : places) all = joined(all, p);
    places.assign(1, all);
}

// Each place joins the ones it overlaps as it comes, so that the places stay few and apart.
void add(std::vector<SDL_Rect>& places, const SDL_Rect& place, const SDL_Rect& area) {
    SDL_Rect inside;
    if (!SDL_IntersectRect(&place, &area, &inside)) return;
    for (size_t i = 0; i < places.size();) {
        if (!SDL_HasIntersection(&places[i], &inside)) {
            ++i;
            continue;
        }
        inside = joined(places[i], inside);
        places[i] = places.back();
        places.pop_back();
        i = 0;  // the joined place may reach others passed already
    }
    places.push_back(inside);
}

// A copy that SDL scales could come out otherwise when clipped: it is drawn whole or not at all.
bool scaled(const SdlBlit& blit) {
    if (blit.kind != SdlBlit::Kind::Sprite && blit.kind != SdlBlit::Kind::Text) return false;
    return static_cast<int>(blit.dest.w) != blit.source.w || static_cast<int>(blit.dest.h) != blit.source.h;
}

// Where the next blit both frames share may be, from blits i of `before` and j of `after` that
// differ: past up to kLookAhead blits dropped from one or added to the other, nearest first; or,
// when none is found that near, past one blit of each.
std::pair<size_t, size_t> nextShared(const std::vector<SdlBlit>& before, size_t i, size_t oldEnd,
                                     const std::vector<SdlBlit>& after, size_t j, size_t newEnd) {
    if (i == oldEnd || j == newEnd) return {oldEnd, newEnd};
    for (size_t d = 1; d <= StaticLayer::kLookAhead; ++d) {
        if (i + d < oldEnd && sameBlit(before[i + d], after[j])) return {i + d, j};
        if (j + d < newEnd && sameBlit(before[i], after[j + d])) return {i, j + d};
    }
    return {i + 1, j + 1};
}

}  // namespace

SDL_Rect StaticLayer::reach(const SdlBlit& blit) {
    if (blit.kind != SdlBlit::Kind::Shape)
        return around(blit.dest.x, blit.dest.y, blit.dest.x + blit.dest.w, blit.dest.y + blit.dest.h);
    if (blit.triangles.empty()) return {0, 0, 0, 0};
    float left = blit.triangles[0].position.x, right = left;
    float top = blit.triangles[0].position.y, bottom = top;
    for (const SDL_Vertex& v : blit.triangles) {
        left = std::min(left, v.position.x), right = std::max(right, v.position.x);
        top = std::min(top, v.position.y), bottom = std::max(bottom, v.position.y);
    }
    return around(left, top, right, bottom);
}

// The blits both frames share are matched in order, past a few added or dropped ones, so that a
// puff of dust that appears marks its own place only, not every blit drawn after it. A pixel that
// no unmatched blit reaches is touched by the same blits in the same order in both frames.
std::vector<SDL_Rect> StaticLayer::changedPlaces(const std::vector<SdlBlit>& before,
                                                 const std::vector<SdlBlit>& after, const SDL_Rect& area) {
    size_t end = 0;
    while (end < before.size() && end < after.size() &&
           sameBlit(before[before.size() - 1 - end], after[after.size() - 1 - end]))
        ++end;
    const size_t oldEnd = before.size() - end, newEnd = after.size() - end;
    std::vector<SDL_Rect> places;
    for (size_t i = 0, j = 0; i < oldEnd || j < newEnd;) {
        if (i < oldEnd && j < newEnd && sameBlit(before[i], after[j])) {
            ++i, ++j;
            continue;
        }
        const auto [oldNext, newNext] = nextShared(before, i, oldEnd, after, j, newEnd);
        for (; i < oldNext; ++i) add(places, reach(before[i]), area);
        for (; j < newNext; ++j) add(places, reach(after[j]), area);
        // So many separate changes are all over the picture: not worth sorting out.
        if (places.size() > kMostChanges) return {area};
    }
    merge(places);
    // A scaled copy that reaches into a place widens it to the whole copy.
    for (bool widened = true; widened;) {
        widened = false;
        for (const SdlBlit& blit : after) {
            if (!scaled(blit)) continue;
            const SDL_Rect r = reach(blit);
            SDL_Rect whole;
            if (!SDL_IntersectRect(&r, &area, &whole)) continue;
            for (SDL_Rect& p : places) {
                const SDL_Rect both = joined(p, whole);
                if (!SDL_HasIntersection(&p, &whole) || sameRect(both, p)) continue;
                p = both;
                widened = true;
            }
        }
        if (widened) merge(places);
    }
    return places;
}

// A frame that changed most of the picture is drawn directly: redrawing it in the kept picture
// and copying that would cost more. The picture is made whole again once two frames in a row
// have changed less.
size_t StaticLayer::draw(SDL_Renderer* renderer, std::vector<SdlBlit>& blits, const SDL_Rect& area,
                         const Run& run) {
    redrawn_.clear();
    if (!enabled || !SDL_RenderTargetSupported(renderer)) {
        texture_.reset();
        composed_ = drewBefore_ = false;
        return 0;
    }
    const bool first = !drewBefore_;
    drewBefore_ = true;
    std::vector<SDL_Rect> changed = changedPlaces(held_, blits, area);
    const bool calm = !first && !mostOf(changed, area);
    const bool calmBefore = calmBefore_;
    calmBefore_ = calm;
    // Making the picture whole costs a frame and a copy: only once frames have calmed down.
    if (!calm || (!composed_ && !calmBefore)) {
        composed_ = false;
        return 0;
    }
    if (!composed_ || !fits(renderer, area)) {
        if (!make(renderer, area)) return 0;
        changed.assign(1, area_);
    }
    redrawn_ = std::move(changed);
    redraw(renderer, blits, run);
    composed_ = true;
    held_.swap(blits);
    copyToOutput(renderer);
    return held_.size();
}

void StaticLayer::keep(std::vector<SdlBlit>& blits) { held_.swap(blits); }

bool StaticLayer::mostOf(const std::vector<SDL_Rect>& places, const SDL_Rect& area) {
    long long changed = 0;
    for (const SDL_Rect& p : places) changed += static_cast<long long>(p.w) * p.h;
    return changed * 2 > static_cast<long long>(area.w) * area.h;
}

bool StaticLayer::fits(SDL_Renderer* renderer, const SDL_Rect& area) const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    return texture_ && width == width_ && height == height_ && sameRect(area, area_);
}

// A new picture is black, as the output is before a frame, bars included.
bool StaticLayer::make(SDL_Renderer* renderer, const SDL_Rect& area) {
    texture_.reset();
    SDL_GetRendererOutputSize(renderer, &width_, &height_);
    texture_.reset(
        SDL_CreateTexture(renderer, outputFormat(renderer), SDL_TEXTUREACCESS_TARGET, width_, height_));
    if (!texture_) return false;
    SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
    area_ = area;
    SDL_SetRenderTarget(renderer, texture_.get());
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_SetRenderTarget(renderer, nullptr);
    return true;
}

// Each changed place back to black, then every blit that reaches into it, clipped to it.
void StaticLayer::redraw(SDL_Renderer* renderer, const std::vector<SdlBlit>& blits, const Run& run) {
    if (redrawn_.empty()) return;
    SDL_SetRenderTarget(renderer, texture_.get());
    std::vector<SDL_Rect> reaches;
    reaches.reserve(blits.size());
    for (const SdlBlit& blit : blits) reaches.push_back(reach(blit));
    for (const SDL_Rect& place : redrawn_) {
        SDL_RenderSetClipRect(renderer, &place);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer, &place);
        for (size_t i = 0; i < blits.size(); ++i)
            if (SDL_HasIntersection(&reaches[i], &place)) run(blits[i]);
    }
    SDL_SetRenderTarget(renderer, nullptr);
}

// The whole output, bars included, so that nothing needs clearing first.
void StaticLayer::copyToOutput(SDL_Renderer* renderer) const {
    SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderCopy(renderer, texture_.get(), nullptr, nullptr);
    SDL_RenderSetClipRect(renderer, &area_);
}

}  // namespace eng
