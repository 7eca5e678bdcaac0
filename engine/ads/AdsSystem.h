#pragma once

#include <string>

#include "engine/ads/AdsOverlay.h"
#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/core/Clock.h"
#include "engine/core/CoveringInput.h"
#include "engine/core/Input.h"
#include "engine/core/System.h"

namespace eng {

// Runs the simulated ad network in the frame: a showing interstitial takes the pointer, and
// after the updates the network's thread delivers what has come due on the game clock, before
// the main loop runs the tasks its callbacks posted.
class AdsSystem : public System {
public:
    AdsSystem(Log& log, const Clock& clock, Input& input);

    SimulatedAdNetwork& network() { return network_; }
    const SimulatedAdNetwork& network() const { return network_; }
    // The line under a showing interstitial: what comes when it is closed.
    const std::string& frameNote() const { return frameNote_; }
    void setFrameNote(std::string note) { frameNote_ = std::move(note); }

    void processInput(Scene&) override { takeInput(); }
    // While an interstitial shows it takes the frame's input events.
    void takeInput();
    void afterUpdate(Scene&) override;
    const Drawable* overlay() const override { return &overlay_; }

private:
    void tap(Vec2 at);

    const Clock& clock_;
    Input& input_;
    CoveringInput covering_;
    std::string frameNote_;
    SimulatedAdNetwork network_;
    AdsOverlay overlay_{network_, frameNote_};
};

}  // namespace eng
