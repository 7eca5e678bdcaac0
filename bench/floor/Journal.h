#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/HeadlessRuntime.h"
#include "engine/core/Input.h"
#include "engine/physics/WorldJournal.h"

namespace bench {

// Every call the engine made to its Box2D world, with numbers for bodies, fixtures and shapes,
// so that a bare world can make them again.
struct WorldOps {
    struct CreateBody {
        int body;
        b2BodyDef def;
    };
    struct DestroyBody {
        int body;
    };
    struct CreateFixture {
        int fixture, body, shape;
        b2FixtureDef def;
    };
    struct DestroyFixture {
        int fixture;
    };
    struct ChangeShape {
        int fixture, shape;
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
    using Op = std::variant<CreateBody, DestroyBody, CreateFixture, DestroyFixture, ChangeShape, SetType,
                            SetMass, SetVelocity, SetPlace, Step>;

    std::vector<Op> ops;
    // Kept apart: a polygon is several times the size of any other call.
    std::vector<b2PolygonShape> shapes;
    int steps = 0;
};

// Writes the engine's world calls down as they are made.
class Recorder final : public eng::WorldJournal {
public:
    WorldOps journal;

    void bodyCreated(const b2Body& body, const b2BodyDef& def) override;
    void bodyDestroyed(const b2Body& body) override;
    void fixtureCreated(const b2Fixture& fixture, const b2FixtureDef& def) override;
    void fixtureDestroyed(const b2Fixture& fixture) override;
    void shapeChanged(const b2Fixture& fixture) override;
    void typeSet(const b2Body& body, b2BodyType type) override;
    void massSet(const b2Body& body, const b2MassData& mass) override;
    void velocitySet(const b2Body& body, b2Vec2 velocity) override;
    void transformSet(const b2Body& body, b2Vec2 position) override;
    void stepped(float dt, int velocityIterations, int positionIterations) override;

private:
    int shapeOf(const b2Shape& shape);

    std::map<const b2Body*, int> bodies_;
    std::map<const b2Fixture*, int> fixtures_;
    int nextBody_ = 0, nextFixture_ = 0;
};

// A bare Box2D world doing what a journal says.
class Replay {
public:
    explicit Replay(const WorldOps& journal);

    // Calls [from, to) of the journal.
    void run(size_t from, size_t to);
    const b2World& world() const { return world_; }

private:
    void apply(const WorldOps::CreateBody& op);
    void apply(const WorldOps::DestroyBody& op);
    void apply(const WorldOps::CreateFixture& op);
    void apply(const WorldOps::DestroyFixture& op);
    void apply(const WorldOps::ChangeShape& op);
    void apply(const WorldOps::SetType& op);
    void apply(const WorldOps::SetMass& op);
    void apply(const WorldOps::SetVelocity& op);
    void apply(const WorldOps::SetPlace& op);
    void apply(const WorldOps::Step& op);

    const WorldOps& journal_;
    b2World world_;
    std::vector<b2Body*> bodies_;
    std::vector<b2Fixture*> fixtures_;
};

// Every body of the two worlds, in list order, at the same position and velocity to the bit.
bool sameWorlds(const b2World& a, const b2World& b);

// The real scene on the headless runtime against one difficulty, at the home screen.
std::unique_ptr<eng::HeadlessRuntime> gameAgainst(std::uint64_t seed, const std::string& difficulty);

// A match the bot of --autoplay played from the home screen to its result screen, journaled:
// its taps, frame by frame, so that the game can play it again without the bot, and where each
// frame's world calls begin.
struct JournaledMatch {
    std::uint64_t seed = 0;
    std::string difficulty;
    Recorder recorder;
    std::vector<std::vector<eng::InputEvent>> taps;  // a frame's, before it
    std::vector<size_t> frameStart;                  // into the journal; one more than the frames
    std::vector<int> selfBulls, enemyBulls;          // in the lanes after each frame
    double gameTime = 0;
    bool ended = false;
    size_t frames() const { return taps.size(); }
};

// Plays a match with the bot, journaled, to its result screen or for `mostFrames` frames.
std::unique_ptr<JournaledMatch> playJournaledMatch(std::uint64_t seed, const std::string& difficulty,
                                                   long long mostFrames);

// The same match again, without the bot: its taps given at the same frames.
class MatchAgain {
public:
    explicit MatchAgain(const JournaledMatch& match);
    // Frames [played, to) of the match.
    void runTo(size_t to);
    eng::HeadlessRuntime& game() { return *game_; }
    const b2World& world();

private:
    const JournaledMatch& match_;
    std::unique_ptr<eng::HeadlessRuntime> game_;
    size_t played_ = 0;
};

}  // namespace bench
