/*
 * Keeps the object tree, answers look-ups in it and drives the per-step calls over it. A new
 * object or component enters the tree and raises version counters; cached orders, step lists and
 * type look-ups compare their own version with these and are rebuilt on the next use. Destruction
 * goes in two stages: end hooks run and the target leaves the tree at once, but its memory waits
 * in graveyard_ or removedComponents_ until flushDestroyed, so pointers held by a running step
 * stay valid.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"

namespace eng {

Scene::~Scene() {
    // Tear down without lifecycle calls: the engine is going away.
    roots_.clear();
    graveyard_.clear();
}

// The tree takes ownership; the returned pointer is a borrowed one, read before the move empties
// `object`.
SceneObject* Scene::createObject(const std::string& name, SceneObject* parent) {
    auto object = std::make_unique<SceneObject>(*this, name);
    SceneObject* created = object.get();
    if (parent)
        parent->attachChild(std::move(object), parent->childCount());
    else
        addRoot(std::move(object));
    return created;
}

SceneObject* Scene::instantiate(const std::string& path, SceneObject* parent) {
    return host_.instantiateTemplate(path, parent);
}

Result<std::string> Scene::setting(const std::string& key) const {
    const auto found = settings_.find(key);
    if (found == settings_.end())
        return Result<std::string>::failure("the scene has no setting \"" + key + "\"");
    return found->second;
}

void Scene::addRoot(std::unique_ptr<SceneObject> object) { insertRoot(std::move(object), roots_.size()); }

void Scene::insertRoot(std::unique_ptr<SceneObject> object, size_t index) {
    object->parent_ = nullptr;
    object->transform().worldChanged();
    // An index past the end appends: with 3 roots, 7 becomes 3.
    index = std::min(index, roots_.size());
    roots_.insert(roots_.begin() + static_cast<long>(index), std::move(object));
    placed();
}

std::unique_ptr<SceneObject> Scene::takeRoot(SceneObject* object) {
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == object; });
    if (it == roots_.end()) return nullptr;
    std::unique_ptr<SceneObject> owned = std::move(*it);
    roots_.erase(it);
    structureChanged();
    return owned;
}

void Scene::wake(SceneObject& object) { lifecycle_.follow(object); }

// The step lists are marked stale even during construction, but lifecycle calls are held back
// then: wake() makes them once the loader's object is complete.
void Scene::componentAdded(Component& component) {
    placed();
    if (constructing_ > 0) return;
    lifecycle_.follow(component.object());
}

void Scene::activationChanged(SceneObject& object) { lifecycle_.follow(object); }

void Scene::enabledChanged(Component& component) {
    if (constructing_ > 0 || !component.object().activeInHierarchy()) return;
    lifecycle_.followEnabled(component);
}

void Scene::destroy(SceneObject* object) {
    // An end hook that destroys its own object again changes nothing.
    if (!object || !object->alive() || object->dying_) return;
    // The end hooks run while the object still has its place, so they can reach its parent and
    // look it up. Only afterwards is parent_ read and the object detached.
    lifecycle_.endTree(*object);
    structureChanged();
    std::unique_ptr<SceneObject> owned =
        object->parent_ ? object->parent_->detachChild(object) : takeRoot(object);
    if (owned) graveyard_.push_back(std::move(owned));
}

void Scene::destroy(SceneObject* object, double seconds) {
    if (!object || !object->alive()) return;
    // The handle reads empty if the object is destroyed earlier by other means, and the entry is
    // then simply discarded. At clock 10 with 2.5 seconds, the due time is 12.5.
    delayed_.push_back({object->ref(), services_.clock.now + seconds});
}

void Scene::destroy(Component* component) {
    if (!component || !component->alive()) return;
    SceneObject& object = component->object();
    lifecycle_.end(*component);
    auto it = std::find_if(object.components_.begin(), object.components_.end(),
                           [&](const auto& c) { return c.get() == component; });
    // The search comes after the end hook, which may itself have changed the component list; a
    // component no longer in it has nothing left to move.
    if (it == object.components_.end()) return;
    // Ownership moves out before the erase, because a step list may still point at the component
    // until the next flush.
    removedComponents_.push_back(std::move(*it));
    object.components_.erase(it);
    structureChanged();
}

void Scene::keepAcrossReloads(SceneObject* object) {
    if (!object || object->parent()) {
        services_.log.error("keepAcrossReloads: only root objects can be kept");
        return;
    }
    // Asking twice for the same object leaves a single entry.
    if (!isKept(object)) kept_.push_back(object->ref());
}

void Scene::reloadScene() { host_.requestReload(); }

bool Scene::isKept(const SceneObject* object) const {
    return std::any_of(kept_.begin(), kept_.end(),
                       [&](const Ref<SceneObject>& k) { return k.get() == object; });
}

void Scene::visit(const std::function<bool(SceneObject&)>& visitor) const {
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (!visitor(o)) return;
        // The child count is read again at each turn, so a visitor may append children during the
        // walk without invalidating an iterator.
        for (size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i));
    };
    for (size_t i = 0; i < roots_.size(); ++i) walk(*roots_[i]);
}

SceneObject* Scene::findFirstActive(const std::function<bool(const SceneObject&)>& match) const {
    SceneObject* found = nullptr;
    walkActive([&](SceneObject& o) {
        if (match(o)) found = &o;
        return found != nullptr;
    });
    return found;
}

Component* Scene::findComponentOfClass(const std::string& className) const {
    return findComponentWhere([&](const Component& c) { return c.isOfClass(className); });
}

Component* Scene::findComponentWhere(const std::function<bool(const Component&)>& match) const {
    Component* inactive = nullptr;
    Component* found = nullptr;
    visit([&](SceneObject& o) {
        for (const auto& c : o.components()) {
            if (found || !c->alive() || !match(*c)) continue;
            if (c->isActiveAndEnabled())
                found = c.get();
            else if (!inactive)
                inactive = c.get();
        }
        // Returning false only skips this object's children. The walk still goes on to siblings
        // and other roots, where the `found` test above keeps the first match.
        return found == nullptr;
    });
    return found ? found : inactive;
}

// A name that several objects have is looked for in tree order, for the first active one.
SceneObject* Scene::findByName(const std::string& name) const {
    const auto found = named_.find(name);
    if (found == named_.end()) return nullptr;
    if (found->second.size() == 1) {
        SceneObject* only = found->second.front();
        // The name index also holds objects still being built and destroyed ones not yet freed, so
        // the single candidate must be checked against the tree.
        return inTree(*only) && only->activeInHierarchy() ? only : nullptr;
    }
    return findFirstActive([&](const SceneObject& o) { return o.name() == name; });
}

// Each object remembers its slot in the list of its name, so that leaving needs no search. The
// name must therefore not change between this call and nameDropped.
void Scene::nameTaken(SceneObject& object) {
    std::vector<SceneObject*>& same = named_[object.name()];
    object.nameSlot_ = same.size();
    same.push_back(&object);
}

// The last of the same name takes the place of the one that leaves: a bull's parts share their
// names with every other bull's.
void Scene::nameDropped(const SceneObject& object) {
    const auto found = named_.find(object.name());
    if (found == named_.end()) return;
    std::vector<SceneObject*>& same = found->second;
    // With A, B, C in slots 0 to 2, dropping A puts C in slot 0 and sets C's own slot to 0. The
    // list is thus not in tree order, which is why findByName walks the tree for shared names.
    same[object.nameSlot_] = same.back();
    same[object.nameSlot_]->nameSlot_ = object.nameSlot_;
    same.pop_back();
    if (same.empty()) named_.erase(found);
}

// Climbs to the topmost ancestor and compares that with the roots; a child of a detached object
// ends at the detached one and fails.
bool Scene::inTree(const SceneObject& object) const {
    const SceneObject* top = &object;
    while (top->parent()) top = top->parent();
    return std::any_of(roots_.begin(), roots_.end(), [&](const auto& root) { return root.get() == top; });
}

SceneObject* Scene::findWithTag(const std::string& tag) const {
    return findFirstActive([&](const SceneObject& o) { return o.tag() == tag; });
}

std::vector<SceneObject*> Scene::findAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> found;
    walkActive([&](SceneObject& o) {
        if (o.tag() == tag) found.push_back(&o);
        // False lets the walk go on, since all matches are wanted.
        return false;
    });
    return found;
}

Scene::KeptLookUp& Scene::keptLookUp(const std::type_info& type) const {
    // Within one program a type has one type_info: the addresses say it before the names are
    // compared (which type_info's == does for every other entry).
    for (KeptLookUp& kept : keptLookUps_)
        if (kept.type == &type) return kept;
    for (KeptLookUp& kept : keptLookUps_)
        if (*kept.type == type) return kept;
    // A new entry has version 0 while lookUpVersion_ starts at 1, so the first look-up of a type
    // walks the tree. Adding an entry can move the others, so a returned reference holds only
    // until another type is added.
    return keptLookUps_.emplace_back(KeptLookUp{&type});
}

SceneObject* Scene::find(const std::string& path) const { return findByPath(roots_, path); }

// The list is rebuilt in place when version_ has moved on, so a caller that runs hooks while
// walking it must take a copy, as callEach does.
const std::vector<Component*>& Scene::componentsInOrder() {
    if (orderVersion_ == version_) return order_;
    order_.clear();
    walkAll([&](SceneObject& o) {
        for (const auto& c : o.components()) order_.push_back(c.get());
        return true;
    });
    orderVersion_ = version_;
    return order_;
}

// Only placedVersion_ triggers a rebuild. Components of inactive objects are listed too, so
// activating an object needs no new lists.
void Scene::refreshStepLists() {
    if (stepListsVersion_ == placedVersion_) return;
    toStart_.clear();
    StepList& fixedUpdates = lifecycle_.fixedUpdates();
    StepList& updates = lifecycle_.updates();
    fixedUpdates.clear();
    updates.clear();
    walkAll([&](SceneObject& o) {
        for (const auto& c : o.components()) {
            const unsigned hooks = c->stepHooks();
            if (hooks & Component::kStartHook && !c->started_) toStart_.push_back(c.get());
            if (hooks & Component::kFixedUpdateHook) fixedUpdates.add(*c);
            if (hooks & Component::kUpdateHook) updates.add(*c);
        }
        return true;
    });
    stepListsVersion_ = placedVersion_;
}

void Scene::callEach(void (Component::*hook)()) {
    // The lists are walked as they stand: hooks that create or destroy objects change the tree,
    // which only marks them for making again at the next call; destroyed components stay in
    // memory until the flush.
    refreshStepLists();
    // Only a paused scene pays for asking up the hierarchy; otherwise the predicate is constantly
    // false.
    const auto held = [](const Component& c) { return c.object().pausedInHierarchy(); };
    const auto none = [](const Component&) { return false; };
    if (hook == &Component::fixedUpdate && paused_)
        lifecycle_.callEach<&Component::fixedUpdate>(toStart_, lifecycle_.fixedUpdates(), held);
    else if (hook == &Component::fixedUpdate)
        lifecycle_.callEach<&Component::fixedUpdate>(toStart_, lifecycle_.fixedUpdates(), none);
    else if (hook == &Component::update && paused_)
        lifecycle_.callEach<&Component::update>(toStart_, lifecycle_.updates(), held);
    else if (hook == &Component::update)
        lifecycle_.callEach<&Component::update>(toStart_, lifecycle_.updates(), none);
    else
        lifecycle_.callEach(toStart_, std::vector<Component*>(componentsInOrder()), hook);
    // Components that were not started in this pass stay listed for a later one.
    std::erase_if(toStart_, [](const Component* c) { return c->started_; });
}

void Scene::runDelayedDestruction(double now) {
    // Due objects are collected first and destroyed after the sweep: an end hook may schedule
    // another delayed destruction, which would grow delayed_ while it is being erased from.
    std::vector<Ref<SceneObject>> due;
    std::erase_if(delayed_, [&](const DelayedDestroy& d) {
        if (!d.object) return true;
        // The small tolerance absorbs rounding in summed frame times: an entry due at 12.5 already
        // goes at 12.4999999995.
        if (d.due > now + 1e-9) return false;
        due.push_back(d.object);
        return true;
    });
    // Each handle is tested again, because destroying an earlier entry may have ended this one,
    // for example as its child.
    for (const Ref<SceneObject>& o : due)
        if (o) destroy(o.get());
}

void Scene::postponePausedDestruction(double dt) {
    // An entry due at 12.5 moves to 12.52 after a paused frame of 0.02 seconds, so its remaining
    // wait stays the same as the clock advances.
    for (DelayedDestroy& d : delayed_)
        if (d.object && d.object->pausedInHierarchy()) d.due += dt;
}

void Scene::dropEndedFromStepLists() {
    std::erase_if(toStart_, [](const Component* c) { return !c->alive(); });
    lifecycle_.fixedUpdates().dropEnded();
    lifecycle_.updates().dropEnded();
}

void Scene::flushDestroyed() {
    // Freeing may run destructors that destroy more; loop until nothing is left.
    while (!graveyard_.empty() || !removedComponents_.empty()) {
        // This must come before the freeing below, since it reads alive() through the listed
        // pointers.
        dropEndedFromStepLists();
        // Moving both lists into locals lets destructors add to the emptied members while the old
        // contents are freed at the end of this turn; the loop condition then picks up the
        // additions.
        auto objects = std::move(graveyard_);
        auto components = std::move(removedComponents_);
        graveyard_.clear();
        removedComponents_.clear();
    }
}

void Scene::clearForReload() {
    std::erase_if(kept_, [](const Ref<SceneObject>& k) { return !k; });
    // The roots to go are listed first because destroy() erases from roots_. If an end hook
    // destroys another listed root, its pointer stays valid until the flush and the second
    // destroy() returns early.
    std::vector<SceneObject*> doomed;
    for (const auto& root : roots_)
        if (!isKept(root.get())) doomed.push_back(root.get());
    for (SceneObject* o : doomed) destroy(o);
    // Pending delays are dropped for kept objects as well.
    delayed_.clear();
    paused_ = false;
}

}  // namespace eng
