#pragma once

#include <vector>

#include "engine/core/StepList.h"

namespace eng {

class Component;
class SceneObject;
class Scheduler;

// The state machine every component goes through, apart from the tree that holds it:
//   made -> awake (at its object's first activation) -> onEnable / onDisable as its object's
//   activity and its own flag change -> start (before its first step) -> onDestroy (only if it
//   awoke) -> dead (every handle reads empty).
// The scene tells it of each change; it calls the hooks and keeps each component's record of
// which it has had.
class Lifecycle {
public:
    explicit Lifecycle(Scheduler& scheduler) : scheduler_(scheduler) {}

    // Brings every component in the subtree in line with its object's activity.
    void follow(SceneObject& subtree);
    // A component's own flag changed while its object is active.
    void followEnabled(Component& component);
    // A component began or ended resting.
    void followResting(const Component& component);
    // Starts the enabled components of `toStart` not started yet, then calls `hook` on every
    // enabled one of `callees`.
    void callEach(const std::vector<Component*>& toStart, const std::vector<Component*>& callees,
                  void (Component::*hook)());
    // The same through a per-step list, which keeps its members while the walk lasts (only their
    // flags change), passing those that `held` names (paused ones). The hook is known at compile
    // time: a plain virtual call at every component.
    template <void (Component::*Hook)(), class Held>
    void callEach(const std::vector<Component*>& toStart, const StepList& callees, Held held) {
        startEach(toStart);
        for (size_t i = 0; i < callees.size(); ++i)
            if (callees.callable(i) && !held(callees.at(i))) (callees.at(i).*Hook)();
    }

    // The components whose class overrides fixedUpdate or update, in tree order, made by the scene;
    // the lifecycle keeps their flags right.
    StepList& fixedUpdates() { return fixedUpdates_; }
    StepList& updates() { return updates_; }
    // Ends a whole subtree: every end hook runs while the objects can still be looked at, then
    // every handle to them reads empty.
    void endTree(SceneObject& subtree);
    // The last calls one component gets: disabled, told of its end, its calls and routines
    // stopped; then its handles read empty.
    void end(Component& component);

private:
    void startEach(const std::vector<Component*>& toStart);
    void setEnabledNotified(Component& component, bool enabled);
    void retire(Component& component);
    void ended(Component& component);

    Scheduler& scheduler_;
    StepList fixedUpdates_{0}, updates_{1};
};

}  // namespace eng
