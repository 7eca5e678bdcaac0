#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"

namespace eng {

Vec3 Transform::position() const {
    const SceneObject* parent = owner_.parent();
    if (!parent) return position_;
    const Vec3 origin = parent->transform().position();
    const Vec3 scale = parent->transform().lossyScale();
    return {origin.x + position_.x * scale.x, origin.y + position_.y * scale.y,
            origin.z + position_.z * scale.z};
}

void Transform::setPosition(Vec3 world) {
    const SceneObject* parent = owner_.parent();
    if (!parent) {
        setLocalPosition(world);
        return;
    }
    const Vec3 origin = parent->transform().position();
    const Vec3 scale = parent->transform().lossyScale();
    auto inverse = [](float v, float o, float s) { return s == 0 ? 0.0f : (v - o) / s; };
    setLocalPosition({inverse(world.x, origin.x, scale.x), inverse(world.y, origin.y, scale.y),
                      inverse(world.z, origin.z, scale.z)});
}

Vec3 Transform::lossyScale() const {
    const SceneObject* parent = owner_.parent();
    if (!parent) return scale_;
    const Vec3 p = parent->transform().lossyScale();
    return {p.x * scale_.x, p.y * scale_.y, p.z * scale_.z};
}

Rect Transform::worldRect() const {
    const Vec3 centre = position();
    const Vec3 scale = lossyScale();
    return {centre.x, centre.y, size_.x * scale.x, size_.y * scale.y};
}

}  // namespace eng
