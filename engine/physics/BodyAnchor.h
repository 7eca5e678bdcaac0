#pragma once

#include "engine/core/Math.h"

class b2Body;

namespace eng {

class Body;
class SceneObject;

// What ties a Box2D body to the object it follows. `synced` is the world position last exchanged
// with the transform, so that a move by game code shows as a difference and becomes a teleport.
// `syncedChanges` is the transform's count of world changes at that exchange: while it stands,
// neither the position nor the scale of the shapes can have changed. `reshape` is set when a
// shape's own size or offset is edited.
struct BodyAnchor {
    SceneObject* object = nullptr;
    b2Body* handle = nullptr;
    Body* owner = nullptr;  // nullptr for the static body of a collider without a Body
    Vec3 synced;
    unsigned long long syncedChanges = 0;
    bool reshape = false;
};

}  // namespace eng
