// The opponent's spawners on the real scene: the answer in the tapped lane, the choice of a free
// lane, the delayed spawn, two spawners sharing one target, and the opponent's bull.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/game/SpawnerScene.h"

namespace {

// Results are read off the scene's own hierarchy: a sent bull counts for the lane whose container
// holds it, and a target counts for the lane object that is its parent. Lane 0 stands for no lane.
class ArtificialIntelligenceTest : public SpawnerScene {
protected:
    // The lane (1..5) of the opponent's newest bull, 0 when there is none.
    int laneOfNewestOpponentBull() {
        for (int lane = 1; lane <= 5; ++lane)
            if (bulls(lane, 1).childCount() > 0) return lane;
        return 0;
    }
    // Frames until the opponent has sent `n` bulls in all; false after `seconds`.
    bool untilOpponentSent(int n, double seconds = 12) {
        // The limit is counted in frames at 60 a second, so 3 seconds allow 180. The count is
        // checked before a frame runs, so a bull already sent costs no time.
        for (long long f = 0; f < static_cast<long long>(seconds * 60); ++f) {
            if (bullCount(1) >= n) return true;
            runtime().runFrames(1);
        }
        // The loop's final frame may be the one that sent the bull, hence one more look.
        return bullCount(1) >= n;
    }
    // Lanes are matched by the address of the target's parent. An empty target, or one outside the
    // five lanes, gives 0.
    int laneOf(const eng::Ref<eng::SceneObject>& target) {
        for (int lane = 1; lane <= 5; ++lane)
            if (target.get() && target->parent() == &object(lanePath(lane))) return lane;
        return 0;
    }
};

TEST_F(ArtificialIntelligenceTest, TheOpponentAnswersInTheTappedLaneWithAMirroredBull) {
    keepOneOpponentSpawner();
    runSeconds(2);
    tap(3);
    ASSERT_TRUE(untilOpponentSent(1));
    ASSERT_EQ(bulls(3, 1).childCount(), 1u);
    const eng::SceneObject& sent = *bulls(3, 1).child(0);
    const auto* unit = sent.getComponent<BullController>();
    EXPECT_TRUE(unit->isEnemy);
    EXPECT_EQ(unit->laneName, "Lane3");
    EXPECT_FLOAT_EQ(sent.transform().localScale().x, -1);
    EXPECT_FLOAT_EQ(sent.transform().position().x, spawnPoint(3, 1).x);
    EXPECT_FLOAT_EQ(sent.transform().position().y, spawnPoint(3, 1).y);
    EXPECT_EQ(sent.tag(), "enemyBull");
    EXPECT_FALSE(director().aiObj) << "each opponent bull empties the target";

    // The spawner starts over with a new icon; the alert goes 1.5 s after the spawn.
    EXPECT_EQ(charge(opponent(1)), 0.0f);
    EXPECT_FALSE(ready(opponent(1)));
    EXPECT_EQ(opponent(1).object().childCount(), 2u);
    EXPECT_FLOAT_EQ(opponent(1).object().child(1)->transform().localScale().x, -1.2f);
    EXPECT_TRUE(shown(lanePath(3) + "/enemySpawn/alert"));
    // 1.6 s is just past the alert's 1.5 s, counted from the frame that sent the bull.
    runSeconds(1.6);
    EXPECT_FALSE(shown(lanePath(3) + "/enemySpawn/alert"));
}

TEST_F(ArtificialIntelligenceTest, ABlockedTargetIsReplacedByAFreeLane) {
    standAt("Self", 2, 1);
    keepOneOpponentSpawner();
    runSteps(kAreasSettle);
    // The target is forced onto the blocked lane 2 while the spawner is still charging; by the
    // time the charge is full it must have moved.
    director().aiObj = fadeMarker(2).ref();
    while (charge(opponent(1)) < 1.0f) runtime().runFrames(1);
    EXPECT_NE(laneOf(director().aiObj), 2);
    // An empty target gives lane 0 and would pass the check above, so this one demands that
    // another lane was really picked.
    EXPECT_NE(laneOf(director().aiObj), 0);
    ASSERT_TRUE(untilOpponentSent(1, 3));
    EXPECT_EQ(bulls(2, 1).childCount(), 0u);
}

TEST_F(ArtificialIntelligenceTest, AFullSpawnerWaitsUntilALaneFrees) {
    keepOneOpponentSpawner();
    std::vector<BullController*> blockers;
    for (int lane = 1; lane <= 5; ++lane) blockers.push_back(&standAt("Self", lane, 1));
    // Seven seconds fill the charge while all five lanes are blocked: it stays at 1 and must not
    // schedule a spawn.
    runSeconds(7);
    EXPECT_EQ(charge(opponent(1)), 1.0f);
    EXPECT_FALSE(ready(opponent(1)));
    EXPECT_FALSE(field(opponent(1), "loopOnce").get<bool>()) << "nothing scheduled without a free lane";
    EXPECT_EQ(bullCount(1), 0);

    // The list starts at 0, so entry 3 is the blocker of lane 4, which becomes the one free lane
    // and must get the bull.
    scene().destroy(&blockers[3]->object());
    ASSERT_TRUE(untilOpponentSent(1, 3));
    EXPECT_EQ(bulls(4, 1).childCount(), 1u);
}

TEST_F(ArtificialIntelligenceTest, TheDelayedSpawnComesBetweenFourTenthsAndTwoSeconds) {
    keepOneOpponentSpawner();
    // From the frame the spawn is scheduled (the spawn-complete sound) to the frame it runs,
    // whether or not its lane lets a bull in.
    std::vector<double> delays;
    // -1 means no delay is being timed. loopOnce turning true starts a measurement; its turning
    // false ends it and stores the difference.
    double scheduledAt = -1;
    // Stops at 20 delays or after 9000 frames, which is 150 seconds of game time.
    for (int f = 0; f < 150 * 60 && delays.size() < 20; ++f) {
        runtime().runFrames(1);
        const bool waiting = field(opponent(1), "loopOnce").get<bool>();
        if (waiting && scheduledAt < 0) scheduledAt = runtime().clock().now;
        if (!waiting && scheduledAt >= 0) {
            delays.push_back(runtime().clock().now - scheduledAt);
            scheduledAt = -1;
        }
    }
    ASSERT_GE(delays.size(), 10u);
    for (double d : delays) {
        EXPECT_GE(d, 0.4 - 1e-9);
        // Both ends are seen after a whole frame has run, so a delay of the full 2 s can measure
        // up to one frame longer.
        EXPECT_LE(d, 2.0 + eng::Runtime::kFrame + 1e-9);
    }
    // Drawn afresh for every charge, across the range.
    EXPECT_LT(*std::min_element(delays.begin(), delays.end()), 0.9);
    EXPECT_GT(*std::max_element(delays.begin(), delays.end()), 1.5);
}

// HARD plays both spawners of the row.
class TwoSpawnersTest : public ArtificialIntelligenceTest {
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the option is in place by then.
    TwoSpawnersTest() { launchOptions_["difficulty"] = "HARD"; }
};

TEST_F(TwoSpawnersTest, TwoFullSpawnersShareTheTargetOneAfterTheOther) {
    runSteps(kAreasSettle);
    while (!field(opponent(1), "loopOnce").get<bool>()) runtime().runFrames(1);
    EXPECT_TRUE(field(opponent(2), "loopOnce").get<bool>()) << "both charge alike and fill together";
    ASSERT_TRUE(untilOpponentSent(1, 3));
    EXPECT_FALSE(director().aiObj);
    // Either spawner may go first, and both may have gone by now; then nobody is left to set a
    // target and the check below is skipped.
    const bool secondWaits =
        field(opponent(1), "loopOnce").get<bool>() || field(opponent(2), "loopOnce").get<bool>();
    if (secondWaits) {
        runtime().runFrames(1);
        EXPECT_TRUE(director().aiObj) << "the spawner still waiting sets a new target on its next frame";
    }
    ASSERT_TRUE(untilOpponentSent(2, 3));
}

TEST_F(ArtificialIntelligenceTest, WithoutATargetTheSpawnTakesAnyLane) {
    silenceOpponent();
    runSteps(kAreasSettle);
    std::set<int> lanes;
    // If the five lanes are equally likely, 40 draws miss a given lane about once in 7500 runs
    // (0.8 to the 40th power).
    for (int i = 0; i < 40; ++i) {
        director().aiObj.reset();
        director().spawnEnemy("bull1");
        EXPECT_FALSE(director().aiObj);
        for (int lane = 1; lane <= 5; ++lane)
            if (bulls(lane, 1).childCount() > 0) lanes.insert(lane);
        // Lanes are emptied before the next draw so that a bull left standing cannot block one.
        // destroy must take the bull out of its container at once, or the inner loop would not
        // end.
        for (int lane = 1; lane <= 5; ++lane)
            while (bulls(lane, 1).childCount() > 0) scene().destroy(bulls(lane, 1).child(0));
    }
    EXPECT_EQ(lanes.size(), 5u);
}

TEST_F(ArtificialIntelligenceTest, ASpawnIntoABlockedTargetSendsNothingAndKeepsTheTarget) {
    silenceOpponent();
    standAt("Self", 1, 1);
    runSteps(kAreasSettle);
    director().aiObj = fadeMarker(1).ref();
    director().spawnEnemy("bull2");
    EXPECT_EQ(bullCount(1), 0);
    // Compared by address: a refused spawn must leave the very marker that was set, unlike a
    // successful one, which empties the target.
    EXPECT_EQ(director().aiObj.get(), &fadeMarker(1));
}

}  // namespace
