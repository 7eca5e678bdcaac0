#pragma once

#include "engine/core/Drawable.h"

namespace eng {

class AdsSystem;
class AndroidSystem;
class Systems;

// What the phone's platform puts over the game, bottom to top: banner ads, a showing
// interstitial, the share sheet and the current toast. Either module may be missing.
class PlatformOverlays final : public Drawable {
public:
    explicit PlatformOverlays(const Systems& systems);
    void draw(const DrawFrame& frame, DrawSink& sink) const override;

private:
    const AdsSystem* ads_;
    const AndroidSystem* android_;
};

}  // namespace eng
