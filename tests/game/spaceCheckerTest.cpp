/*
 * Checks the spawn areas on both sides of a lane: their place in the scene tree, when their
 * markers appear, which bulls fill them and for how long, and what they do to a bull's dust. The
 * tests get an area through areaOf, which walks down from the lane by child index. Those about
 * bulls put them down with place, set their velocity to 0 so that they stay put, and then run
 * fixed steps or seconds before reading any result. The order matters, as the area's state changes
 * while the simulation runs and not when a bull is placed.
 */
#include <string>
#include <vector>

#include "Assets/Scripts/spaceChecker.h"
#include "tests/game/BattleScene.h"

namespace {

using SpawnAreaTest = BattleScene;

// Goes by child index: the lane's child 0 is the player's side and child 1 the opponent's, and the
// area is child 1 below either. A missing component throws, so callers get a usable reference and
// the failure names the lane.
spaceChecker& areaOf(eng::SceneObject& lane, bool playerSide) {
    auto* area = lane.descendant({playerSide ? 0u : 1u, 1})->getComponent<spaceChecker>();
    if (!area) throw std::runtime_error("no spawn area on " + lane.path());
    return *area;
}

TEST_F(SpawnAreaTest, EachLaneHasAnAreaOnEachSideUnderItsSpawnPoint) {
    for (int lane = 1; lane <= 5; ++lane) {
        eng::SceneObject& l = object("BattleCanvas/playArea/Lane" + std::to_string(lane));
        EXPECT_EQ(l.child(0)->name(), "selfSpawn");
        EXPECT_EQ(l.child(1)->name(), "enemySpawn");
        for (const bool player : {true, false}) {
            const spaceChecker& area = areaOf(l, player);
            EXPECT_TRUE(area.object().getComponent<eng::BoxCollider>()->isTrigger());
            EXPECT_NE(eng::componentOn<eng::Image>(area.object().child(0)), nullptr);
            EXPECT_NE(area.object().descendant({0, 0}), nullptr);
            // The alert marker is child 0 of the spawn point, next to the area at child 1.
            EXPECT_FALSE(l.child(player ? 0 : 1)->child(0)->activeSelf());  // the alert marker
        }
    }
}

TEST_F(SpawnAreaTest, OnlyThePlayersMarkerWaitsASecond) {
    eng::SceneObject& lane = object("BattleCanvas/playArea/Lane2");
    const eng::SceneObject& own = *areaOf(lane, true).object().child(0);
    const eng::SceneObject& rival = *areaOf(lane, false).object().child(0);
    // The two runs straddle the one-second wait: 0.9 s is short of it, and 0.9 + 0.2 = 1.1 s is
    // past it.
    runSeconds(0.9);
    EXPECT_FALSE(own.getComponent<eng::Image>()->enabled());
    EXPECT_FALSE(own.child(0)->activeSelf());
    EXPECT_TRUE(rival.getComponent<eng::Image>()->enabled());
    EXPECT_TRUE(rival.child(0)->activeSelf());
    runSeconds(0.2);
    EXPECT_TRUE(own.getComponent<eng::Image>()->enabled());
    EXPECT_TRUE(own.child(0)->activeSelf());
}

// A bull standing still in an area: the other side's bulls and engaged bulls block it, and the
// block lasts five fixed steps after the bull has gone.
TEST_F(SpawnAreaTest, BlockersKeepTheAreaFullForFiveStepsAfterTheyLeave) {
    struct Case {
        const char* bull;
        bool playerArea;
        bool engaged;
        bool blocks;
    };
    // All eight combinations of side, area and engagement. An engaged bull blocks either area; one
    // that is not engaged blocks only the area of the other side.
    const std::vector<Case> cases = {
        {"Enemy", true, false, true}, {"Self", true, false, false}, {"Self", true, true, true},
        {"Enemy", true, true, true},  {"Self", false, false, true}, {"Enemy", false, false, false},
        {"Enemy", false, true, true}, {"Self", false, true, true},
    };
    int lane = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bull) +
                     (c.playerArea ? " in the player's area" : " in the opponent's area") +
                     (c.engaged ? ", engaged" : ""));
        spaceChecker& area =
            areaOf(object("BattleCanvas/playArea/Lane" + std::to_string(lane)), c.playerArea);
        BullController& bull = place(c.bull, 2, lane, c.playerArea ? -kSpawnX : kSpawnX);
        bull.velocityValue = 0;
        bull.isHited = c.engaged;
        runSteps(20);
        EXPECT_EQ(area.isFull, c.blocks);
        EXPECT_EQ(area.blockingBulls(), c.blocks ? std::vector<eng::SceneObject*>{&bull.object()}
                                                 : std::vector<eng::SceneObject*>{});
        scene().destroy(&bull.object());
        std::vector<bool> full;
        // Reads isFull after each single step, so the expected list pins the exact step of the
        // change: true after steps 1 to 5, false after 6 and 7.
        for (int step = 0; step < 7; ++step) {
            runSteps(1);
            full.push_back(area.isFull);
        }
        const std::vector<bool> expected = c.blocks
                                               ? std::vector<bool>{true, true, true, true, true, false, false}
                                               : std::vector<bool>(7, false);
        EXPECT_EQ(full, expected);
        // Goes through lanes 1 to 5 and round again (5 % 5 + 1 = 1), so the eight cases use lanes
        // 1 to 5 and then 1 to 3.
        lane = lane % 5 + 1;
        runSteps(10);
    }
}

