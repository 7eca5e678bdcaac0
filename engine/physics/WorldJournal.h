#pragma once

#include <box2d/box2d.h>

namespace eng {

// Told of every change the engine makes to its Box2D world, in the order made, so that a bare
// Box2D world can replay them: the benchmarks hold the engine against that replay.
class WorldJournal {
public:
    virtual void bodyCreated(const b2Body& body, const b2BodyDef& def) = 0;
    virtual void bodyDestroyed(const b2Body& body) = 0;
    virtual void fixtureCreated(const b2Fixture& fixture, const b2FixtureDef& def) = 0;
    virtual void fixtureDestroyed(const b2Fixture& fixture) = 0;
    // The shape of a fixture changed in place (a box resized).
    virtual void shapeChanged(const b2Fixture& fixture) = 0;
    virtual void typeSet(const b2Body& body, b2BodyType type) = 0;
    virtual void massSet(const b2Body& body, const b2MassData& mass) = 0;
    virtual void velocitySet(const b2Body& body, b2Vec2 velocity) = 0;
    virtual void transformSet(const b2Body& body, b2Vec2 position) = 0;
    virtual void stepped(float dt, int velocityIterations, int positionIterations) = 0;

protected:
    ~WorldJournal() = default;
};

}  // namespace eng
