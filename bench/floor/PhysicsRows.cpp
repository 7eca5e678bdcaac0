// Fixed steps of bulls in five lanes against the same bodies in a bare Box2D world.
#include <box2d/box2d.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "bench/floor/Journal.h"
#include "bench/floor/Rows.h"
#include "engine/Runtime.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"

namespace bench {

namespace {

// Rows are 1.4 apart and a bull is 1.0 high, which leaves 0.4 between lanes: bulls touch only
// others of their own row.
constexpr float kRows[] = {2.5f, 1.1f, -0.3f, -1.7f, -3.1f};
constexpr float kMass = 2;
constexpr float kHalfWidth = 0.15f, kHalfHeight = 0.5f;
constexpr int kTurnEvery = 100;  // steps

// Runs along its row and turns round every two seconds, so that blocks form, push and break up
// again as the bulls of a lane do.
struct Shuttle : eng::Component {
    // The sign is the direction. GameSide overwrites the default with the speed from placement.
    float speed = 1;
    eng::Ref<eng::Body> body;
    void awake() override { body = eng::componentRef<eng::Body>(&object()); }
    void fixedUpdate() override {
        // The turn has to fall on the same step as in FloorSide, or the two worlds part.
        if (services().clock.fixedSteps % kTurnEvery == 0) speed = -speed;
        // Written on every step, not just at a turn, because contacts change the velocity while
        // the world is solved.
        body->setVelocity({speed, 0});
    }
};

struct Placement {
    float x, y, speed;
};

// Deals bulls out over the five rows in turn, alternating between the left and right end. Bull 12
// gets row 2 and place 2, so it starts at x = -8 + 0.4 × 1 = -7.6 and runs right; bull 5 gets row
// 0 and place 1, so it starts at 8 and runs left. Neighbours are 0.4 apart and 0.3 wide, so none
// overlap at the start. With 200 bulls the innermost of a row start at -0.4 and 0.4.
Placement placement(int i) {
    const int row = i % 5, place = i / 5;
    const bool fromLeft = place % 2 == 0;
    const float x = (fromLeft ? -8.0f : 8.0f) + (fromLeft ? 0.4f : -0.4f) * static_cast<float>(place / 2);
    return {x, kRows[row], fromLeft ? 1.0f : -1.0f};
}

// The game: components, a body and a box collider per bull, stepped by the runtime's frame.
class GameSide {
public:
    GameSide(int bulls, const std::filesystem::path& data) {
        eng::RuntimeOptions options;
        options.assetsDir = STAMPEDE_ASSETS_DIR;
        options.dataDir = data;
        options.echoLog = false;
        runtime_ = std::make_unique<eng::Runtime>(options);
        eng::registerPhysics(runtime_->registry(), runtime_->systems());
        // Bulls are created in the same order as in FloorSide::enter, which the body-by-body
        // comparison of the worlds relies on.
        for (int i = 0; i < bulls; ++i) {
            const Placement p = placement(i);
            eng::SceneObject* o = runtime_->scene().createObject("bull" + std::to_string(i));
            o->transform().setLocalPosition({p.x, p.y, 0});
            o->addComponent<eng::Body>()->setMass(kMass);
            // The collider takes the full size, 0.3 by 1, where SetAsBox on the floor takes half
            // of each.
            o->addComponent<eng::BoxCollider>()->setSize({2 * kHalfWidth, 2 * kHalfHeight});
            o->addComponent<Shuttle>()->speed = p.speed;
        }
    }
    // Passes exactly one fixed step as the frame's time, to match one FloorSide::step.
    void step() { runtime_->frame(eng::Runtime::kFixedStep); }
    const b2World& world() const { return runtime_->system<eng::PhysicsSystem>()->world(); }
    long long steps() const { return runtime_->clock().fixedSteps; }

private:
    std::unique_ptr<eng::Runtime> runtime_;
};

// The floor: the same bodies made the same way, the same velocities written, the same step.
class FloorSide {
public:
    explicit FloorSide(int bulls) : world_(b2Vec2(0, 0)), bulls_(bulls) { world_.SetAllowSleeping(false); }

