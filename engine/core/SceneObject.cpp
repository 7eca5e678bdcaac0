/*
 * Keeps one node of an owning tree consistent while it is renamed, switched, moved or given
 * components, telling the scene as it goes. Parents own their children through unique_ptr and
 * children point back with a raw parent_, so a move is a detach followed by an attach that keeps
 * both sides in step. Whether an object is active or paused in the tree is not stored but worked
 * out by walking up parent_. The functions at the end turn a text path back into an object.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/Scene.h"

namespace eng {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(*this) {
    scene_.nameTaken(*this);
}

// The token goes dead before any member is torn down, so handles sharing it already read as empty.
// Components are then destroyed before children, in reverse order of declaration.
SceneObject::~SceneObject() {
    life_->alive = false;
    scene_.nameDropped(*this);
}

void SceneObject::setName(std::string name) {
    // Dropped while name_ still holds the old name, and taken again only once the new one is in
    // place.
    scene_.nameDropped(*this);
    name_ = std::move(name);
    scene_.nameTaken(*this);
}

bool SceneObject::activeInHierarchy() const {
    for (const SceneObject* o = this; o; o = o->parent_)
        if (!o->active_) return false;
    return alive();
}

bool SceneObject::pausedInHierarchy() const {
    if (!scene_.paused()) return false;
    for (const SceneObject* o = this; o; o = o->parent_)
        if (o->pausable_) return true;
    return false;
}

void SceneObject::setActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    scene_.activeFlagChanged();
    if (!scene_.constructing()) scene_.activationChanged(*this);
}

SceneObject* SceneObject::child(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

size_t SceneObject::siblingIndex() const {
    const auto& siblings = parent_ ? parent_->children_ : scene_.roots();
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == this) return i;
    return 0;
}

SceneObject* SceneObject::descendant(std::initializer_list<size_t> childPositions) const {
    const SceneObject* found = this;
    for (const size_t index : childPositions) {
        found = found->child(index);
        if (!found) return nullptr;
    }
    return const_cast<SceneObject*>(found);
}

SceneObject* SceneObject::ancestor(int levels) const {
    const SceneObject* found = this;
    for (int i = 0; i < levels && found; ++i) found = found->parent_;
    return const_cast<SceneObject*>(found);
}

bool SceneObject::isDescendantOf(const SceneObject* ancestor) const {
    for (const SceneObject* o = parent_; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPosition) {
    // Moving an object below itself would leave a ring of owners cut off from the roots. The
    // current parent is turned away too, so this call does not reorder siblings.
    if (parent == parent_ || parent == this || (parent && parent->isDescendantOf(this))) return;
    // World position and active state are both read before the detach, because they depend on the
    // old chain of parents.
    const Vec3 world = transform_.position();
    const bool wasActive = activeInHierarchy();
    std::unique_ptr<SceneObject> self = parent_ ? parent_->detachChild(this) : scene_.takeRoot(this);
    if (!self) return;
    if (parent)
        parent->attachChild(std::move(self), parent->children_.size());
    else
        scene_.insertRoot(std::move(self), scene_.roots().size());
    if (keepWorldPosition) transform_.setPosition(world);
    // The object's own flag is the same, but leaving an inactive parent for an active one changes
    // the outcome.
    if (wasActive != activeInHierarchy() && !scene_.constructing()) scene_.activationChanged(*this);
}

std::unique_ptr<SceneObject> SceneObject::detachChild(SceneObject* child) {
    auto it =
        std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    // Ownership is moved out before the erase, which would otherwise destroy the child. The caller
    // must keep the result: dropping it deletes the whole subtree.
    std::unique_ptr<SceneObject> owned = std::move(*it);
    children_.erase(it);
    owned->parent_ = nullptr;
    owned->transform().worldChanged();
    scene_.structureChanged();
    return owned;
}

void SceneObject::attachChild(std::unique_ptr<SceneObject> child, size_t index) {
    child->parent_ = this;
    child->transform().worldChanged();
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<long>(index), std::move(child));
    scene_.placed();
}

Component* SceneObject::addComponent(std::unique_ptr<Component> component) {
    Component* added = component.get();
    added->object_ = this;
    added->services_ = &scene_.services();
    // Every component knows its class description, whether a file or code made it.
    if (!added->info_) added->info_ = scene_.host().describe(*added);
    components_.push_back(std::move(component));
    scene_.componentAdded(*added);
    return added;
}

Component* SceneObject::componentOfClass(const std::string& className) const {
    for (const auto& c : components_)
        if (c->alive() && c->isOfClass(className)) return c.get();
    return nullptr;
}

void SceneObject::removeComponent(Component* component) { scene_.destroy(component); }

// Ends the object for alive() and for its handles together, yet neither frees it nor takes it out
// of its parent's list.
void SceneObject::markDestroyed() {
    destroyed_ = true;
    life_->alive = false;
}

std::string SceneObject::path() const {
    const auto& siblings = parent_ ? parent_->children_ : scene_.roots();
    // The count includes this object, so 1 means the name is unique. The second of just two
    // children, both named "Bull", under a single root "Level" gives "Level/#1".
    const long sameName =
        std::count_if(siblings.begin(), siblings.end(), [&](const auto& s) { return s->name_ == name_; });
    const std::string segment = sameName == 1 ? name_ : "#" + std::to_string(siblingIndex());
    return parent_ ? parent_->path() + "/" + segment : segment;
}

namespace {

bool parseIndex(const std::string& segment, size_t& index) {
    if (segment.size() < 2 || segment[0] != '#') return false;
    if (!std::all_of(segment.begin() + 1, segment.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    index = std::strtoul(segment.c_str() + 1, nullptr, 10);
    return true;
}

SceneObject* findSegment(const std::vector<std::unique_ptr<SceneObject>>& level, const std::string& segment) {
    size_t index = 0;
    if (parseIndex(segment, index)) return index < level.size() ? level[index].get() : nullptr;
    for (const auto& o : level)
        if (o->name() == segment) return o.get();
    return nullptr;
}

}  // namespace

SceneObject* findByPath(const std::vector<std::unique_ptr<SceneObject>>& roots, const std::string& path) {
    if (path.empty()) return nullptr;
    const std::vector<std::unique_ptr<SceneObject>>* level = &roots;
    SceneObject* current = nullptr;
    size_t begin = 0;
    while (begin <= path.size()) {
        // Without a further slash, find returns npos and min cuts the segment at the end of the
        // path. For "A/B", end is 1 and then 3, so begin reaches 4 and the loop stops.
        const size_t end = std::min(path.find('/', begin), path.size());
        current = findSegment(*level, path.substr(begin, end - begin));
        if (!current) return nullptr;
        level = &current->children();
        begin = end + 1;
    }
    return current;
}

}  // namespace eng
