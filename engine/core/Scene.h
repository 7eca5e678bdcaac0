#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Lifecycle.h"
#include "engine/core/Result.h"
#include "engine/core/SceneHost.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"

namespace eng {

// Owns every object of the loaded scene and answers the look-ups. Destroyed objects leave the tree
// and every look-up at once and are freed at the end of the current phase.
class Scene {
public:
    Scene(SceneHost& host, const Services& services)
        : host_(host), services_(services), lifecycle_(services.scheduler) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const Services& services() const { return services_; }
    SceneHost& host() const { return host_; }

    // A new, empty, active object (a root when parent is nullptr).
    SceneObject* createObject(const std::string& name, SceneObject* parent = nullptr);
    // A copy of the template at `path` (under Assets/Resources, without ".json"), named as the
    // template followed by "(copy)". nullptr, with a log line, when the template cannot be used.
    SceneObject* instantiate(const std::string& path, SceneObject* parent = nullptr);

    void destroy(SceneObject* object);
    void destroy(SceneObject* object, double seconds);
    void destroy(Component* component);
    void keepAcrossReloads(SceneObject* object);
    // Loads the scene file again at the end of the frame; only kept objects carry over.
    void reloadScene();
    bool isKept(const SceneObject* object) const;

    // Active objects only, in tree order.
    SceneObject* findByName(const std::string& name) const;
    SceneObject* findWithTag(const std::string& tag) const;
    std::vector<SceneObject*> findAllWithTag(const std::string& tag) const;
    // Game code looks its directors up at every step: the answer is kept until the tree, an
    // object's activity or a component's life changes.
    template <class T>
    T* findObjectOfType() const {
        KeptLookUp& kept = keptLookUp(typeid(T));
        if (kept.version == lookUpVersion_) return static_cast<T*>(kept.found);
        T* found = nullptr;
        for (const auto& root : roots_)
            if ((found = firstActiveOfType<T>(*root))) break;
        kept.found = found;
        kept.version = lookUpVersion_;
        return found;
    }
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> found;
        walkAll([&](SceneObject& o) {
            if (!includeInactive && !o.activeInHierarchy()) return false;
            for (const auto& c : o.components())
                if (auto* t = typeCast<T>(c.get()); t && c->alive()) found.push_back(t);
            return true;
        });
        return found;
    }
    // The first component of type T on an object kept across reloads: what survives them, for
    // this runtime alone.
    template <class T>
    T* findKeptOfType() const {
        for (const auto& kept : kept_)
            if (kept)
                for (const auto& c : kept->components())
                    if (auto* t = typeCast<T>(c.get()); t && c->alive()) return t;
        return nullptr;
    }

    // The scene file's settings (web addresses and the like): text by key, or why there is none.
    Result<std::string> setting(const std::string& key) const;
    void setSettings(std::map<std::string, std::string> settings) { settings_ = std::move(settings); }
    // The component of the registered class `className` that a call by name goes to: the first
    // active and enabled one in tree order, else the first not destroyed; nullptr if none. The
    // one look-up for buttons, the driver, tests and game code.
    Component* findComponentOfClass(const std::string& className) const;
    template <class T>
    T* findComponentOfClass() const {
        return static_cast<T*>(
            findComponentWhere([](const Component& c) { return typeCast<const T>(&c) != nullptr; }));
    }

    // Any object, active or not, by the path that SceneObject::path() gives.
    SceneObject* find(const std::string& path) const;
    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    // Depth first in tree order; the visitor returns false to skip an object's children.
    void visit(const std::function<bool(SceneObject&)>& visitor) const;
    // Depth first in tree order through the active objects only, for walks that run often (a
    // state digest): no std::function call per object.
    template <class Visitor>
    void visitActive(Visitor visitor) const {
        walkActive([&](SceneObject& o) {
            visitor(o);
            return false;
        });
    }

    // Every live component in tree order (the order of the per-step calls).
    const std::vector<Component*>& componentsInOrder();

    // While the scene is paused, what is pausable stands still: its components get no fixedUpdate
    // or update, their scheduled calls and routines and its delayed destruction wait as long as the
    // pause lasts, and the physics world does not step. Everything else runs on. A reload unpauses.
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }

