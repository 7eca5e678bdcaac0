#pragma once

namespace eng {

class Runtime;

// An engine room that takes part in the frame (physics, user interface, audio, rendering).
// The runtime calls the hooks in the order of the frame; rooms are called in the order added.
class System {
public:
    virtual ~System() = default;
    // 1. Input events of the frame.
    virtual void processInput(Runtime&) {}
    // 2. After the fixed updates of one fixed step (the physics step and its events).
    virtual void afterFixedUpdate(Runtime&) {}
    //    At the very end of one fixed step (consuming latched input).
    virtual void endFixedStep(Runtime&) {}
    // 3. After the updates of the frame (tweens, particles).
    virtual void afterUpdate(Runtime&) {}
    // 5. Around a scene reload.
    virtual void beforeReload(Runtime&) {}
    virtual void afterReload(Runtime&) {}
    // 6. End of the frame: drawing and sound.
    virtual void render(Runtime&) {}
};

}  // namespace eng
