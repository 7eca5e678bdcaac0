// A match with many bulls against the Box2D work of the same frames: how the game's own cost a
// bull (the frame less Box2D's replay of its world journal) goes from 10 to 1,000 bulls.
#include <cstdio>
#include <memory>

#include "Assets/Scripts/BullController.h"
#include "Assets/Scripts/GameManager.h"
#include "bench/floor/GameScene.h"
#include "bench/floor/Journal.h"
#include "bench/floor/Rows.h"
#include "engine/physics/PhysicsSystem.h"

namespace bench {

namespace {

constexpr int kFramesPerBatch = 10;
constexpr int kWarmFrames = 30;
constexpr int kLanes = 5;
constexpr int kTypes = 4;        // the fifth only comes at low life
constexpr float kSpawnX = 7.8f;  // world units, the spawn points' distance from the centre

// A bull from its side's template at world x, as a spawner places it: under the lane's container
// of its side, side and lane set right after creation.
void place(eng::Scene& scene, bool enemy, int lane, int type, float x) {
    const std::string laneName = "Lane" + std::to_string(lane);
    eng::SceneObject* container = scene.find("BattleCanvas/playArea/" + laneName + "Bulls");
    if (!container) return;
    const std::string path = std::string(enemy ? "Enemy" : "Self") + "/1/bull" + std::to_string(type);
    eng::SceneObject* bull = scene.instantiate(path, container->child(enemy ? 1 : 0));
    auto* unit = bull ? bull->getComponent<BullController>() : nullptr;
    if (!unit) return;
    unit->isEnemy = enemy;
    unit->laneName = laneName;
    const eng::Vec3 at = bull->transform().position();
    bull->transform().setPosition({x, at.y, at.z});
    bull->transform().setLocalScale({enemy ? -1.0f : 1.0f, 1, 1});
}

// An offline match with `bulls` placed in it, half a side, spread over the lanes from both ends;
// neither side's life runs out while it is timed.
std::unique_ptr<eng::HeadlessRuntime> crowdedMatch(int bulls, Recorder* recorder) {
    auto game = freshGame(1);
    if (!game) return nullptr;
    if (recorder) game->runtime().system<eng::PhysicsSystem>()->setJournal(recorder);
    game->runFrames(1);
    eng::Scene& scene = game->runtime().scene();
    GameManager* director = scene.findObjectOfType<GameManager>();
    director->playOffline();
    director->selfLifeValue = director->enemyLifeValue = 1e6f;
    const int inLane = (bulls + 2 * kLanes - 1) / (2 * kLanes);  // a side's
    const float gap = kSpawnX / static_cast<float>(inLane);
    for (int i = 0; i < bulls; ++i) {
        const bool enemy = i % 2 == 1;
        const int lane = 1 + (i / 2) % kLanes, rank = i / (2 * kLanes);
        const float fromCentre = kSpawnX - gap * static_cast<float>(rank);
        place(scene, enemy, lane, 1 + i % kTypes, enemy ? fromCentre : -fromCentre);
    }
    game->runFrames(kWarmFrames);
    return game;
}

int bullsIn(eng::HeadlessRuntime& game) {
    const eng::Scene& scene = game.runtime().scene();
    return static_cast<int>(scene.findAllWithTag("selfBull").size() +
                            scene.findAllWithTag("enemyBull").size());
}

const b2World& worldOf(eng::HeadlessRuntime& game) { return game->system<eng::PhysicsSystem>()->world(); }

// The row's figures: the whole frame, the game's own part of it and Box2D's share, CPU time.
void describe(Row& row, const Figure& f, double meanBulls) {
    const double own = (f.gameCpu - f.floorCpu) / kFramesPerBatch;
    row.ownPerBull = meanBulls > 0 ? own / meanBulls : 0;
    char text[160];
    std::snprintf(text, sizeof text, "%s; its own %s, %s a bull",
                  microseconds(f.game / kFramesPerBatch).c_str(), microseconds(own).c_str(),
                  microseconds(row.ownPerBull).c_str());
    row.game = text;
    std::snprintf(text, sizeof text, "%s (Box2D: %.0f %% of the frame)",
                  microseconds(f.floor / kFramesPerBatch).c_str(),
                  f.gameCpu > 0 ? 100 * f.floorCpu / f.gameCpu : 0);
    row.floor = text;
    row.figure = f;
    row.unitsPerBatch = kFramesPerBatch;
}

Row scaleRow(const Settings& settings, int bulls) {
    const int frames = settings.pairs * kFramesPerBatch;
    Recorder recorder;
    std::vector<size_t> frameStart;
    {
        auto first = crowdedMatch(bulls, &recorder);
        for (int i = 0; first && i < frames; ++i) {
            frameStart.push_back(recorder.journal.ops.size());
            first->runFrames(1);
        }
        frameStart.push_back(recorder.journal.ops.size());
        forgetGame();
    }
    Replay floor(recorder.journal);
    floor.run(0, frameStart.front());
    auto game = crowdedMatch(bulls, nullptr);
    Row row;
    row.name = "frame with " + std::to_string(bulls) + " bulls, no drawing";
    if (!game || frameStart.size() < 2) {
        row.check = "NO MATCH";
        return row;
    }
    size_t floorFrames = 0;
    double counted = 0;
    int counts = 0;
    const Steps gameSide{{},
                         [&] { game->runFrames(kFramesPerBatch); },
                         [&] {
                             counted += bullsIn(*game);
                             ++counts;
                         }};
    const Steps floorSide{
        {},
        [&] { floor.run(frameStart[floorFrames], frameStart[floorFrames + kFramesPerBatch]); },
        [&] { floorFrames += kFramesPerBatch; }};
    const Figure f = alternateSteps(settings.pairs, 1, gameSide, floorSide);
    const bool same = sameWorlds(worldOf(*game), floor.world());
    const double meanBulls = counts ? counted / counts : 0;
    game.reset();
    forgetGame();
    describe(row, f, meanBulls);
    row.check = same
                    ? "worlds bit-identical after " + std::to_string(frames) + " frames; " +
                          std::to_string(static_cast<int>(meanBulls + 0.5)) + " bulls in the lanes on average"
                    : "WORLDS DIFFER";
    return row;
}

}  // namespace

// The game's own CPU time a bull at each size against the smallest's: flat within 1.5 x.
std::vector<Row> scaleRows(const Settings& settings) {
    std::vector<Row> rows;
    for (const int bulls : {10, 50, 200, 1000}) rows.push_back(scaleRow(settings, bulls));
    const double base = rows.front().ownPerBull;
    for (Row& row : rows) {
        row.goal = "own CPU a bull ≤ 1.5 × the 10-bull row's";
        row.met =
            row.check.find("bit-identical") != std::string::npos && base > 0 && row.ownPerBull <= 1.5 * base;
    }
    return rows;
}

}  // namespace bench
