#pragma once

#include <string>

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/core/Drawable.h"

namespace eng {

// What the ad network puts over the game: its banners, and above them a showing interstitial
// with the line that says what comes once it is closed.
class AdsOverlay final : public Drawable {
public:
    AdsOverlay(const SimulatedAdNetwork& network, const std::string& note) : network_(network), note_(note) {}
    void draw(const DrawFrame& frame, DrawSink& sink) const override;

private:
    const SimulatedAdNetwork& network_;
    const std::string& note_;
};

}  // namespace eng
