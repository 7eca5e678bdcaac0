// One frame of a match without drawing against the Box2D work of the same frames: every change the
// engine made to its world, journaled in a first run of the same seed and replayed on a bare world.
#include <box2d/box2d.h>

#include <map>
#include <memory>
#include <variant>

#include "Assets/Scripts/GameManager.h"
#include "bench/floor/GameScene.h"
#include "bench/floor/Rows.h"
#include "engine/HeadlessRuntime.h"
#include "engine/physics/PhysicsSystem.h"

namespace bench {

bool sameWorlds(const b2World& a, const b2World& b);

namespace {

constexpr int kWarmFrames = 120;
constexpr int kFramesPerBatch = 30;

struct CreateBody {
    int body;
    b2BodyDef def;
};
struct DestroyBody {
    int body;
};
struct CreateFixture {
    int fixture, body;
    b2PolygonShape shape;
    b2FixtureDef def;
};
struct DestroyFixture {
    int fixture;
};
struct ChangeShape {
    int fixture;
    b2PolygonShape shape;
};
struct SetType {
    int body;
    b2BodyType type;
};
struct SetMass {
    int body;
    b2MassData mass;
};
struct SetVelocity {
    int body;
    b2Vec2 velocity;
};
struct SetPlace {
    int body;
    b2Vec2 position;
};
struct Step {
    float dt;
    int velocityIterations, positionIterations;
};
using Op = std::variant<CreateBody, DestroyBody, CreateFixture, DestroyFixture, ChangeShape, SetType, SetMass,
                        SetVelocity, SetPlace, Step>;

// Writes the engine's world calls down with numbers for bodies and fixtures.
class Recorder final : public eng::WorldJournal {
public:
    std::vector<Op> ops;
    int steps = 0;

    void bodyCreated(const b2Body& body, const b2BodyDef& def) override {
        bodies_[&body] = nextBody_;
        ops.emplace_back(CreateBody{nextBody_++, def});
    }
    void bodyDestroyed(const b2Body& body) override { ops.emplace_back(DestroyBody{bodies_.at(&body)}); }
    void fixtureCreated(const b2Fixture& fixture, const b2FixtureDef& def) override {
        fixtures_[&fixture] = nextFixture_;
        CreateFixture op{nextFixture_++, bodies_.at(fixture.GetBody()),
                         *static_cast<const b2PolygonShape*>(def.shape), def};
        ops.emplace_back(op);
    }
    void fixtureDestroyed(const b2Fixture& fixture) override {
        ops.emplace_back(DestroyFixture{fixtures_.at(&fixture)});
    }
    void shapeChanged(const b2Fixture& fixture) override {
        ops.emplace_back(
            ChangeShape{fixtures_.at(&fixture), *static_cast<const b2PolygonShape*>(fixture.GetShape())});
    }
    void typeSet(const b2Body& body, b2BodyType type) override {
        ops.emplace_back(SetType{bodies_.at(&body), type});
    }
    void massSet(const b2Body& body, const b2MassData& mass) override {
        ops.emplace_back(SetMass{bodies_.at(&body), mass});
    }
    void velocitySet(const b2Body& body, b2Vec2 velocity) override {
        ops.emplace_back(SetVelocity{bodies_.at(&body), velocity});
    }
    void transformSet(const b2Body& body, b2Vec2 position) override {
        ops.emplace_back(SetPlace{bodies_.at(&body), position});
    }
    void stepped(float dt, int velocityIterations, int positionIterations) override {
        ++steps;
        ops.emplace_back(Step{dt, velocityIterations, positionIterations});
    }

private:
    std::map<const b2Body*, int> bodies_;
    std::map<const b2Fixture*, int> fixtures_;
    int nextBody_ = 0, nextFixture_ = 0;
};

// A bare Box2D world doing what the journal says.
class Replay {
public:
    Replay() : world_(b2Vec2(0, 0)) { world_.SetAllowSleeping(false); }

