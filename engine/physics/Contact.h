#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace eng {

class Collider;

// A solid contact as one of its two objects sees it.
struct Contact {
    Ref<SceneObject> other;
    Collider* otherCollider = nullptr;
    Collider* thisCollider = nullptr;
};

}  // namespace eng
