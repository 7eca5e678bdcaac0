#include "engine/physics/PhysicsSystem.h"

#include <box2d/b2_timer.h>

#include <algorithm>
#include <utility>

#include "engine/core/Clock.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"

// Box2D times every phase of a step, per island too, for a profile (b2World::GetProfile) that
// nothing here reads, each timing a read of the clock: about a tenth of a match's CPU time.
// Debian's libbox2d calls its timer through the PLT, so these definitions stand in for it in every
// program that has the physics, and so on both sides of every benchmark; the steps are untouched.
b2Timer::b2Timer() : m_start_sec(0), m_start_usec(0) {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0; }

namespace eng {

namespace {

BodyAnchor& anchorOf(b2Body* body) { return *reinterpret_cast<BodyAnchor*>(body->GetUserData().pointer); }

Collider& colliderOf(b2Fixture* fixture) {
    return *reinterpret_cast<Collider*>(fixture->GetUserData().pointer);
}

Body* liveBodyOf(const SceneObject& object) {
    for (const auto& c : object.components())
        if (auto* body = dynamic_cast<Body*>(c.get()); body && body->isActiveAndEnabled()) return body;
    return nullptr;
}

b2BodyDef bodyDef(b2BodyType type, Vec3 position, BodyAnchor& anchor) {
    b2BodyDef def;
    def.type = type;
    def.position.Set(position.x, position.y);
    def.fixedRotation = true;
    def.allowSleep = false;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&anchor);
    return def;
}

// The components of an object whose class has a hook, taken before any of them runs. Plain
// pointers: a component that a handler destroys stays in memory until the step is over.
class Targets {
public:
    Targets(const SceneObject& object, unsigned hook) {
        for (const auto& c : object.components())
            if (c->stepHooks() & hook) add(c.get());
    }
    size_t size() const { return count_; }
    Component& operator[](size_t i) const { return i < kInline ? *inline_[i] : *more_[i - kInline]; }

private:
    static constexpr size_t kInline = 8;
    void add(Component* c) {
        if (count_ < kInline)
            inline_[count_] = c;
        else
            more_.push_back(c);
        ++count_;
    }
    Component* inline_[kInline] = {};
    std::vector<Component*> more_;
    size_t count_ = 0;
};

// Calls `call` on every live component of `self`'s object whose class has `hook`, as long as both
// sides stay in the world.
template <class Call>
void deliver(const PairSide& self, const PairSide& other, unsigned hook, Call call) {
    if (!self.current() || !other.current()) return;
    const Targets targets(self.collider->object(), hook);
    for (size_t i = 0; i < targets.size(); ++i) {
        if (!self.current() || !other.current()) return;
        if (targets[i].isActiveAndEnabled()) call(targets[i]);
    }
}

}  // namespace

PhysicsSystem::PhysicsSystem() { makeWorld(); }

void PhysicsSystem::makeWorld() {
    world_ = std::make_unique<b2World>(b2Vec2(0, 0));
    world_->SetContactListener(&recorder_);
    world_->SetAllowSleeping(false);
}

void PhysicsSystem::afterReload(Scene&) {
    if (world_->GetBodyCount() != 0) return;
    makeWorld();
    overlaps_.clear();
}

// The world frees its bodies without calling back; the components are gone by now.
PhysicsSystem::~PhysicsSystem() = default;

