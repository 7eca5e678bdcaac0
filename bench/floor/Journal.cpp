/*
 * Records the Box2D calls of a bot's match and makes them again on a bare world, and can also play
 * the match itself again from its taps. The Recorder numbers bodies and fixtures in order of
 * creation, and Replay uses those numbers as indices into its own pointer lists. A journal
 * therefore has to be replayed from its first call, in order and without gaps. sameWorlds then
 * tells whether two worlds ended alike.
 */
#include "bench/floor/Journal.h"

#include <bit>
#include <cstring>

#include "Assets/Scripts/Difficulty.h"
#include "Assets/Scripts/GameManager.h"
#include "app/Autoplay.h"
#include "bench/floor/GameScene.h"
#include "engine/device/Preferences.h"
#include "engine/physics/PhysicsSystem.h"

namespace bench {

namespace {

// Stricter than ==: 0.0f and -0.0f differ here, while two NaNs with the same bits match.
bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool sameBits(const b2Vec2& a, const b2Vec2& b) { return sameBits(a.x, b.x) && sameBits(a.y, b.y); }

// Makes room for index `at` and fills new slots with nullptr: a list of 2 asked for index 4 grows
// to 5. The reference holds only until the list grows again.
template <class T>
T*& grow(std::vector<T*>& list, int at) {
    if (list.size() <= static_cast<size_t>(at)) list.resize(static_cast<size_t>(at) + 1, nullptr);
    return list[static_cast<size_t>(at)];
}

eng::PhysicsSystem& physicsOf(eng::HeadlessRuntime& game) { return *game->system<eng::PhysicsSystem>(); }

int bullsTagged(const eng::HeadlessRuntime& game, const char* tag) {
    return static_cast<int>(
        const_cast<eng::HeadlessRuntime&>(game).runtime().scene().findAllWithTag(tag).size());
}

}  // namespace

// Takes polygons only, since the cast is unchecked. The shape is copied, so the engine may change
// or free its own afterwards.
int Recorder::shapeOf(const b2Shape& shape) {
    journal.shapes.push_back(static_cast<const b2PolygonShape&>(shape));
    return static_cast<int>(journal.shapes.size() - 1);
}

void Recorder::bodyCreated(const b2Body& body, const b2BodyDef& def) {
    bodies_[&body] = nextBody_;
    journal.ops.emplace_back(WorldOps::CreateBody{nextBody_++, def});
}

// The entry is erased because Box2D may give the same address to a later body, which must get a
// number of its own. at() throws for a body whose creation was not journaled.
void Recorder::bodyDestroyed(const b2Body& body) {
    journal.ops.emplace_back(WorldOps::DestroyBody{bodies_.at(&body)});
    bodies_.erase(&body);
}

void Recorder::fixtureCreated(const b2Fixture& fixture, const b2FixtureDef& def) {
    fixtures_[&fixture] = nextFixture_;
    // The copied def still holds the engine's shape pointer, which may dangle by the time of the
    // replay; only the shape number is to be used then.
    journal.ops.emplace_back(
        WorldOps::CreateFixture{nextFixture_++, bodies_.at(fixture.GetBody()), shapeOf(*def.shape), def});
}

void Recorder::fixtureDestroyed(const b2Fixture& fixture) {
    journal.ops.emplace_back(WorldOps::DestroyFixture{fixtures_.at(&fixture)});
    fixtures_.erase(&fixture);
}

// Adds the new outline as another shape instead of overwriting the old one, which earlier calls in
// the journal still refer to.
void Recorder::shapeChanged(const b2Fixture& fixture) {
    journal.ops.emplace_back(WorldOps::ChangeShape{fixtures_.at(&fixture), shapeOf(*fixture.GetShape())});
}

void Recorder::typeSet(const b2Body& body, b2BodyType type) {
    journal.ops.emplace_back(WorldOps::SetType{bodies_.at(&body), type});
}

void Recorder::massSet(const b2Body& body, const b2MassData& mass) {
    journal.ops.emplace_back(WorldOps::SetMass{bodies_.at(&body), mass});
}

void Recorder::velocitySet(const b2Body& body, b2Vec2 velocity) {
    journal.ops.emplace_back(WorldOps::SetVelocity{bodies_.at(&body), velocity});
}

void Recorder::transformSet(const b2Body& body, b2Vec2 position) {
    journal.ops.emplace_back(WorldOps::SetPlace{bodies_.at(&body), position});
}

void Recorder::stepped(float dt, int velocityIterations, int positionIterations) {
    ++journal.steps;
    journal.ops.emplace_back(WorldOps::Step{dt, velocityIterations, positionIterations});
}

// Keeps a reference, so the journal must outlive the replay. Gravity and sleeping are not among
// the journaled calls and have to be set here as in the engine's world.
Replay::Replay(const WorldOps& journal) : journal_(journal), world_(b2Vec2(0, 0)) {
    world_.SetAllowSleeping(false);
}

// Remembers no position: the caller passes adjoining ranges, because a skipped creation would
// leave later calls without their body or fixture.
void Replay::run(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) std::visit([this](const auto& op) { apply(op); }, journal_.ops[i]);
}

// The user data belongs to the engine's objects in the recorded run and means nothing in this
// world, so it is cleared in a copy.
void Replay::apply(const WorldOps::CreateBody& op) {
    b2BodyDef def = op.def;
    def.userData.pointer = 0;
    grow(bodies_, op.body) = world_.CreateBody(&def);
}