// What a blocked tap points at: of the lane's bulls, those inside the area that block it, and only
// while they are there; a bull of another lane at the same place is not one of them.
TEST_F(SpawnAreaTest, TheBlockersAreTheBullsThatStandInTheAreaAndBlockIt) {
    spaceChecker& area = areaOf(object("BattleCanvas/playArea/Lane4"), true);
    // Apart, so that they do not touch: a touch would engage them and set them going.
    BullController& rival = place("Enemy", 1, 4, -kSpawnX + 0.85f);
    BullController& engaged = place("Self", 1, 4, -kSpawnX - 0.1f);
    // At 2.5 from the spawn point this bull must count as outside, while the rival at 0.85 must
    // count as inside.
    BullController& beyond = place("Enemy", 1, 4, -kSpawnX + 2.5f);
    BullController& elsewhere = place("Enemy", 1, 3, -kSpawnX);
    for (BullController* bull : {&rival, &engaged, &beyond, &elsewhere}) bull->velocityValue = 0;
    engaged.isHited = true;
    runSteps(3);
    // The engaged bull is expected first although it was placed second, so the order cannot come
    // from placing. The extra parentheses keep the macro from splitting its arguments at the comma
    // inside the braces.
    EXPECT_EQ(area.blockingBulls(), (std::vector<eng::SceneObject*>{&engaged.object(), &rival.object()}))
        << "the player's container first, then the opponent's";

    const eng::Vec3 at = rival.object().transform().position();
    // One blocker leaves by being moved and the other by being destroyed, so both ways out are
    // covered.
    rival.object().transform().setPosition({-kSpawnX + 3, at.y, at.z});
    scene().destroy(&engaged.object());
    // Two steps are fewer than the five the block lasts: the area is still full while its list of
    // blockers is already empty.
    runSteps(2);
    EXPECT_TRUE(area.isFull) << "for five steps after its blockers have gone";
    EXPECT_TRUE(area.blockingBulls().empty());
}

TEST_F(SpawnAreaTest, TheOtherSidesBullStopsKickingUpDustInTheArea) {
    for (const char* side : {"Enemy", "Self"}) {
        SCOPED_TRACE(side);
        BullController& bull = place(side, 3, 3, -4);
        bull.velocityValue = 0;
        auto* dust = eng::componentOn<eng::ParticleEffect>(bull.object().descendant({7, 1}));
        // The dust has to be playing outside the area first; otherwise finding it stopped later
        // would prove nothing about the area.
        runSeconds(0.6);
        ASSERT_TRUE(dust->isPlaying());
        const eng::Vec3 at = bull.object().transform().position();
        bull.object().transform().setPosition({-kSpawnX, at.y, at.z});
        runSeconds(0.7);
        // The bull now stands in the player's area, so the opponent's dust must have stopped and
        // the player's own must go on.
        EXPECT_EQ(dust->isPlaying(), std::string(side) == "Self");
        scene().destroy(&bull.object());
        runSteps(1);
    }
}

}  // namespace
