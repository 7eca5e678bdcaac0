/*
 * Calls the components' hooks and records which each has had. Enabling and disabling, whether from
 * a change in the tree, a component's own flag or its end, all pass through setEnabledNotified,
 * which compares with the last notice given and so ignores repeats. Hooks may change the tree, so
 * subtree walks gather handles first and test them as they go.
 */
#include "engine/core/Lifecycle.h"

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Scheduler.h"

namespace eng {

namespace {

// Parents come before their children. Objects that hooks add later are not in the list.
void collectTree(SceneObject& root, std::vector<Ref<SceneObject>>& out) {
    out.push_back(root.ref());
    for (size_t i = 0; i < root.childCount(); ++i) collectTree(*root.child(i), out);
}

// Handles, not iterators: hooks called while walking them may add or remove components.
std::vector<Ref<Component>> componentsOf(const SceneObject& object) {
    std::vector<Ref<Component>> out;
    for (const auto& c : object.components()) out.push_back(c->ref<Component>());
    return out;
}

}  // namespace

void Lifecycle::follow(SceneObject& subtree) {
    std::vector<Ref<SceneObject>> objects;
    collectTree(subtree, objects);
    for (const Ref<SceneObject>& ref : objects) {
        if (!ref) continue;
        const bool active = ref->activeInHierarchy();
        for (const Ref<Component>& c : componentsOf(*ref)) {
            if (!c) continue;
            if (active && !c->awoken_) {
                c->awoken_ = true;
                c->awake();
            }
            // awake() may have destroyed the component, which empties the handle.
            if (!c) continue;
            // Going inactive drops scheduled calls and routines; merely being disabled on an
            // active object does not.
            if (!active) scheduler_.stopFor(*c);
            // Activity is read again because awake() may have deactivated the object.
            setEnabledNotified(*c, active && c->enabled() && ref->activeInHierarchy());
        }
    }
}

void Lifecycle::followEnabled(Component& component) { setEnabledNotified(component, component.enabled()); }

void Lifecycle::followResting(const Component& component) {
    fixedUpdates_.follow(component);
    updates_.follow(component);
}

void Lifecycle::setEnabledNotified(Component& component, bool enabled) {
    if (component.enabledNotified_ == enabled || !component.alive()) return;
    // Recorded before the hook runs, so an onEnable that disables its own component gets a
    // matching onDisable from the nested call.
    component.enabledNotified_ = enabled;
    fixedUpdates_.follow(component);
    updates_.follow(component);
    if (enabled)
        component.onEnable();
    else
        component.onDisable();
}

void Lifecycle::startEach(const std::vector<Component*>& toStart) {
    for (Component* c : toStart) {
        if (!c->alive() || !c->enabledNotified_ || c->started_) continue;
        // Set before the call, so start() cannot run twice if it leads back here.
        c->started_ = true;
        c->start();
    }
}

void Lifecycle::callEach(const std::vector<Component*>& toStart, const std::vector<Component*>& callees,
                         void (Component::*hook)()) {
    startEach(toStart);
    // Tested at each component, since an earlier hook may have disabled or ended a later one.
    for (Component* c : callees)
        if (c->alive() && c->enabledNotified_) (c->*hook)();
}

void Lifecycle::endTree(SceneObject& subtree) {
    std::vector<Ref<SceneObject>> objects;
    collectTree(subtree, objects);
    // The whole subtree is marked before the first end hook runs.
    for (const Ref<SceneObject>& o : objects) o->dying_ = true;
    for (const Ref<SceneObject>& o : objects) {
        if (!o) continue;
        for (const Ref<Component>& c : componentsOf(*o))
            if (c) retire(*c);
    }
    for (const Ref<SceneObject>& o : objects) {
        if (!o) continue;
        for (const auto& c : o->components_) ended(*c);
        o->markDestroyed();
    }
}

void Lifecycle::end(Component& component) {
    retire(component);
    ended(component);
}

void Lifecycle::ended(Component& component) {
    component.end();
    fixedUpdates_.follow(component);
    updates_.follow(component);
}

void Lifecycle::retire(Component& component) {
    // The order matters: onDisable precedes onDestroy, and the scheduler is cleared last so that
    // anything those hooks scheduled is stopped too.
    setEnabledNotified(component, false);
    // Only what came into being is told of its end.
    if (component.awoken_) component.onDestroy();
    scheduler_.stopFor(component);
}

}  // namespace eng
