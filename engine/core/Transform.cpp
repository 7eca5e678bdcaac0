/*
 * Composes world position and scale through the parents on demand. A write only marks the object
 * and what lies below it stale; the next read climbs to the nearest ancestor with fresh values and
 * fills in each level on the way back.
 */
#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"

namespace eng {

// One level at a time from the root down, as the values have always been composed.
void Transform::compose() const {
    const SceneObject* parent = owner_.parent();
    if (!parent) {
        worldPosition_ = position_;
        worldScale_ = scale_;
    } else {
        // This object is about to turn fresh. Were the parent's flag left set, its next move would
        // stop there and this object would keep outdated world values.
        parent->transform().childrenStale_ = false;
        const Vec3 origin = parent->transform().position();
        const Vec3 scale = parent->transform().lossyScale();
        worldPosition_ = {origin.x + position_.x * scale.x, origin.y + position_.y * scale.y,
                          origin.z + position_.z * scale.z};
        worldScale_ = {scale.x * scale_.x, scale.y * scale_.y, scale.z * scale_.z};
    }
    stale_ = false;
}

void Transform::worldChanged() {
    if (stale_) return;  // everything below is stale already
    stale_ = true;
    ++changes_;
    countEdit();
    if (childrenStale_) return;
    for (const auto& child : owner_.children()) child->transform().worldChanged();
    childrenStale_ = true;
}

void Transform::setPosition(Vec3 world) {
    const SceneObject* parent = owner_.parent();
    if (!parent) {
        setLocalPosition(world);
        return;
    }
    const Vec3 origin = parent->transform().position();
    const Vec3 scale = parent->transform().lossyScale();
    // Undoes compose for one axis: with the parent at 10 and scale 2, world 16 gives local 3. A
    // zero scale has no inverse, so the local value becomes 0.
    auto inverse = [](float v, float o, float s) { return s == 0 ? 0.0f : (v - o) / s; };
    setLocalPosition({inverse(world.x, origin.x, scale.x), inverse(world.y, origin.y, scale.y),
                      inverse(world.z, origin.z, scale.z)});
}

Rect Transform::worldRect() const {
    const Vec3 centre = position();
    const Vec3 scale = lossyScale();
    return {centre.x, centre.y, size_.x * scale.x, size_.y * scale.y};
}

}  // namespace eng