b2BodyType PhysicsSystem::b2TypeOf(BodyType type) {
    switch (type) {
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

void PhysicsSystem::afterFixedUpdate(Scene& scene) {
    // The world belongs to what a pause stops.
    if (scene.paused()) return;
    enterPending(scene.services().clock.fixedSteps);
    placeMovedBodies();
    recorder_.startStep();
    world_->Step(static_cast<float>(Clock::kFixedStep), kVelocityIterations, kPositionIterations);
    journal_->stepped(static_cast<float>(Clock::kFixedStep), kVelocityIterations, kPositionIterations);
    const std::vector<ContactEvent> events = recorder_.finishStep();
    followBodies();
    dispatch(events);
}

void PhysicsSystem::bodyEnabled(Body& body, long long step) {
    pendingBodies_.push_back({body.ref<Component>(), step});
}

void PhysicsSystem::colliderEnabled(Collider& collider, long long step) {
    pendingColliders_.push_back({collider.ref<Component>(), step});
}

void PhysicsSystem::bodyDisabled(Body& body, long long step) {
    b2Body* handle = body.anchor_.handle;
    if (!handle) return;
    const b2Vec2 v = handle->GetLinearVelocity();
    body.velocity_ = {v.x, v.y};
    for (b2Fixture* f = handle->GetFixtureList(); f; f = f->GetNext()) {
        colliderOf(f).fixture_ = nullptr;
        colliderOf(f).serial_ = 0;
    }
    journal_->bodyDestroyed(*handle);
    world_->DestroyBody(handle);
    body.anchor_.handle = nullptr;
    dropStalePairs();
    // Colliders that stay live stand on their own from the next step.
    requeueColliders(body.object(), step);
}

void PhysicsSystem::colliderDisabled(Collider& collider) { leaveWorld(collider); }

void PhysicsSystem::setType(b2Body& body, BodyType type) {
    journal_->typeSet(body, b2TypeOf(type));
    body.SetType(b2TypeOf(type));
}

void PhysicsSystem::setMass(b2Body& body, const b2MassData& mass) {
    journal_->massSet(body, mass);
    body.SetMassData(&mass);
}

void PhysicsSystem::setVelocity(b2Body& body, Vec2 velocity) {
    journal_->velocitySet(body, b2Vec2(velocity.x, velocity.y));
    body.SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

void PhysicsSystem::enterPending(long long step) {
    auto takeDue = [step](std::vector<Pending>& list) {
        std::vector<Ref<Component>> due;
        std::erase_if(list, [&](const Pending& p) {
            if (!p.component) return true;
            if (p.step >= step) return false;
            due.push_back(p.component);
            return true;
        });
        return due;
    };
    for (const Ref<Component>& c : takeDue(pendingBodies_))
        if (c) enterBody(static_cast<Body&>(*c));
    for (const Ref<Component>& c : takeDue(pendingColliders_))
        if (c) enterCollider(static_cast<Collider&>(*c));
}

void PhysicsSystem::enterBody(Body& body) {
    if (body.inWorld() || !body.isActiveAndEnabled()) return;
    SceneObject& object = body.object();
    const Vec3 position = object.transform().position();
    b2BodyDef def = bodyDef(b2TypeOf(body.type_), position, body.anchor_);
    if (body.type_ != BodyType::Static) def.linearVelocity.Set(body.velocity_.x, body.velocity_.y);
    body.anchor_ = {&object, world_->CreateBody(&def), &body, position, object.transform().worldChanges()};
    body.world_ = this;
    object.transform().countChangesIn(&followedChanges_);
    journal_->bodyCreated(*body.anchor_.handle, def);
    for (const auto& c : object.components()) {
        auto* collider = dynamic_cast<Collider*>(c.get());
        if (!collider || !collider->isActiveAndEnabled()) continue;
        leaveWorld(*collider);
        attachFixture(*collider, *body.anchor_.handle);
    }
    body.applyMass();
}

void PhysicsSystem::enterCollider(Collider& collider) {
    if (collider.inWorld() || !collider.isActiveAndEnabled()) return;
    SceneObject& object = collider.object();
    if (Body* host = liveBodyOf(object)) {
        // A host still waiting to enter takes its colliders along when it does.
        if (!host->inWorld()) return;
        attachFixture(collider, *host->anchor_.handle);
        host->applyMass();
        return;
    }
    const Vec3 position = object.transform().position();
    const b2BodyDef def = bodyDef(b2_staticBody, position, collider.ownAnchor_);
    collider.ownAnchor_ = {&object, world_->CreateBody(&def), nullptr, position,
                           object.transform().worldChanges()};
    object.transform().countChangesIn(&followedChanges_);
    journal_->bodyCreated(*collider.ownAnchor_.handle, def);
    attachFixture(collider, *collider.ownAnchor_.handle);
}

void PhysicsSystem::attachFixture(Collider& collider, b2Body& host) {
    const ColliderBox box = collider.worldBox();
    b2PolygonShape shape;
    shape.SetAsBox(box.halfSize.x, box.halfSize.y, b2Vec2(box.centre.x, box.centre.y), 0);
    b2FixtureDef def;
    def.shape = &shape;
    def.density = 0;  // the Body sets the mass
    def.friction = 0;
    def.restitution = 0;
    def.isSensor = collider.isTrigger_;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&collider);
    collider.fixture_ = host.CreateFixture(&def);
    journal_->fixtureCreated(*collider.fixture_, def);
    collider.builtBox_ = box;
    collider.serial_ = nextSerial_++;
}

void PhysicsSystem::leaveWorld(Collider& collider) {
    if (!collider.fixture_) return;
    if (b2Body* own = collider.ownAnchor_.handle) {
        journal_->bodyDestroyed(*own);
        world_->DestroyBody(own);
        collider.ownAnchor_.handle = nullptr;
    } else {
        b2Body* host = collider.fixture_->GetBody();
        journal_->fixtureDestroyed(*collider.fixture_);
        host->DestroyFixture(collider.fixture_);
        if (Body* owner = anchorOf(host).owner) owner->applyMass();
    }
    collider.fixture_ = nullptr;
    collider.serial_ = 0;
    dropStalePairs();
}

void PhysicsSystem::requeueColliders(SceneObject& object, long long step) {
    for (const auto& c : object.components()) {
        auto* collider = dynamic_cast<Collider*>(c.get());
        if (collider && collider->isActiveAndEnabled() && !collider->inWorld())
            pendingColliders_.push_back({collider->ref<Component>(), step});
    }
}

void PhysicsSystem::dropStalePairs() {
    if (walkingOverlaps_) return;
    std::erase_if(overlaps_, [](const Overlap& o) { return !o.a.current() || !o.b.current(); });
}

// Only bodies whose object or shapes changed since the last exchange are looked at closely, and
// none at all while no followed object changed.
void PhysicsSystem::placeMovedBodies() {
    if (followedChanges_ == placedChanges_) return;
    placedChanges_ = followedChanges_;
    for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext()) {
        BodyAnchor& anchor = anchorOf(body);
        const Transform& transform = anchor.object->transform();
        if (transform.worldChanges() == anchor.syncedChanges && !anchor.reshape) continue;
        const Vec3 position = transform.position();
        const bool moved = position.x != anchor.synced.x || position.y != anchor.synced.y;
        anchor.synced = position;
        const bool reshaped = refreshShapes(*body);
        anchor.syncedChanges = transform.worldChanges();
        anchor.reshape = false;
        // Placing the body again also brings the broad phase up to date with new shapes.
        if (!moved && !reshaped) continue;
        const b2Vec2 placed = moved ? b2Vec2(position.x, position.y) : body->GetPosition();
        journal_->transformSet(*body, placed);
        body->SetTransform(placed, 0);
    }
}

// Resizes shapes in place, so that a scale animation keeps its contacts instead of restarting them.
bool PhysicsSystem::refreshShapes(b2Body& body) {
    bool changed = false;
    for (b2Fixture* f = body.GetFixtureList(); f; f = f->GetNext()) {
        Collider& collider = colliderOf(f);
        const ColliderBox box = collider.worldBox();
        if (box == collider.builtBox_) continue;
        static_cast<b2PolygonShape*>(f->GetShape())
            ->SetAsBox(box.halfSize.x, box.halfSize.y, b2Vec2(box.centre.x, box.centre.y), 0);
        collider.builtBox_ = box;
        journal_->shapeChanged(*f);
        changed = true;
    }
    return changed;
}

void PhysicsSystem::followBodies() {
    for (b2Body* body = world_->GetBodyList(); body; body = body->GetNext()) {
        if (body->GetType() == b2_staticBody) continue;
        BodyAnchor& anchor = anchorOf(body);
        Transform& transform = anchor.object->transform();
        const b2Vec2 p = body->GetPosition();
        const Vec3 current = transform.position();
        const unsigned long long before = followedChanges_;
        if (current.x != p.x || current.y != p.y) transform.setPosition({p.x, p.y, current.z});
        anchor.synced = transform.position();
        anchor.syncedChanges = transform.worldChanges();
        // The body's own move is exchanged already; a followed object below it still counts.
        if (followedChanges_ == before + 1) ++placedChanges_;
    }
}

void PhysicsSystem::dispatch(const std::vector<ContactEvent>& events) {
    std::vector<const ContactEvent*> begins;
    for (const ContactEvent& e : events) {
        if (e.sensor)
            trackOverlap(e);
        else if (e.began)
            begins.push_back(&e);
    }
    for (const ContactEvent* e : begins) dispatchContact(*e);
    dispatchOverlaps();
}

void PhysicsSystem::trackOverlap(const ContactEvent& event) {
    auto same = [&](const Overlap& o) {
        return (o.a.serial == event.a.serial && o.b.serial == event.b.serial) ||
               (o.a.serial == event.b.serial && o.b.serial == event.a.serial);
    };
    if (!event.began) {
        std::erase_if(overlaps_, same);
        return;
    }
    if (event.a.current() && event.b.current() && std::none_of(overlaps_.begin(), overlaps_.end(), same))
        overlaps_.push_back({event.a, event.b, true});
}

void PhysicsSystem::dispatchContact(const ContactEvent& event) {
    auto begin = [](const PairSide& self, const PairSide& other) {
        deliver(self, other, Component::kContactBeginHook, [&](Component& target) {
            Contact contact{other.collider->object().ref(), other.collider.get(), self.collider.get()};
            target.onContactBegin(contact);
        });
    };
    begin(event.a, event.b);
    begin(event.b, event.a);
}

void PhysicsSystem::dispatchOverlaps() {
    // Handlers may end pairs (by destroying or deactivating); while the walk lasts, ended pairs stay
    // in the list, where they deliver nothing more, and leave it once the walk is over.
    walkingOverlaps_ = true;
    for (size_t i = 0, n = overlaps_.size(); i < n; ++i) {
        const Overlap& o = overlaps_[i];
        const bool fresh = std::exchange(overlaps_[i].fresh, false);
        void (Component::*hook)(Collider&) = fresh ? &Component::onTriggerEnter : &Component::onTriggerStay;
        const unsigned hookBit = fresh ? Component::kTriggerEnterHook : Component::kTriggerStayHook;
        deliver(o.a, o.b, hookBit, [&](Component& target) { (target.*hook)(*o.b.collider); });
        deliver(o.b, o.a, hookBit, [&](Component& target) { (target.*hook)(*o.a.collider); });
    }
    walkingOverlaps_ = false;
    dropStalePairs();
}

}  // namespace eng
