#pragma once

#include <memory>
#include <vector>

#include "engine/core/TypeCast.h"

namespace eng {

class Scene;

// An engine module that takes part in the frame (physics, user interface, sound). The runtime
// calls the hooks in the order of the frame; systems are called in the order added.
class System {
public:
    virtual ~System() = default;
    // 1. Input events of the frame.
    virtual void processInput(Scene&) {}
    // 2. After the fixed updates of one fixed step (the physics step and its events).
    virtual void afterFixedUpdate(Scene&) {}
    //    At the very end of one fixed step (consuming latched input).
    virtual void endFixedStep(Scene&) {}
    // 3. After the updates of the frame (tweens, particles).
    virtual void afterUpdate(Scene&) {}
    // 5. Around a scene reload.
    virtual void beforeReload(Scene&) {}
    virtual void afterReload(Scene&) {}
    // 6. End of the frame, once everything has moved: voices start and stop as the frame asked.
    //    Drawing is not a system's job: the program draws the scene when it presents a frame.
    virtual void updateSound(Scene&) {}
    // 7. The very end of the frame, when its state is final.
    virtual void endFrame(Scene&) {}
};

// The systems of one runtime, in the order added; looked up by type.
class Systems {
public:
    void add(std::unique_ptr<System> system) { systems_.push_back(std::move(system)); }
    // Ahead of every other: for a system that must see the frame's input before anyone takes it.
    void addFirst(std::unique_ptr<System> system) { systems_.insert(systems_.begin(), std::move(system)); }
    template <class S>
    S* find() const {
        for (const auto& s : systems_)
            if (auto* found = typeCast<S>(s.get())) return found;
        return nullptr;
    }
    template <class Hook>
    void each(Hook hook) const {
        for (const auto& s : systems_) hook(*s);
    }
    void clear() { systems_.clear(); }

private:
    std::vector<std::unique_ptr<System>> systems_;
};

}  // namespace eng
