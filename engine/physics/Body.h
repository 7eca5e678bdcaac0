#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/BodyAnchor.h"

namespace eng {

class ClassRegistry;
class PhysicsSystem;

enum class BodyType { Dynamic, Static, Kinematic };

// A rigid body in the physics world: fixed rotation, no gravity. It follows its object's world
// position; moving the object by its transform moves the body.
class Body : public Component {
public:
    static void registerClass(ClassRegistry& registry);

    BodyType type() const { return type_; }
    void setType(BodyType type);
    float mass() const { return mass_; }
    void setMass(float mass);
    // World units per second.
    Vec2 velocity() const;
    void setVelocity(Vec2 velocity);

    // True while the body is in the physics world.
    bool inWorld() const { return anchor_.handle != nullptr; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsSystem;

    void applyMass() const;

    BodyType type_ = BodyType::Dynamic;
    float mass_ = 1;
    // Kept while the body is out of the world, and handed to it when it enters.
    Vec2 velocity_;
    BodyAnchor anchor_;
    PhysicsSystem* world_ = nullptr;  // while in the world: the one whose b2Body it has
};

}  // namespace eng
