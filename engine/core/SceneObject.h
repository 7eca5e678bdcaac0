#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace eng {

class Scene;

// A node of the scene tree: name, tag, own active flag, transform, components and ordered children.
// The scene owns roots, each object owns its children.
class SceneObject {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    // A pausable object and everything below it stand still while the scene is paused (a match's
    // bulls and spawners); the others run on (the pause screen, the music, the menus).
    bool pausable() const { return pausable_; }
    void setPausable(bool pausable) { pausable_ = pausable; }
    // The scene is paused and this object or one above it is pausable.
    bool pausedInHierarchy() const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    SceneObject* parent() const { return parent_; }
    size_t childCount() const { return children_.size(); }
    // nullptr when there is no child at that position.
    SceneObject* child(size_t index) const;
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    size_t siblingIndex() const;
    // Moves this object under another (nullptr: to the roots), keeping its local or its world position.
    void setParent(SceneObject* parent, bool keepWorldPosition = true);
    bool isDescendantOf(const SceneObject* ancestor) const;
    // Walks child positions down from this object (`descendant({1, 2, 0})`); nullptr as soon as one
    // is missing.
    SceneObject* descendant(std::initializer_list<size_t> childPositions) const;
    // The object `levels` parents up; nullptr above the root.
    SceneObject* ancestor(int levels) const;

    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        component->stepHooks_ = Component::stepHooksOf<T>();
        return static_cast<T*>(addComponent(std::move(component)));
    }
    Component* addComponent(std::unique_ptr<Component> component);
    void removeComponent(Component* component);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto* t = typeCast<T>(c.get()); t && c->alive()) return t;
        return nullptr;
    }
    template <class T>
    Ref<T> getRef() const {
        T* t = getComponent<T>();
        return t ? t->template ref<T>() : Ref<T>();
    }
    // Depth first, this object first; inactive objects are skipped unless asked for.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (const auto& c : children_)
            if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }

    // The first component on this object of the registered class `className` not destroyed.
    Component* componentOfClass(const std::string& className) const;

    Scene& scene() const { return scene_; }
    Ref<SceneObject> ref() const { return Ref<SceneObject>(const_cast<SceneObject*>(this), life_); }
    bool alive() const { return !destroyed_; }

    // Object names from the root joined by "/", with "#i" where sibling names repeat.
    std::string path() const;

private:
    friend class Scene;
    friend class Lifecycle;
    friend class SceneLoader;

    std::unique_ptr<SceneObject> detachChild(SceneObject* child);
    void attachChild(std::unique_ptr<SceneObject> child, size_t index);
    void markDestroyed();

    Scene& scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool active_ = true;
    bool pausable_ = false;
    bool dying_ = false;      // its end hooks are running
    bool destroyed_ = false;  // what the handles' token says, read here without reaching it
    Transform transform_;
    SceneObject* parent_ = nullptr;
    size_t nameSlot_ = 0;  // its place among the scene's objects of its name
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Life life_ = std::make_shared<LifeToken>();
};

// Possibly empty handles and pointers, as game code holds them: an empty one does nothing and reads
// as hidden or absent.
inline void setActive(const Ref<SceneObject>& object, bool active) {
    if (object) object->setActive(active);
}
inline bool isShown(const Ref<SceneObject>& object) { return object && object->activeInHierarchy(); }
template <class T>
Ref<T> componentRef(const SceneObject* object) {
    return object ? object->getRef<T>() : Ref<T>();
}
template <class T>
T* componentOn(const SceneObject* object) {
    return object ? object->getComponent<T>() : nullptr;
}

// Resolves a path of names ("#i" for child i) starting at one of `roots`; nullptr if it leads nowhere.
SceneObject* findByPath(const std::vector<std::unique_ptr<SceneObject>>& roots, const std::string& path);

}  // namespace eng
