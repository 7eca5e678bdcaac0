#include "engine/ads/AdsSystem.h"

#include "engine/core/Component.h"

namespace eng {

AdsSystem::AdsSystem(Log& log, const Clock& clock, Input& input)
    : clock_(clock), input_(input), network_(log) {}

// The network first catches up with the frame's time, so that a close button due by now takes the tap.
void AdsSystem::takeInput() {
    network_.advanceTo(clock_.now);
    if (!network_.showing()) {
        pressedOnAd_ = false;
        return;
    }
    // The ad covers the game: nothing reaches the scene while it shows.
    for (const InputEvent& event : input_.take()) handle(event);
}

// A tap on the close button (once it shows) ends the ad; a tap anywhere else on it is a click.
void AdsSystem::handle(const InputEvent& event) {
    if (event.kind == InputEvent::Kind::Key && event.text == "Escape") {
        network_.closeShowing();
        return;
    }
    if (event.kind == InputEvent::Kind::PointerDown) pressedOnAd_ = true;
    if (event.kind != InputEvent::Kind::PointerUp || !pressedOnAd_) return;
    pressedOnAd_ = false;
    const auto shown = network_.showing();
    if (shown && shown->closeShown && SimulatedAdNetwork::closeButtonRect().contains(event.position))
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
