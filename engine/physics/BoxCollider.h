#pragma once

#include "engine/physics/Collider.h"

namespace eng {

class ClassRegistry;

// A box of `size` centred at `offset`, both in the object's local units.
class BoxCollider : public Collider {
public:
    static void registerClass(ClassRegistry& registry);

    Vec2 size() const { return size_; }
    Vec2 offset() const { return offset_; }
    // The world shape follows at the next physics step.
    void setSize(Vec2 size) {
        size_ = size;
        shapeEdited();
    }
    void setOffset(Vec2 offset) {
        offset_ = offset;
        shapeEdited();
    }

    ColliderBox worldBox() const override;

private:
    Vec2 size_{1, 1};
    Vec2 offset_;
};

}  // namespace eng