private:
    // What visit() does, without a std::function call per object: for the engine's own walks.
    template <class Visitor>
    static void walkAll(SceneObject& o, Visitor& visitor) {
        if (!visitor(o)) return;
        for (size_t i = 0; i < o.childCount(); ++i) walkAll(*o.child(i), visitor);
    }
    template <class Visitor>
    void walkAll(Visitor visitor) const {
        for (size_t i = 0; i < roots_.size(); ++i) walkAll(*roots_[i], visitor);
    }
    // Depth first in tree order through active objects only; `visitor` returns true to stop. Below
    // an active parent an object's own flag says whether it is active, so no walk up is needed.
    template <class Visitor>
    static bool walkActive(const SceneObject& o, Visitor& visitor) {
        if (!o.activeSelf()) return false;
        if (visitor(const_cast<SceneObject&>(o))) return true;
        for (const auto& child : o.children())
            if (walkActive(*child, visitor)) return true;
        return false;
    }
    template <class Visitor>
    void walkActive(Visitor visitor) const {
        for (const auto& root : roots_)
            if (walkActive(*root, visitor)) return;
    }

    // Stops at the first one: game code looks its directors up at every step.
    template <class T>
    static T* firstActiveOfType(const SceneObject& o) {
        if (!o.activeSelf()) return nullptr;  // below an active parent, active in the hierarchy
        if (T* found = o.getComponent<T>()) return found;
        for (const auto& child : o.children())
            if (T* found = firstActiveOfType<T>(*child)) return found;
        return nullptr;
    }

    // The engine's side, as b2Body keeps its own: the loader, the runtime, objects and components
    // reach these as friends.
    // Starts the live components not started yet, then calls `hook` on every live one, in tree
    // order (the per-step calls: fixedUpdate, update).
    void callEach(void (Component::*hook)());
    // The per-step lists, in tree order, made again after the tree changed.
    void refreshStepLists();
    // Objects built by a loader are put together without lifecycle calls, then woken as a whole.
    void beginConstruction() { ++constructing_; }
    void endConstruction() { --constructing_; }
    bool constructing() const { return constructing_ > 0; }
    void addRoot(std::unique_ptr<SceneObject> object);
    void wake(SceneObject& object);

    // Told by objects and components of every change to the tree and to activity.
    void componentAdded(Component& component);
    void activationChanged(SceneObject& object);
    void enabledChanged(Component& component);
    void restingChanged(Component& component) { lifecycle_.followResting(component); }
    void structureChanged() {
        ++version_;
        ++lookUpVersion_;
    }
    // An object or component took a place in the tree. Leaving it needs no new per-step lists: the
    // ones that left are dropped from them before they are freed.
    void placed() {
        structureChanged();
        ++placedVersion_;
    }
    void dropEndedFromStepLists();
    // An object's own active flag changed (during construction as well).
    void activeFlagChanged() { ++lookUpVersion_; }
    std::unique_ptr<SceneObject> takeRoot(SceneObject* object);
    void insertRoot(std::unique_ptr<SceneObject> object, size_t index);
    void runDelayedDestruction(double now);
    // A paused frame of `dt` seconds: the delayed destruction of paused objects waits that long more.
    void postponePausedDestruction(double dt);
    void flushDestroyed();
    // Destroys every object not kept across reloads.
    void clearForReload();

    SceneObject* findFirstActive(const std::function<bool(const SceneObject&)>& match) const;
    // Told by every object made for this scene of its name, as long as it has it.
    void nameTaken(SceneObject& object);
    void nameDropped(const SceneObject& object);
    // Under one of the roots (not a loader's object still being built, nor a destroyed one).
    bool inTree(const SceneObject& object) const;
    Component* findComponentWhere(const std::function<bool(const Component&)>& match) const;

    struct DelayedDestroy {
        Ref<SceneObject> object;
        double due;
    };
    struct KeptLookUp {
        const std::type_info* type;
        void* found = nullptr;
        unsigned long long version = 0;
    };
    KeptLookUp& keptLookUp(const std::type_info& type) const;

    SceneHost& host_;
    Services services_;
    Lifecycle lifecycle_;
    // Every object made for the scene by name, so that a look-up of a name only one object has
    // walks no tree: a match's bulls stand before the labels a bull looks up as it arrives. Before
    // the objects, which leave it as they are freed.
    std::unordered_map<std::string, std::vector<SceneObject*>> named_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<std::unique_ptr<SceneObject>> graveyard_;
    std::vector<std::unique_ptr<Component>> removedComponents_;
    std::vector<Ref<SceneObject>> kept_;
    std::map<std::string, std::string> settings_;
    std::vector<DelayedDestroy> delayed_;
    std::vector<Component*> order_;
    // Only the components whose class overrides a hook are called on it (the lifecycle keeps the
    // lists of fixedUpdate and update); the ones to start leave their list once started.
    std::vector<Component*> toStart_;
    unsigned long long version_ = 1, orderVersion_ = 0;
    unsigned long long placedVersion_ = 1, stepListsVersion_ = 0;
    // Every change a look-up by type depends on; a kept answer of an older version is stale.
    unsigned long long lookUpVersion_ = 1;
    mutable std::vector<KeptLookUp> keptLookUps_;
    int constructing_ = 0;
    bool paused_ = false;

    friend class Component;
    friend class Runtime;
    friend class SceneLoader;
    friend class SceneObject;
};

}  // namespace eng
