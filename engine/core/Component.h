#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/ClassInfo.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Services.h"
#include "engine/core/System.h"
#include "engine/core/TypeCast.h"

namespace eng {

class SceneObject;
class Scene;
class Random;
class Log;
class Preferences;
class Device;
class Drawable;
class Collider;
struct Contact;

// Base of everything attached to a scene object. The engine calls the hooks in the frame order of
// the runtime; components find each other at the moment of use and keep only `Ref`s.
class Component {
public:
    Component() = default;
    // A handle that outlives the scene (a class-wide one) must read empty, not dangle.
    virtual ~Component() { life_->alive = false; }
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    // When the component comes into being with its object active in the hierarchy, else at the
    // object's first activation.
    virtual void awake() {}
    // Every time the component becomes active and enabled (after awake the first time).
    virtual void onEnable() {}
    // Once, before its first update or fixed update.
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onContactBegin(Contact&) {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}

    // The per-step hooks a class overrides (the physics events among them), which are the only
    // ones the engine calls on it. Components made without their class known (through a plain
    // pointer) get every hook.
    enum StepHook : unsigned {
        kStartHook = 1,
        kFixedUpdateHook = 2,
        kUpdateHook = 4,
        kContactBeginHook = 8,
        kTriggerEnterHook = 16,
        kTriggerStayHook = 32,
        kEveryStepHook = 63
    };
    template <class T>
    static constexpr unsigned stepHooksOf() {
        using Plain = void (Component::*)();
        unsigned hooks = 0;
        if constexpr (!std::is_same_v<decltype(&T::start), Plain>) hooks |= kStartHook;
        if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), Plain>) hooks |= kFixedUpdateHook;
        if constexpr (!std::is_same_v<decltype(&T::update), Plain>) hooks |= kUpdateHook;
        if constexpr (!std::is_same_v<decltype(&T::onContactBegin), void (Component::*)(Contact&)>)
            hooks |= kContactBeginHook;
        using Overlap = void (Component::*)(Collider&);
        if constexpr (!std::is_same_v<decltype(&T::onTriggerEnter), Overlap>) hooks |= kTriggerEnterHook;
        if constexpr (!std::is_same_v<decltype(&T::onTriggerStay), Overlap>) hooks |= kTriggerStayHook;
        return hooks;
    }
    unsigned stepHooks() const { return stepHooks_; }

    // What the scene drawer draws of this component; nullptr for components that draw nothing.
    virtual const Drawable* drawable() const { return nullptr; }

    SceneObject& object() const { return *object_; }
    Scene& scene() const;
    // The engine's services (clock, scheduler, log, preferences, device, systems).
    const Services& services() const;
    // The engine system of type S; nullptr when it is not installed.
    template <class S>
    S* system() const {
        return services().systems.template find<S>();
    }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    // Read at every call of a hook; the handles' token says the same.
    bool alive() const { return !ended_; }
    // A component whose per-step hooks (fixedUpdate, update) have nothing to do for a while, as an
    // animator with no clip playing, rests: the walks pass it by until it is woken. It keeps resting
    // through being disabled and enabled; what gives it work again must wake it.
    void setResting(bool resting);
    bool resting() const { return resting_; }

    template <class T>
    Ref<T> ref() const {
        return Ref<T>(typeCast<T>(const_cast<Component*>(this)), life_);
    }

    // Registered class description (fields and operations); nullptr for unregistered classes.
    const ClassInfo* classInfo() const { return info_; }
    // The registered class name; for a class never registered, the C++ type's name.
    std::string className() const;
    bool isOfClass(const std::string& registeredName) const { return info_ && info_->name == registeredName; }
    // Calls one of this class's registered operations by name, with an argument where the
    // operation takes one (a number, a text or a flag; missing reads as 0, "" or false); false
    // when the class has no such operation.
    bool invoke(const std::string& operation, const Arg& arg = Arg());

    // Calls of registered operations by name, on the game clock.
    void schedule(const std::string& operation, double delay);
    void scheduleRepeating(const std::string& operation, double delay, double interval);
    void cancelScheduled(const std::string& operation);
    bool isScheduled(const std::string& operation) const;
    void startRoutine(Routine routine);
    void stopRoutines();

    // The services one by one, for brevity in game code.
    double now() const;
    double deltaTime() const;
    Random& random() const;
    // The generator of the draws that decide a match (see Random::match).
    Random& matchRandom() const;
    Log& log() const;
    Preferences& prefs() const;
    Device& device() const;

private:
    friend class SceneObject;
    friend class Scene;
    friend class Lifecycle;
    friend class ClassRegistry;
    friend class StepList;

    // Kept right beside the flags the per-step calls read, so that one of them touches only the
    // component itself.
    void end() {
        ended_ = true;
        life_->alive = false;
    }

    SceneObject* object_ = nullptr;
    const Services* services_ = nullptr;  // the scene's, from the moment the component is added
    const ClassInfo* info_ = nullptr;
    Life life_ = std::make_shared<LifeToken>();
    unsigned stepHooks_ = kEveryStepHook;
    // Its place in the lifecycle's per-step lists (fixed updates, updates); -1 while in none.
    int stepSlots_[2] = {-1, -1};
    bool ended_ = false;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    // Whether the last of onEnable / onDisable it was given was onEnable; unlike alive(), which
    // says it has not been destroyed.
    bool enabledNotified_ = false;
    bool resting_ = false;
};

}  // namespace eng
