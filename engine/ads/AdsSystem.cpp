#include "engine/ads/AdsSystem.h"

#include "engine/core/Component.h"

namespace eng {

AdsSystem::AdsSystem(Log& log, const Clock& clock, Input& input)
    : clock_(clock), input_(input), network_(log) {}

// The network first catches up with the frame's time, so that a close button due by now takes the tap.
void AdsSystem::takeInput() {
    network_.advanceTo(clock_.now);
    // The ad covers the game: nothing reaches the scene while it shows.
    covering_.take(
        input_, network_.showing().has_value(), [this] { network_.closeShowing(); },
        [this](Vec2 at) { tap(at); });
}

// A tap on the close button (once it shows) ends the ad; a tap anywhere else on it is a click.
void AdsSystem::tap(Vec2 at) {
    const auto shown = network_.showing();
    if (shown && shown->closeShown && SimulatedAdNetwork::closeButtonRect().contains(at))
        network_.closeShowing();
    else
        network_.clickShowing();
}

void AdsSystem::afterUpdate(Scene&) { network_.advanceTo(clock_.now); }

AdSdk* adSdk(const Component& from) {
    auto* system = from.system<AdsSystem>();
    return system ? &system->network() : nullptr;
}

void setAdFrameNote(const Component& from, std::string note) {
    if (auto* system = from.system<AdsSystem>()) system->setFrameNote(std::move(note));
}

}  // namespace eng
