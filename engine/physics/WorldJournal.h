#pragma once

#include <box2d/box2d.h>

namespace eng {

// Told of every change the engine makes to its Box2D world, in the order made, so that a bare
// Box2D world can replay them: the benchmarks hold the engine against that replay. This base
// writes nothing down; it is the journal of a world that wants none.
class WorldJournal {
public:
    virtual ~WorldJournal() = default;

    virtual void bodyCreated(const b2Body&, const b2BodyDef&) {}
    virtual void bodyDestroyed(const b2Body&) {}
    virtual void fixtureCreated(const b2Fixture&, const b2FixtureDef&) {}
    virtual void fixtureDestroyed(const b2Fixture&) {}
    // The shape of a fixture changed in place (a box resized).
    virtual void shapeChanged(const b2Fixture&) {}
    virtual void typeSet(const b2Body&, b2BodyType) {}
    virtual void massSet(const b2Body&, const b2MassData&) {}
    virtual void velocitySet(const b2Body&, b2Vec2) {}
    virtual void transformSet(const b2Body&, b2Vec2) {}
    virtual void stepped(float, int, int) {}
};

}  // namespace eng
