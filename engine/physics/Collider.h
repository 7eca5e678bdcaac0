#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/BodyAnchor.h"

class b2Fixture;

namespace eng {

class Body;
class PhysicsSystem;

// A box in the body's frame, in world units.
struct ColliderBox {
    Vec2 centre;
    Vec2 halfSize;
    bool operator==(const ColliderBox& o) const {
        return centre.x == o.centre.x && centre.y == o.centre.y && halfSize.x == o.halfSize.x &&
               halfSize.y == o.halfSize.y;
    }
};

// A shape that takes part in contacts (solid) or in overlaps (trigger). It rides on the Body of its
// object; without one it stands as a static shape that follows the object's transform.
class Collider : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    // The shape as it is to be in the world now (the object's scale applied).
    virtual ColliderBox worldBox() const = 0;

    // True while the shape is in the physics world.
    bool inWorld() const { return serial_ != 0; }
    // Changes every time the collider enters the world; 0 while it is out.
    unsigned worldSerial() const { return serial_; }

    void onEnable() override;
    void onDisable() override;

protected:
    // A subclass tells of every change to what worldBox() depends on besides the transform.
    void shapeEdited();

    bool isTrigger_ = false;

private:
    friend class PhysicsSystem;

    b2Fixture* fixture_ = nullptr;
    // Used only while the collider has no Body to ride on.
    BodyAnchor ownAnchor_;
    ColliderBox builtBox_;
    // Names one stay in the world, so that events recorded for an earlier stay are told apart.
    unsigned serial_ = 0;
};

}  // namespace eng
