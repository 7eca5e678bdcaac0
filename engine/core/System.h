#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/TypeCast.h"

namespace eng {

class Drawable;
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

    // What the system shows over the scene now, or nullptr: the drawer draws it above every
    // canvas, in the order the systems were added, without knowing whose it is.
    virtual const Drawable* overlay() const { return nullptr; }
};

// The frame's system hooks, as bits: a system is called only on the hooks its class overrides.
enum SystemHook : unsigned {
    kProcessInput = 1,
    kAfterFixedUpdate = 2,
    kEndFixedStep = 4,
    kAfterUpdate = 8,
    kBeforeReload = 16,
    kAfterReload = 32,
    kUpdateSound = 64,
    kEndFrame = 128,
    kEverySystemHook = 255
};

// The systems of one runtime, in the order added; looked up by type.
class Systems {
public:
    template <class S>
    void add(std::unique_ptr<S> system) {
        systems_.push_back(std::move(system));
        hooks_.push_back(hooksOf<S>());
    }
    // Ahead of every other: for a system that must see the frame's input before anyone takes it.
    template <class S>
    void addFirst(std::unique_ptr<S> system) {
        systems_.insert(systems_.begin(), std::move(system));
        hooks_.insert(hooks_.begin(), hooksOf<S>());
    }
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
    // Only the systems whose class overrides the hook named by `bit`.
    template <class Hook>
    void each(SystemHook bit, Hook hook) const {
        for (size_t i = 0; i < systems_.size(); ++i)
            if (hooks_[i] & bit) hook(*systems_[i]);
    }
    void clear() {
        systems_.clear();
        hooks_.clear();
    }

private:
    // A system handed over as a plain System gets every hook.
    template <class S>
    static constexpr unsigned hooksOf() {
        if constexpr (std::is_same_v<S, System>) {
            return kEverySystemHook;
        } else {
            using Plain = void (System::*)(Scene&);
            unsigned hooks = 0;
            if constexpr (!std::is_same_v<decltype(&S::processInput), Plain>) hooks |= kProcessInput;
            if constexpr (!std::is_same_v<decltype(&S::afterFixedUpdate), Plain>) hooks |= kAfterFixedUpdate;
            if constexpr (!std::is_same_v<decltype(&S::endFixedStep), Plain>) hooks |= kEndFixedStep;
            if constexpr (!std::is_same_v<decltype(&S::afterUpdate), Plain>) hooks |= kAfterUpdate;
            if constexpr (!std::is_same_v<decltype(&S::beforeReload), Plain>) hooks |= kBeforeReload;
            if constexpr (!std::is_same_v<decltype(&S::afterReload), Plain>) hooks |= kAfterReload;
            if constexpr (!std::is_same_v<decltype(&S::updateSound), Plain>) hooks |= kUpdateSound;
            if constexpr (!std::is_same_v<decltype(&S::endFrame), Plain>) hooks |= kEndFrame;
            return hooks;
        }
    }

    std::vector<std::unique_ptr<System>> systems_;
    std::vector<unsigned> hooks_;  // per system, the SystemHook bits its class overrides
};

}  // namespace eng