    void run(const std::vector<Op>& ops, size_t from, size_t to) {
        for (size_t i = from; i < to; ++i) std::visit([this](const auto& op) { apply(op); }, ops[i]);
    }
    const b2World& world() const { return world_; }

private:
    void apply(const CreateBody& op) {
        b2BodyDef def = op.def;
        def.userData.pointer = 0;
        grow(bodies_, op.body) = world_.CreateBody(&def);
    }
    void apply(const DestroyBody& op) { world_.DestroyBody(bodies_[op.body]); }
    void apply(const CreateFixture& op) {
        b2FixtureDef def = op.def;
        def.shape = &op.shape;
        def.userData.pointer = 0;
        grow(fixtures_, op.fixture) = bodies_[op.body]->CreateFixture(&def);
    }
    void apply(const DestroyFixture& op) {
        b2Fixture* f = fixtures_[op.fixture];
        f->GetBody()->DestroyFixture(f);
    }
    void apply(const ChangeShape& op) {
        *static_cast<b2PolygonShape*>(fixtures_[op.fixture]->GetShape()) = op.shape;
    }
    void apply(const SetType& op) { bodies_[op.body]->SetType(op.type); }
    void apply(const SetMass& op) { bodies_[op.body]->SetMassData(&op.mass); }
    void apply(const SetVelocity& op) { bodies_[op.body]->SetLinearVelocity(op.velocity); }
    void apply(const SetPlace& op) { bodies_[op.body]->SetTransform(op.position, 0); }
    void apply(const Step& op) { world_.Step(op.dt, op.velocityIterations, op.positionIterations); }

    template <class T>
    static T*& grow(std::vector<T*>& list, int at) {
        if (list.size() <= static_cast<size_t>(at)) list.resize(static_cast<size_t>(at) + 1, nullptr);
        return list[static_cast<size_t>(at)];
    }

    b2World world_;
    std::vector<b2Body*> bodies_;
    std::vector<b2Fixture*> fixtures_;
};

}  // namespace

Row matchFrameRow(const Settings& settings) {
    const int frames = settings.pairs * kFramesPerBatch;
    // The first run, journaled from the start: where each frame's calls begin.
    Recorder recorder;
    std::vector<size_t> frameStart;
    {
        auto rt = freshGame(1);
        if (rt) rt->runtime().system<eng::PhysicsSystem>()->setJournal(&recorder);
        if (rt) rt->runFrames(1);
        if (rt) rt->runtime().scene().findObjectOfType<GameManager>()->playOffline();
        if (rt) rt->runFrames(kWarmFrames);
        for (int i = 0; i < frames && rt; ++i) {
            frameStart.push_back(recorder.ops.size());
            rt->runFrames(1);
        }
        frameStart.push_back(recorder.ops.size());
        forgetGame();
    }
    Replay replay;
    replay.run(recorder.ops, 0, frameStart.front());

    auto game = gameAt(1, true, kWarmFrames);
    if (!game || frameStart.size() < 2)
        return Row{"one match frame", "-", "-", {}, "≤ 2 ×", false, "NO MATCH"};
    int gameFrames = 0, floorFrames = 0;
    const Figure f = bench::alternate(
        settings.pairs,
        [&] {
            game->runFrames(kFramesPerBatch);
            gameFrames += kFramesPerBatch;
        },
        [&] {
            replay.run(recorder.ops, frameStart[static_cast<size_t>(floorFrames)],
                       frameStart[static_cast<size_t>(floorFrames + kFramesPerBatch)]);
            floorFrames += kFramesPerBatch;
        });
    const b2World& world = game->runtime().system<eng::PhysicsSystem>()->world();
    const bool same = sameWorlds(world, replay.world());
    const int bodies = world.GetBodyCount();
    game.reset();
    forgetGame();

    Row row;
    row.name = "one match frame, no drawing";
    row.game = microseconds(f.game / kFramesPerBatch);
    row.floor = microseconds(f.floor / kFramesPerBatch);
    row.figure = f;
    row.goal = "≤ 2 ×";
    row.met = same && f.ratio <= 2;
    row.check = same ? "worlds bit-identical after " + std::to_string(frames) + " frames, " +
                           std::to_string(recorder.steps) + " steps (" + std::to_string(bodies) +
                           " bodies at the end)"
                     : "WORLDS DIFFER";
    return row;
}

}  // namespace bench
