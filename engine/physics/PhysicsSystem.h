#pragma once

#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/physics/Body.h"
#include "engine/physics/ContactRecorder.h"
#include "engine/physics/WorldJournal.h"

namespace eng {

class Collider;
class Component;

// The physics world on Box2D. Each fixed step, after the fixed updates: bodies that came to life
// enter the world, bodies whose objects moved are placed there, Box2D steps, the objects follow their
// bodies, then every new solid contact and every trigger overlap is reported to both objects.
//
// Triggers follow the usual engine semantics: onTriggerEnter in the step an overlap begins,
// onTriggerStay in every later step while it lasts. A collider that leaves the world (its object
// destroyed or deactivated) leaves every pair at once; a pair one of whose sides has left reports
// nothing more, to either side.
class PhysicsSystem : public System {
public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    PhysicsSystem();
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    void afterFixedUpdate(Scene& scene) override;
    // A scene load starts from a new world when no body outlives the old scene: Box2D's order of
    // contacts follows its history, and a match must play the same whatever came before it.
    void afterReload(Scene& scene) override;

    // Components that become live during fixed step `step` enter the world at the step after it.
    void bodyEnabled(Body& body, long long step);
    void bodyDisabled(Body& body, long long step);
    void colliderEnabled(Collider& collider, long long step);
    void colliderDisabled(Collider& collider);

    // Trigger pairs overlapping now.
    size_t overlapCount() const { return overlaps_.size(); }
    const b2World& world() const { return *world_; }

    static b2BodyType b2TypeOf(BodyType type);

    // Told of every change to this world from now on (a benchmark replays it); nullptr: none.
    void setJournal(WorldJournal* journal) { journal_ = journal ? journal : &unjournaled_; }

private:
    struct Pending {
        Ref<Component> component;
        long long step = 0;
    };
    struct Overlap {
        PairSide a, b;
        bool fresh = true;
    };

    void enterPending(long long step);
    void enterBody(Body& body);
    void enterCollider(Collider& collider);
    void attachFixture(Collider& collider, b2Body& host);
    void leaveWorld(Collider& collider);
    void requeueColliders(SceneObject& object, long long step);
    void dropStalePairs();

    void placeMovedBodies();
    bool refreshShapes(b2Body& body);
    void followBodies();

    void dispatch(const std::vector<ContactEvent>& events);
    void trackOverlap(const ContactEvent& event);
    void dispatchContact(const ContactEvent& event);
    void dispatchOverlaps();

    void makeWorld();

    // What a Body changes on its b2Body, so that the journal sees it.
    friend class Body;
    void setType(b2Body& body, BodyType type);
    void setMass(b2Body& body, const b2MassData& mass);
    void setVelocity(b2Body& body, Vec2 velocity);

    std::unique_ptr<b2World> world_;
    ContactRecorder recorder_;
    std::vector<Pending> pendingBodies_;
    std::vector<Pending> pendingColliders_;
    std::vector<Overlap> overlaps_;
    // Changes of every followed object's transform and shapes, and how many were exchanged.
    unsigned long long followedChanges_ = 0, placedChanges_ = 0;
    bool walkingOverlaps_ = false;
    unsigned nextSerial_ = 1;
    WorldJournal unjournaled_;
    WorldJournal* journal_ = &unjournaled_;
};

}  // namespace eng