    void step() {
        // Counted before the test for a turn, so the speeds first flip on step 100, ahead of that
        // step's velocities.
        ++steps_;
        // The bodies are made within the first step and not in the constructor, so the cost of
        // making them falls into that call.
        if (steps_ == 1) enter();
        if (steps_ % kTurnEvery == 0)
            for (float& s : speeds_) s = -s;
        for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->SetLinearVelocity(b2Vec2(speeds_[i], 0));
        world_.Step(static_cast<float>(eng::Runtime::kFixedStep), eng::PhysicsSystem::kVelocityIterations,
                    eng::PhysicsSystem::kPositionIterations);
    }
    const b2World& world() const { return world_; }
    long long steps() const { return steps_; }

private:
    // `bodies_` and `speeds_` are filled side by side: index i is the same bull in both.
    void enter() {
        for (int i = 0; i < bulls_; ++i) {
            const Placement p = placement(i);
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(p.x, p.y);
            def.fixedRotation = true;
            def.allowSleep = false;
            def.linearVelocity.Set(p.speed, 0);
            b2Body* body = world_.CreateBody(&def);
            b2PolygonShape shape;
            shape.SetAsBox(kHalfWidth, kHalfHeight, b2Vec2(0, 0), 0);
            b2FixtureDef fixture;
            fixture.shape = &shape;
            // With density 0, CreateFixture leaves the body's mass alone, and the mass comes from
            // SetMassData below.
            fixture.density = 0;
            fixture.friction = 0;
            fixture.restitution = 0;
            body->CreateFixture(&fixture);
            // The inertia is 0 because the bodies have fixed rotation. SetMassData takes effect on
            // dynamic bodies only.
            const b2MassData mass{kMass, b2Vec2(0, 0), 0};
            body->SetMassData(&mass);
            bodies_.push_back(body);
            speeds_.push_back(p.speed);
        }
    }

    b2World world_;
    int bulls_;
    long long steps_ = 0;
    std::vector<b2Body*> bodies_;
    std::vector<float> speeds_;
};

}  // namespace

std::vector<Row> physicsRows(const Settings& settings) {
    std::vector<Row> rows;
    for (const int bulls : {10, 50, 200}) {
        GameSide game(bulls, settings.scratch / ("physics-" + std::to_string(bulls)));
        FloorSide floor(bulls);
        // Keeps the work of a timed call level at 4000 bull-steps: 400 steps for 10 bulls, 80 for
        // 50 and 20 for 200.
        const int batch = 4000 / bulls;  // steps per timed call
        const Figure f = bench::alternate(
            settings.pairs,
            [&] {
                for (int i = 0; i < batch; ++i) game.step();
            },
            [&] {
                for (int i = 0; i < batch; ++i) floor.step();
            });
        // Both sides must have taken the same number of steps before comparing positions means
        // anything; a frame that ran no fixed step, or two, would show up here.
        const bool same = game.steps() == floor.steps() && sameWorlds(game.world(), floor.world());
        Row row;
        row.name = "fixed step, " + std::to_string(bulls) + " bulls";
        // The time of a call is divided by its steps, then by the bulls: for 50 bulls by 80, then
        // by 50.
        row.game = microseconds(f.game / batch) + " (" + microseconds(f.game / batch / bulls) + " a bull)";
        row.floor = microseconds(f.floor / batch) + " (" + microseconds(f.floor / batch / bulls) + " a bull)";
        row.figure = f;
        row.unitsPerBatch = batch;
        row.goal = "≤ 1.10 ×";
        row.met = same && f.ratio <= 1.10;
        row.check =
            same ? "worlds bit-identical after " + std::to_string(game.steps()) + " steps" : "WORLDS DIFFER";
        rows.push_back(row);
    }
    return rows;
}

}  // namespace bench
