#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ClassRegistry.h"
#include "engine/core/SceneObject.h"

namespace eng {

namespace {

// Box2D cannot collide a box without area; a flat or empty box keeps this much.
constexpr float kMinHalfSize = 0.0005f;

float halfOf(float size, float scale) { return std::max(std::fabs(size * scale) / 2, kMinHalfSize); }

}  // namespace

void BoxCollider::registerClass(ClassRegistry& registry) {
    registry.add<BoxCollider>("BoxCollider")
        .field("size", &BoxCollider::size_)
        .field("offset", &BoxCollider::offset_)
        .field("isTrigger", static_cast<bool BoxCollider::*>(&BoxCollider::isTrigger_));
}

ColliderBox BoxCollider::worldBox() const {
    const Vec3 scale = object().transform().lossyScale();
    return {{offset_.x * scale.x, offset_.y * scale.y}, {halfOf(size_.x, scale.x), halfOf(size_.y, scale.y)}};
}

}  // namespace eng
