/*
 * Holds a body's type, mass and velocity in fields and passes changes on to the Box2D body while
 * one exists. Without a handle the setters only store, and PhysicsSystem starts the body from the
 * stored values when it enters the world. Changes to a live body go through PhysicsSystem, not
 * straight to the b2Body, so that its journal records them too.
 */
#include "engine/physics/Body.h"

#include <box2d/box2d.h>

#include "engine/assets/ClassRegistry.h"
#include "engine/core/Clock.h"
#include "engine/physics/PhysicsSystem.h"

namespace eng {

template <>
struct FieldCodec<BodyType> {
    static constexpr bool settable = false;
    // Only these exact lowercase names match; anything else fails before `f` is written.
    static Result<void> load(BodyType& f, const nlohmann::json& v, LoadContext&) {
        const std::string name = v.is_string() ? v.get<std::string>() : "";
        if (name == "dynamic")
            f = BodyType::Dynamic;
        else if (name == "static")
            f = BodyType::Static;
        else if (name == "kinematic")
            f = BodyType::Kinematic;
        else
            return Failure{"expected \"dynamic\", \"static\" or \"kinematic\", found " +
                           (v.is_string() ? "\"" + name + "\"" : jsonTypeName(v))};
        return {};
    }
    static nlohmann::json read(BodyType f) {
        switch (f) {
            case BodyType::Static:
                return "static";
            case BodyType::Kinematic:
                return "kinematic";
            case BodyType::Dynamic:
                break;
        }
        return "dynamic";
    }
};

void Body::registerClass(ClassRegistry& registry) {
    // "type" names the component's class in scene files, so the body's type goes by another key.
    registry.add<Body>("Body").field("bodyType", &Body::type_).field("mass", &Body::mass_);
}

void Body::setType(BodyType type) {
    type_ = type;
    if (!anchor_.handle) return;
    world_->setType(*anchor_.handle, type);
    // Box2D's SetType recomputes the mass from the fixtures, whose density is 0 here, so the
    // stored mass has to be put back.
    applyMass();
}

void Body::setMass(float mass) {
    mass_ = mass;
    applyMass();
}

void Body::applyMass() const {
    // A static or kinematic body just keeps the number in `mass_`; setType() applies it if the
    // body turns dynamic.
    if (!anchor_.handle || type_ != BodyType::Dynamic) return;
    // Box2D takes a mass that is not positive as 1.
    const b2MassData data{mass_, b2Vec2(0, 0), 0};
    world_->setMass(*anchor_.handle, data);
}

Vec2 Body::velocity() const {
    if (!anchor_.handle) return velocity_;
    const b2Vec2 v = anchor_.handle->GetLinearVelocity();
    return {v.x, v.y};
}

void Body::setVelocity(Vec2 velocity) {
    velocity_ = velocity;
    if (!anchor_.handle) return;
    world_->setVelocity(*anchor_.handle, velocity);
}

void Body::onEnable() {
    // The step count delays the entry: a body queued at step 10 is passed over by enterPending(10)
    // and enters at 11.
    if (auto* physics = system<PhysicsSystem>()) physics->bodyEnabled(*this, services().clock.fixedSteps);
}

void Body::onDisable() {
    if (auto* physics = system<PhysicsSystem>()) physics->bodyDisabled(*this, services().clock.fixedSteps);
}

}  // namespace eng
