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

    // The start of a frame of `dt` seconds.
    void beginFrame(double dt) {
        ++frames;
        frameTime += dt;
        now = frameTime;
        deltaTime = dt;
    }
    // Whether one more fixed step is due in this frame (moving the fixed time on if so), after
    // `stepsSoFar` of them; past `maxSteps` the backlog is dropped. Replay checks walk the same
    // arithmetic, so that a recorded step is one the runtime would run.
    bool takeFixedStep(int stepsSoFar, int maxSteps) {
        if (fixedTime + kFixedStep > frameTime + 1e-9) return false;
        if (stepsSoFar == maxSteps) {
            fixedTime = frameTime;
            return false;
        }
        fixedTime += kFixedStep;
        return true;
    }
};

}  // namespace eng
