#pragma once

namespace eng {

// The game clock: seconds since the application started, running on across scene reloads.
struct Clock {
    // Physics and fixed updates run at this step, whatever the frame rate.
    static constexpr double kFixedStep = 1.0 / 50.0;

    double now = 0;        // frame time, or the fixed time while a fixed step runs
    double deltaTime = 0;  // length of the current frame or fixed step
    double frameTime = 0;  // time of the current frame
    double fixedTime = 0;  // time of the last fixed step
    long long frames = 0;
    long long fixedSteps = 0;
};

}  // namespace eng
