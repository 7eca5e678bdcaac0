#pragma once

#include "engine/core/System.h"
#include "engine/signin/SimulatedSignIn.h"

namespace eng {

struct Clock;
class Device;

// Runs the simulated account service in the frame: after the updates it hands over the game clock
// and the network's state, so its answers reach the main loop's tasks in the same frame.
class SignInSystem : public System {
public:
    SignInSystem(const Clock& clock, const Device& device) : clock_(clock), device_(device) {}

    SimulatedSignIn& service() { return service_; }

    void afterUpdate(Scene&) override;

private:
    const Clock& clock_;
    const Device& device_;
    SimulatedSignIn service_;
};

}  // namespace eng
