/*
 * Steps the physics system through small scenes and checks what game code hears and where the
 * bodies end up. The objects built by make and zone carry a Listener, which writes its events with
 * their step number to events_ through one static pointer; steps runs frames of exactly one fixed
 * step, and of picks out one object's events. Tests that go through a table call TearDown and
 * SetUp for each case, so no body or event carries over. Fifty steps make a second, on which the
 * expected step numbers and distances rest.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "tests/engine/CoreFixture.h"

namespace {

struct Event {
    long long step;
    std::string who, what, other;
};

// Writes every contact and trigger event of its object into a shared journal, and can act on the
// first solid contact as game code would.
struct Listener : eng::Component {
    enum class OnBegin { Nothing, DestroySelf, DeactivateSelf, SetVelocity };
    // Static because addComponent passes no arguments here. The fixture points it at its own
    // vector before a listener can write, and all listeners share it, so the entries stand in the
    // order of dispatch.
    static inline std::vector<Event>* journal = nullptr;
    OnBegin onBegin = OnBegin::Nothing;
    eng::Vec2 velocityAfterBegin;

    void note(const std::string& what, const std::string& other) {
        journal->push_back({services().clock.fixedSteps, object().name(), what, other});
    }
    void onContactBegin(eng::Contact& contact) override {
        // Written before act runs, since act may destroy or switch off this very object. An empty
        // contact.other is recorded as "?".
        note("begin", contact.other ? contact.other->name() : "?");
        EXPECT_EQ(&contact.thisCollider->object(), &object());
        EXPECT_EQ(&contact.otherCollider->object(), contact.other.get());
        act();
    }
    void onTriggerEnter(eng::Collider& other) override { note("enter", other.object().name()); }
    void onTriggerStay(eng::Collider& other) override { note("stay", other.object().name()); }

    void act() {
        switch (onBegin) {
            case OnBegin::DestroySelf:
                scene().destroy(&object());
                break;
            case OnBegin::DeactivateSelf:
                object().setActive(false);
                break;
            case OnBegin::SetVelocity:
                if (auto* mover = object().getComponent<eng::Body>()) mover->setVelocity(velocityAfterBegin);
                break;
            case OnBegin::Nothing:
                break;
        }
    }
};

// Game code that writes its body's velocity every fixed step.
struct Driver : eng::Component {
    void fixedUpdate() override {
        // While drive is true the write repeats in each fixed step and so overrides what a
        // collision did to the velocity. A new value in the field takes effect at the next step.
        if (!drive) return;
        if (auto* body = object().getComponent<eng::Body>()) body->setVelocity(velocity);
    }
    bool drive = true;
    eng::Vec2 velocity;
};

// Creates an object with a body and a collider while a fixed step runs, as a spawner does.
struct Spawner : eng::Component {
    long long at = 3;
    eng::SceneObject* spawned = nullptr;
    void fixedUpdate() override {
        // An exact match, so that one object is made and not one per step from then on.
        if (services().clock.fixedSteps != at) return;
        spawned = scene().createObject("spawned");
        spawned->addComponent<eng::Body>();
        spawned->addComponent<eng::BoxCollider>();
        spawned->addComponent<Listener>();
        bodyInWorldAtCreation = spawned->getComponent<eng::Body>()->inWorld();
    }
    void update() override {
        // update comes after fixedUpdate within a frame, so this looks at the new body once the
        // step that created it is over.
        if (spawned && services().clock.fixedSteps == at)
            bodyInWorldAfterStep = spawned->getComponent<eng::Body>()->inWorld();
    }
    // Both start as true, the value the test does not want, so a check that was not reached shows
    // up as a failure.
    bool bodyInWorldAtCreation = true;
    bool bodyInWorldAfterStep = true;
};

// Filled with designated initialisers, which must name the fields in the order they stand here;
// moving a field can break the calls that name it.
struct BodySetup {
    std::string name;
    eng::Vec2 at{};
    eng::Vec2 velocity{};  // written every fixed step when `driven`
    bool driven = false;
    bool body = true;
    bool trigger = false;
    float mass = 1;
    eng::Vec2 size{1, 1};
};

}  // namespace

class PhysicsTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        events_.clear();
        Listener::journal = &events_;
        eng::registerPhysics(runtime_->registry(), runtime_->systems());
    }

    void TearDown() override {
        // The base goes first, with the journal still attached, so that a listener called while
        // the fixture shuts down has a vector to write to.
        CoreFixture::TearDown();
        Listener::journal = nullptr;
    }

    // The position is local to the parent, if there is one. The velocity is set once here, and a
    // driven object also gets a Driver that writes it in each step. Without a body there is no
    // velocity to set.
    eng::SceneObject* make(const BodySetup& setup, eng::SceneObject* parent = nullptr) {
        eng::SceneObject* o = scene().createObject(setup.name, parent);
        o->transform().setLocalPosition({setup.at.x, setup.at.y, 0});
        if (setup.body) {
            auto* body = o->addComponent<eng::Body>();
            body->setMass(setup.mass);
            body->setVelocity(setup.velocity);
        }
        auto* collider = o->addComponent<eng::BoxCollider>();
        collider->setSize(setup.size);
        setTrigger(*collider, setup.trigger);
        o->addComponent<Listener>();
        if (setup.driven) o->addComponent<Driver>()->velocity = setup.velocity;
        return o;
    }

    // A static trigger zone: a collider without a body.
    eng::SceneObject* zone(eng::Vec2 size, eng::SceneObject* parent = nullptr) {
        return make({.name = "zone", .body = false, .trigger = true, .size = size}, parent);
    }

    // Triggers come from scene files; this goes the same way.
    void setTrigger(eng::BoxCollider& collider, bool trigger) {
        const eng::ClassInfo* info = runtime_->registry().find("BoxCollider");
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->field("isTrigger")->write(collider, trigger).error(), "");
    }

    void steps(int n) {
        // Passing exactly one fixed step per frame keeps frames and steps in line, so n frames
        // advance the step count by n.
        for (int i = 0; i < n; ++i) runtime_->frame(eng::Runtime::kFixedStep);
    }
    long long step() const { return runtime_->clock().fixedSteps; }

    std::vector<Event> of(const std::string& who, const std::string& what = "") const {
        std::vector<Event> out;
        for (const Event& e : events_)
            if (e.who == who && (what.empty() || e.what == what)) out.push_back(e);
        return out;
    }

    static float x(eng::SceneObject* o) { return o->transform().position().x; }

    eng::PhysicsSystem& physics() { return *runtime_->system<eng::PhysicsSystem>(); }

    std::vector<Event> events_;
};

TEST_F(PhysicsTest, BodiesMeetingHeadOnEachGetOneBeginInTheSameStep) {
    eng::SceneObject* a = make({.name = "a", .at = {-2, 0}, .velocity = {1, 0}, .driven = true});
    eng::SceneObject* b = make({.name = "b", .at = {2, 0}, .velocity = {-1, 0}, .driven = true});
    // 150 steps are 3 s, twice the time to the meeting, so the boxes push against each other for
    // about 75 steps. A second begin in that time would fail the counts.
    steps(150);

    const auto beginsA = of("a", "begin");
    const auto beginsB = of("b", "begin");
    ASSERT_EQ(beginsA.size(), 1u);
    ASSERT_EQ(beginsB.size(), 1u);
    EXPECT_EQ(beginsA[0].other, "b");
    EXPECT_EQ(beginsB[0].other, "a");
    EXPECT_EQ(beginsA[0].step, beginsB[0].step);
    // They close a gap of 3 at 2 units/s: the contact is found within a step of meeting.
    EXPECT_NEAR(static_cast<double>(beginsA[0].step), 1.5 * 50, 2);
    // Pressed against each other, neither passes through.
    EXPECT_LT(x(a), x(b));
    // Two unit boxes side by side have their centres 1 apart; the margin leaves the solver a
    // little play.
    EXPECT_NEAR(x(b) - x(a), 1.0, 0.03);
}

TEST_F(PhysicsTest, VelocityWrittenEveryStepHoldsAgainstTheContactResponse) {
    struct Case {
        const char* name;
        float massA, massB;
        eng::Vec2 afterContact;  // both bodies, from their first contact on
    };
    const Case cases[] = {
        {"equal masses pushed on", 1, 1, {0.7f, 0}},
        {"light pushes heavy", 2, 10, {0.7f, 0}},
        {"heavy pushed back", 10, 2, {-0.7f, 0}},
        {"block at rest", 4, 6, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        eng::SceneObject* a =
            make({.name = "a", .at = {-1.5f, 0}, .velocity = {1, 0}, .driven = true, .mass = c.massA});
        eng::SceneObject* b =
            make({.name = "b", .at = {1.5f, 0}, .velocity = {-1, 0}, .driven = true, .mass = c.massB});
        for (eng::SceneObject* o : {a, b}) {
            auto* l = o->getComponent<Listener>();
            l->onBegin = Listener::OnBegin::SetVelocity;
            l->velocityAfterBegin = c.afterContact;
        }
        // The gap of 2 closes at 2 units/s, in about 50 steps. The guard ends the wait at 200 if
        // no contact comes, and the assertion below then fails.
        int guard = 0;
        while (of("a", "begin").empty() && ++guard < 200) steps(1);
        ASSERT_EQ(of("b", "begin").size(), 1u);
        // The handlers have set the bodies' velocity already, but the drivers still hold the
        // approach speed and would write it back in the next step.
        a->getComponent<Driver>()->velocity = c.afterContact;
        b->getComponent<Driver>()->velocity = c.afterContact;

        const float startA = x(a), startB = x(b);
        // One second, so the distance covered equals the velocity: 0.7 in the first two cases,
        // whatever the masses.
        steps(50);
        EXPECT_NEAR(x(a) - startA, c.afterContact.x, 0.02);
        EXPECT_NEAR(x(b) - startB, c.afterContact.x, 0.02);
        EXPECT_NEAR(a->getComponent<eng::Body>()->velocity().x, c.afterContact.x, 1e-3);
        EXPECT_NEAR(b->getComponent<eng::Body>()->velocity().x, c.afterContact.x, 1e-3);
    }
}

TEST_F(PhysicsTest, MassDecidesTheOutcomeOfAnUndrivenCollision) {
    struct Case {
        float movingMass, restingMass;
    };
    for (const Case& c : {Case{1, 1}, Case{10, 1}, Case{1, 4}}) {
        SCOPED_TRACE(std::to_string(c.movingMass) + " into " + std::to_string(c.restingMass));
        TearDown();
        SetUp();
        eng::SceneObject* a = make({.name = "a", .at = {-2, 0}, .velocity = {1, 0}, .mass = c.movingMass});
        eng::SceneObject* b = make({.name = "b", .mass = c.restingMass});
        steps(100);
        // No restitution: the two go on together with the momentum of the first.
        const float shared = c.movingMass / (c.movingMass + c.restingMass);
        // 10 into 1 gives 10 / 11, about 0.91; 1 into 4 gives 0.2.
        EXPECT_NEAR(a->getComponent<eng::Body>()->velocity().x, shared, 0.01);
        EXPECT_NEAR(b->getComponent<eng::Body>()->velocity().x, shared, 0.01);
    }
}

TEST_F(PhysicsTest, ABodyRestingInATriggerGetsOneEnterThenAStayEveryStep) {
    zone({4, 4});
    make({.name = "bull", .at = {0.5f, 0}});
    steps(20);

    for (const char* who : {"bull", "zone"}) {
        SCOPED_TRACE(who);
        const auto enters = of(who, "enter");
        const auto stays = of(who, "stay");
        ASSERT_EQ(enters.size(), 1u);
        EXPECT_EQ(enters[0].step, 1);
        // Of the 20 steps the first brings the enter and steps 2 to 20 the stays, 19 in number.
        // The two kinds do not come in the same step.
        ASSERT_EQ(stays.size(), 19u);
        for (size_t i = 0; i < stays.size(); ++i) EXPECT_EQ(stays[i].step, static_cast<long long>(i) + 2);
    }
    EXPECT_EQ(of("bull", "enter")[0].other, "zone");
    EXPECT_EQ(of("zone", "enter")[0].other, "bull");
    // Both objects hear the events, yet the pair counts once.
    EXPECT_EQ(physics().overlapCount(), 1u);
}

TEST_F(PhysicsTest, LeavingATriggerAndComingBackGivesANewEnter) {
    // ReparentAway keeps the parent as it is and moves it by 5 units; the bull goes along with its
    // own local position untouched.
    enum class Leave { Teleport, Deactivate, DisableCollider, ReparentAway };
    struct Case {
        const char* name;
        Leave leave;
    };
    const Case cases[] = {
        {"moved by its transform", Leave::Teleport},
        {"object deactivated", Leave::Deactivate},
        {"collider disabled", Leave::DisableCollider},
        {"parent moved", Leave::ReparentAway},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        zone({2, 2});
        eng::SceneObject* holder = scene().createObject("holder");
        eng::SceneObject* bull = make({.name = "bull"}, holder);
        auto away = [&](bool out) {
            switch (c.leave) {
                case Leave::Teleport:
                    bull->transform().setPosition({out ? 5.0f : 0.0f, 0, 0});
                    break;
                case Leave::Deactivate:
                    bull->setActive(!out);
                    break;
                case Leave::DisableCollider:
                    bull->getComponent<eng::BoxCollider>()->setEnabled(!out);
                    break;
                case Leave::ReparentAway:
                    holder->transform().setLocalPosition({0, out ? -5.0f : 0.0f, 0});
                    break;
            }
        };
        steps(5);
        away(true);
        // The step count at the time of leaving, 5 here. The step after it may still report an
        // event, but from then until the new enter the zone must be silent.
        const long long left = step();
        steps(5);
        away(false);
        steps(5);

        const auto enters = of("bull", "enter");
        ASSERT_EQ(enters.size(), 2u);
        EXPECT_GT(enters[1].step, left + 1);
        for (const Event& e : of("zone"))
            EXPECT_FALSE(e.step > left + 1 && e.step < enters[1].step) << e.what << " at " << e.step;
        EXPECT_EQ(of("zone", "enter").size(), 2u);
        // Every step in the zone but the two entering ones reports a stay.
        EXPECT_EQ(of("zone", "stay").size() + 2, of("zone").size());
    }
}

TEST_F(PhysicsTest, AnObjectThatLeavesInsideItsContactHandlerGetsNoFurtherEvents) {
    struct Case {
        const char* name;
        Listener::OnBegin leave;
    };
    const Case cases[] = {
        {"destroyed", Listener::OnBegin::DestroySelf},
        {"deactivated", Listener::OnBegin::DeactivateSelf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        // The middle body touches both neighbours and a trigger zone in the very same step.
        zone({6, 2});
        // Each neighbour overlaps the middle box by 0.1, but the two stand 1.8 apart and do not
        // touch each other.
        make({.name = "left", .at = {-0.9f, 0}});
        make({.name = "right", .at = {0.9f, 0}});
        eng::SceneObject* middle = make({.name = "middle"});
        middle->getComponent<Listener>()->onBegin = c.leave;
        auto* second = middle->addComponent<Listener>();
        steps(10);

        const auto heard = of("middle");
        // One entry in all: the contact with the other neighbour and the zone's enter were due in
        // the same step, and both are dropped.
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].what, "begin");
        EXPECT_EQ(heard[0].step, 1);
        // Its second listener is among those heard above: it too heard nothing once the object had left.
        if (c.leave == Listener::OnBegin::DeactivateSelf) {
            // A deactivated object keeps its components, so the pointer can still be read; the
            // destroyed case is left out.
            EXPECT_TRUE(second->alive());
        }
        // A neighbour dispatched before it may have heard of it; nothing is heard after it left.
        const auto left =
            std::find_if(events_.begin(), events_.end(), [](const Event& e) { return e.who == "middle"; });
        for (auto e = left + 1; e < events_.end(); ++e)
            EXPECT_NE(e->other, "middle") << e->who << " " << e->what << " at " << e->step;
        // The two others still meet the zone.
        EXPECT_EQ(of("left", "enter").size(), 1u);
        EXPECT_EQ(of("right", "enter").size(), 1u);
        // These are left with the zone and right with the zone; the middle object's own pair is
        // gone.
        EXPECT_EQ(physics().overlapCount(), 2u);
    }
}

TEST_F(PhysicsTest, BodiesEnterTheWorldAtTheStepAfterTheirCreation) {
    zone({4, 4});
    auto* spawner = scene().createObject("spawner")->addComponent<Spawner>();
    steps(6);

    EXPECT_FALSE(spawner->bodyInWorldAtCreation);
    EXPECT_FALSE(spawner->bodyInWorldAfterStep);
    const auto enters = of("spawned", "enter");
    ASSERT_EQ(enters.size(), 1u);
    // The spawner makes the object in step 3; its body joins the world for step 4, and the enter
    // comes there.
    EXPECT_EQ(enters[0].step, spawner->at + 1);
}

TEST_F(PhysicsTest, AnInactiveObjectTakesNoPart) {
    zone({4, 4});
    eng::SceneObject* parent = scene().createObject("parent");
    parent->setActive(false);
    eng::SceneObject* bull = make({.name = "bull", .velocity = {1, 0}, .driven = true}, parent);
    steps(10);

    EXPECT_TRUE(events_.empty());
    EXPECT_FALSE(bull->getComponent<eng::Body>()->inWorld());
    EXPECT_EQ(x(bull), 0.0f);
    // The one body counted is the zone's: a collider without a Body component still has one in the
    // physics world.
    EXPECT_EQ(physics().world().GetBodyCount(), 1);

    parent->setActive(true);
    steps(2);
    EXPECT_EQ(of("bull", "enter").size(), 1u);
    EXPECT_GT(x(bull), 0.0f);
}

TEST_F(PhysicsTest, TwoHundredBodiesInFiveRowsNeverTouchAcrossRows) {
    // Rows lie 1.4 apart and the boxes are 1.2 high, which leaves a gap of 0.2 between rows.
    const float rows[] = {2.5f, 1.1f, -0.3f, -1.7f, -3.1f};
    for (int row = 0; row < 5; ++row) {
        for (int i = 0; i < 20; ++i) {
            const std::string tag = std::to_string(row);
            const float lane = rows[row];
            // Boxes 0.25 wide at intervals of 0.3 start 0.05 apart, so nothing touches at first.
            // The front centres are at -2.3 and 2.3, and the boxes meet after about 2.2 s, well
            // within the 300 steps, which are 6 s.
            const float offset = 0.3f * static_cast<float>(i);
            make({.name = tag + "L" + std::to_string(i),
                  .at = {-8.0f + offset, lane},
                  .velocity = {1, 0},
                  .driven = true,
                  .size = {0.25f, 1.2f}});
            make({.name = tag + "R" + std::to_string(i),
                  .at = {8.0f - offset, lane},
                  .velocity = {-1, 0},
                  .driven = true,
                  .size = {0.25f, 1.2f}});
        }
    }
    EXPECT_EQ(scene().roots().size(), 200u);
    steps(300);

    size_t withinRow = 0;
    for (const Event& e : events_) {
        ASSERT_EQ(e.what, "begin");
        // Names begin with the row number, as in "0L7" and "0R12", so equal first characters mean
        // the same row.
        EXPECT_EQ(e.who[0], e.other[0]) << e.who << " touched " << e.other;
        ++withinRow;
    }
    EXPECT_GT(withinRow, 0u);
}

TEST_F(PhysicsTest, CollidersUnderACanvasUseTheWorldScale) {
    struct Case {
        float gapInCanvasUnits;
        bool overlaps;
    };
    // Two boxes 100 wide overlap below a distance of 100 canvas units: at 90 they do, at 110 they
    // do not. At a scale of 0.01 these are 0.9 and 1.1 world units between boxes 1 wide; sizes
    // left unscaled would overlap in both cases.
    for (const Case& c : {Case{90, true}, Case{110, false}}) {
        SCOPED_TRACE(c.gapInCanvasUnits);
        TearDown();
        SetUp();
        eng::SceneObject* canvas = scene().createObject("canvas");
        canvas->transform().setLocalScale({0.01f, 0.01f, 1});
        zone({100, 100}, canvas);
        make({.name = "bull", .at = {c.gapInCanvasUnits, 0}, .size = {100, 100}}, canvas);
        steps(3);
        EXPECT_EQ(of("bull", "enter").size(), c.overlaps ? 1u : 0u);
    }
}

TEST_F(PhysicsTest, ScalingAnObjectResizesItsColliderWithoutRestartingItsPairs) {
    zone({2, 2});
    eng::SceneObject* inside = make({.name = "inside"});
    eng::SceneObject* outside = make({.name = "outside", .at = {3, 0}});
    for (int i = 0; i < 10; ++i) {
        // The width switches between 1.3 and 1 from step to step while the box stays inside the
        // zone. Were the pair dropped and made again on a resize, there would be further enters in
        // place of stays.
        inside->transform().setLocalScale({i % 2 ? 1.0f : 1.3f, 1, 1});
        steps(1);
    }
    EXPECT_EQ(of("inside", "enter").size(), 1u);
    EXPECT_EQ(of("inside", "stay").size(), 9u);
    EXPECT_TRUE(of("outside").empty());

    // With its centre at 3 and half a width of 0.5, the box ends at 2.5, clear of the zone's edge
    // at 1. Five times as wide, it reaches 0.5 and overlaps.
    outside->transform().setLocalScale({5, 1, 1});
    steps(1);
    EXPECT_EQ(of("outside", "enter").size(), 1u);
}

TEST_F(PhysicsTest, SceneFilesSetBodiesAndCollidersAndNameBadValues) {
    struct Case {
        const char* component;
        const char* error;  // "" when the file loads
    };
    const Case cases[] = {
        {R"({"type": "BoxCollider", "size": [2, 3], "offset": [0, 1], "isTrigger": true})", ""},
        {R"({"type": "Body", "bodyType": "kinematic", "mass": 4})", ""},
        {R"({"type": "Body", "bodyType": "floating"})", "\"floating\""},
        {R"({"type": "Body", "mass": "heavy"})", "mass"},
        {R"({"type": "BoxCollider", "size": [2]})", "size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        TearDown();
        SetUp();
        write("Scenes/P.scene.json",
              std::string(R"({"objects": [{"name": "thing", "components": [)") + c.component + "]}]}");
        const std::string error = runtime_->loadScene("Scenes/P.scene.json").error();
        // Rows with an empty error must load. For the others the message has to name the object,
        // "thing", and the field or value that was refused.
        if (*c.error == '\0') {
            EXPECT_EQ(error, "");
            continue;
        }
        EXPECT_NE(error.find("thing"), std::string::npos) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// A resting body is not looked at again until its object or its shape changes: each change that
// brings a shape into the zone must still reach the world.
TEST_F(PhysicsTest, ShapeEditsAndMovesOfAParentReachBodiesThatRest) {
    struct Case {
        const char* what;
        std::function<void(eng::SceneObject& holder, eng::SceneObject& bull)> change;
    };
    const Case cases[] = {
        {"the collider grows",
         [](eng::SceneObject&, eng::SceneObject& bull) {
             // The centre is at 3 and half the width becomes 4, so the left edge moves from 2.5 to
             // -1, past the zone's edge at 0.5.
             bull.getComponent<eng::BoxCollider>()->setSize({8, 1});
         }},
        {"the collider's offset moves it",
         [](eng::SceneObject&, eng::SceneObject& bull) {
             // The shape's centre goes to 3 - 3 = 0, onto the zone, while the object itself stays
             // at 3.
             bull.getComponent<eng::BoxCollider>()->setOffset({-3, 0});
         }},
        {"the parent moves",
         [](eng::SceneObject& holder, eng::SceneObject&) {
             holder.transform().setLocalPosition({0, 0, 0});
         }},
        {"the parent grows",
         [](eng::SceneObject& holder, eng::SceneObject&) {
             // The holder stays at 3 and the bull's box becomes 8 wide in the world, so its edge
             // is at -1 as in the first case.
             holder.transform().setLocalScale({8, 1, 1});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        zone({1, 1});
        eng::SceneObject* holder = scene().createObject("holder");
        holder->transform().setLocalPosition({3, 0, 0});
        eng::SceneObject* bull = make({.name = "bull"}, holder);
        steps(5);
        // Nothing has been heard so far, so the enter counted below is due to the change.
        EXPECT_TRUE(of("bull").empty());
        c.change(*holder, *bull);
        steps(2);
        EXPECT_EQ(of("bull", "enter").size(), 1u);
    }
}

// A shape below a moving body moves with it, though nothing but the physics moves either.
TEST_F(PhysicsTest, AShapeBelowAMovingBodyFollowsIt) {
    eng::SceneObject* carrier = make({.name = "carrier", .at = {-6, 0}, .velocity = {5, 0}, .driven = true});
    zone({1, 1}, carrier);
    make({.name = "bull", .at = {0, 3}});
    make({.name = "still", .at = {0, 0}, .size = {0.5f, 0.5f}});
    steps(5);
    EXPECT_TRUE(of("still").empty());
    // After 5 steps the carrier has covered 0.5 units and the zone's front edge is at -5. It needs
    // another 4.75 to reach the box's edge at -0.25, and 60 steps at 5 units/s are enough for 6.
    steps(60);
    EXPECT_EQ(of("still", "enter").size(), 1u) << "the zone reached the body in its way";
    // The bull lies 3 units to the side of the carrier's path, so the passing zone must not reach
    // it.
    EXPECT_TRUE(of("bull").empty());
}