// The slot keeps a stale pointer. Numbers are not given out twice, so a later body does not land
// in it.
void Replay::apply(const WorldOps::DestroyBody& op) {
    world_.DestroyBody(bodies_[static_cast<size_t>(op.body)]);
}

void Replay::apply(const WorldOps::CreateFixture& op) {
    b2FixtureDef def = op.def;
    // Pointing into the journal is enough, as CreateFixture clones the shape.
    def.shape = &journal_.shapes[static_cast<size_t>(op.shape)];
    def.userData.pointer = 0;
    grow(fixtures_, op.fixture) = bodies_[static_cast<size_t>(op.body)]->CreateFixture(&def);
}

void Replay::apply(const WorldOps::DestroyFixture& op) {
    b2Fixture* f = fixtures_[static_cast<size_t>(op.fixture)];
    f->GetBody()->DestroyFixture(f);
}

// Overwrites the fixture's own polygon in place. This alone updates neither the body's mass nor
// the broad-phase box.
void Replay::apply(const WorldOps::ChangeShape& op) {
    *static_cast<b2PolygonShape*>(fixtures_[static_cast<size_t>(op.fixture)]->GetShape()) =
        journal_.shapes[static_cast<size_t>(op.shape)];
}

void Replay::apply(const WorldOps::SetType& op) { bodies_[static_cast<size_t>(op.body)]->SetType(op.type); }

void Replay::apply(const WorldOps::SetMass& op) {
    bodies_[static_cast<size_t>(op.body)]->SetMassData(&op.mass);
}

void Replay::apply(const WorldOps::SetVelocity& op) {
    bodies_[static_cast<size_t>(op.body)]->SetLinearVelocity(op.velocity);
}

// Angles are not journaled; 0 fits bodies that do not rotate.
void Replay::apply(const WorldOps::SetPlace& op) {
    bodies_[static_cast<size_t>(op.body)]->SetTransform(op.position, 0);
}

void Replay::apply(const WorldOps::Step& op) {
    world_.Step(op.dt, op.velocityIterations, op.positionIterations);
}

// Box2D puts each new body at the head of its list, so bodies pair up only if both worlds created
// them in the same order. Contacts are compared by number alone, and angles not at all.
bool sameWorlds(const b2World& a, const b2World& b) {
    if (a.GetBodyCount() != b.GetBodyCount() || a.GetContactCount() != b.GetContactCount()) return false;
    const b2Body* x = a.GetBodyList();
    const b2Body* y = b.GetBodyList();
    for (; x && y; x = x->GetNext(), y = y->GetNext()) {
        if (!sameBits(x->GetPosition(), y->GetPosition()) ||
            !sameBits(x->GetLinearVelocity(), y->GetLinearVelocity()) || x->GetType() != y->GetType())
            return false;
    }
    return !x && !y;
}

std::unique_ptr<eng::HeadlessRuntime> gameAgainst(std::uint64_t seed, const std::string& difficulty) {
    auto game = freshGame(seed, false);
    // Written before the scene loads, so that whatever reads the difficulty while loading finds
    // it.
    game->runtime().prefs().setString(Difficulty::kPrefKey, difficulty);
    if (!game->runtime().loadScene(kScene)) return nullptr;
    return game;
}

std::unique_ptr<JournaledMatch> playJournaledMatch(std::uint64_t seed, const std::string& difficulty,
                                                   long long mostFrames) {
    auto match = std::make_unique<JournaledMatch>();
    match->seed = seed;
    match->difficulty = difficulty;
    auto game = gameAgainst(seed, difficulty);
    if (!game) return nullptr;
    physicsOf(*game).setJournal(&match->recorder);
    Autoplay bot(game->runtime(), seed);
    eng::Runtime& runtime = game->runtime();
    for (long long frame = 0; frame < mostFrames && bot.finished().empty(); ++frame) {
        bot.beforeFrame();
        // Taken between the bot's turn and the frame: earlier the bot's new taps would be absent,
        // later the frame could have used them up.
        match->taps.push_back(runtime.input().pending());
        match->frameStart.push_back(match->recorder.journal.ops.size());
        runtime.frame(eng::Runtime::kFrame);
        match->selfBulls.push_back(bullsTagged(*game, "selfBull"));
        match->enemyBulls.push_back(bullsTagged(*game, "enemyBull"));
    }
    // Closes the last frame: after 3 frames there are 4 entries, and the calls of frame i are
    // always [frameStart[i], frameStart[i + 1]).
    match->frameStart.push_back(match->recorder.journal.ops.size());
    match->ended = !bot.finished().empty();
    if (match->ended) match->gameTime = bot.finished().front().gameTime;
    // Detached before the game is torn down, so that the teardown adds no calls to the journal.
    physicsOf(*game).setJournal(nullptr);
    game.reset();
    forgetGame();
    return match;
}

MatchAgain::MatchAgain(const JournaledMatch& match)
    : match_(match), game_(gameAgainst(match.seed, match.difficulty)) {}

// Only goes forward: a `to` at or below played_ does nothing, and one beyond the match's frames
// would read past its taps.
void MatchAgain::runTo(size_t to) {
    eng::Runtime& runtime = game_->runtime();
    for (; played_ < to; ++played_) {
        for (const eng::InputEvent& tap : match_.taps[played_]) runtime.input().push(tap);
        runtime.frame(eng::Runtime::kFrame);
    }
}

const b2World& MatchAgain::world() { return physicsOf(*game_).world(); }

}  // namespace bench
