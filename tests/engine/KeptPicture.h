#pragma once

#include <functional>

#include "engine/backend/sdl/OffscreenTarget.h"
#include "engine/backend/sdl/SdlRenderer.h"

// One frame drawn with the kept picture or, to compare with, blit by blit.
inline void drawFrame(eng::SdlRenderer& renderer, bool layer,
                      const std::function<void(eng::SdlRenderer&)>& frame) {
    eng::StaticLayer::enabled = layer;
    renderer.beginFrame();
    frame(renderer);
    renderer.endFrame();
    eng::StaticLayer::enabled = true;
}

// Pixels where two pictures of the same size differ.
inline long differingPixels(const eng::OffscreenTarget& a, const eng::OffscreenTarget& b) {
    long n = 0;
    for (int y = 0; y < a.picture()->h; ++y)
        for (int x = 0; x < a.picture()->w; ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}
