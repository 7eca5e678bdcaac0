/*
 * Drives bulls through the real battle scene and checks how they meet, push, arrive and leave.
 * Tests place bulls at chosen x positions, step the physics until a condition holds, then read the
 * lane lists, velocities, life values and panel labels. Bulls that touch join their lane's list,
 * and the compared strength sums of that list give the whole block one velocity. A bull reaching
 * the far end costs the other side life, while one pushed back to its own end leaves without
 * damage. Because bulls are destroyed on the way, tests that wait for an arrival take a handle
 * first and watch it become empty.
 */
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/game/BattleScene.h"

namespace {

using BullTest = BattleScene;

// A player's bull that arrives changes the enemy panel, and an opponent's bull the self panel.
const char* const kEnemyPanel = "PlayCanvas/enemyDetail";
const char* const kSelfPanel = "PlayCanvas/selfDetail";

// The lane is left out because the test gives a whole case one lane; x is in world units from the
// centre.
struct Placed {
    const char* side;
    int type;
    float x;
};

// How many bulls of the lane carry a strength label, and the labels themselves.
std::vector<eng::SceneObject*> labelsIn(eng::SceneObject& laneBulls) {
    std::vector<eng::SceneObject*> found;
    // Child 0 holds the player's bulls and child 1 the opponent's, the same order in which
    // BattleScene::place picks a container. Labels are looked for among a bull's direct children,
    // and destroyed ones are passed over.
    for (size_t side = 0; side < 2; ++side)
        for (const auto& bull : laneBulls.child(side)->children())
            for (const auto& child : bull->children())
                if (child->alive() && child->tag() == "strngthDisplay") found.push_back(child.get());
    return found;
}

TEST_F(BullTest, EveryTemplateBringsWhatTheRulesUse) {
    // Two sides, two art sets and five types make 20 templates.
    for (const std::string side : {"Self", "Enemy"})
        for (int set = 1; set <= 2; ++set)
            for (int type = 1; type <= 5; ++type) {
                SCOPED_TRACE(side + std::to_string(set) + " bull" + std::to_string(type));
                BullController& bull = place(side, type, 1, 0, set);
                const eng::SceneObject& o = bull.object();
                EXPECT_EQ(o.name(), "bull" + std::to_string(type) + "(copy)");
                EXPECT_EQ(bull.bullType(), type);
                EXPECT_EQ(o.tag(), side == "Self" ? "selfBull" : "enemyBull");
                // The label tests rely on this count: with eight children of its own, a bull gets
                // its strength label as child 8.
                EXPECT_EQ(o.childCount(), 8u);
                // These child paths are used by position: {6, 0} is the anchor for the hit smoke
                // and {7, 1} is the dust.
                EXPECT_NE(o.descendant({6, 0}), nullptr);
                EXPECT_NE(eng::componentOn<eng::ParticleEffect>(o.descendant({7, 0})), nullptr);
                EXPECT_NE(eng::componentOn<eng::ParticleEffect>(o.descendant({7, 1})), nullptr);
                ASSERT_NE(o.getComponent<eng::Animator>(), nullptr);
                EXPECT_TRUE(o.getComponent<eng::Animator>()->clips().count("onHit"));
                ASSERT_NE(o.getComponent<eng::BoxCollider>(), nullptr);
                EXPECT_FALSE(o.getComponent<eng::BoxCollider>()->isTrigger());
                EXPECT_EQ(o.getComponent<eng::Body>()->type(), eng::BodyType::Dynamic);
                EXPECT_FLOAT_EQ(bull.strength, static_cast<float>(type));
                // The sign gives the direction: the player's bulls run towards positive x, the
                // opponent's towards negative x.
                if (side == "Self")
                    EXPECT_GT(bull.velocityValue, 0);
                else
                    EXPECT_LT(bull.velocityValue, 0);
                // The next template is placed in the same lane at the same x, so this one has to
                // go first.
                scene().destroy(&bull.object());
            }
}

TEST_F(BullTest, FirstActivationSetsTheMassAndHoldsTheDustBackHalfASecond) {
    BullController& bull = place("Self", 4, 2, -3);
    auto* dust = eng::componentOn<eng::ParticleEffect>(bull.object().descendant({7, 1}));
    runSteps(1);
    EXPECT_FLOAT_EQ(bull.object().getComponent<eng::Body>()->mass(), 8);
    // One step of 1/50 s and 0.45 s make 0.47 s, still short of the half second; the further 0.1 s
    // goes past it.
    runSeconds(0.45);
    EXPECT_FALSE(dust->isPlaying());
    runSeconds(0.1);
    EXPECT_TRUE(dust->isPlaying());
    EXPECT_TRUE(soundsPlayed().size() >= 1);
}

TEST_F(BullTest, TheBlockMovesByTheComparedSumsOfEveryJoinedBull) {
    struct Case {
        const char* name;
        std::vector<Placed> bulls;
        // The velocity expected of every bull in the block: 0.7 towards the side with the smaller
        // sum, 0 when the sums are equal. Two bulls of one side count as 3 against 0 and so also
        // move at 0.7.
        float velocity;
    };
    // The third case's opponent 4 runs into the block from behind and turns 3 : 2 into 3 : 6.
    const std::vector<Case> cases = {
        {"3 against 2", {{"Self", 3, -0.6f}, {"Enemy", 2, 0.6f}}, 0.7f},
        {"equal sums stand", {{"Self", 2, -0.6f}, {"Enemy", 2, 0.6f}}, 0.0f},
        {"a fresh bull turns it", {{"Self", 3, -0.6f}, {"Enemy", 2, 0.6f}, {"Enemy", 4, 3.0f}}, -0.7f},
        {"two of a side engage", {{"Self", 1, -0.45f}, {"Self", 2, 0.45f}}, 0.7f},
    };
    // Every case gets a lane of its own, 1 to 4, since the blocks of earlier cases are still on
    // the field.
    int lane = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BullController*> bulls;
        for (const Placed& p : c.bulls) bulls.push_back(&place(p.side, p.type, lane, p.x));
        // The list takes in a bull when it engages, so its size tells when the last one of the
        // case has joined.
        auto allJoined = [&] { return laneList(lane).size() == bulls.size(); };
        ASSERT_TRUE(stepUntil(allJoined, 300));
        for (const BullController* b : bulls) {
            EXPECT_TRUE(b->isHited);
            EXPECT_FLOAT_EQ(b->velocityValue, c.velocity);
        }
        // One step passes before the start position is read, so that the bodies already move at
        // the block's velocity.
        runSteps(1);
        const float before = x(*bulls[0]);
        runSteps(10);
        for (const BullController* b : bulls) EXPECT_NEAR(speed(*b), c.velocity, 1e-4);
        // Ten steps of 1/50 s at 0.7 make 0.14 units.
        EXPECT_NEAR(x(*bulls[0]) - before, c.velocity * 10 / 50, 0.01);
        ++lane;
    }
}

TEST_F(BullTest, AHitPlaysItsSoundSquashesAndPuffsSmokeOnce) {
    soundsPlayed();
    BullController& a = place("Self", 3, 4, -0.6f);
    BullController& b = place("Enemy", 3, 4, 0.6f);
    ASSERT_TRUE(stepUntil([&] { return a.isHited && b.isHited; }, 100));
    const auto played = soundsPlayed();
    // Both bulls play the sound, which makes two for a single meeting.
    EXPECT_EQ(std::count(played.begin(), played.end(), "Audio/bullHit.wav"), 2) << played.size();
    EXPECT_EQ(a.object().getComponent<eng::Animator>()->currentClip(), "onHit");
    std::vector<eng::Ref<eng::SceneObject>> puffs;
    // The puffs are children of BattleCanvas rather than of the bulls, so they are found there by
    // name, one for either bull.
    for (const auto& child : object("BattleCanvas").children())
        if (child->name() == "hitSmoke(copy)") puffs.push_back(child->ref());
    ASSERT_EQ(puffs.size(), 2u);
    const eng::Vec3 anchor = a.object().descendant({6, 0})->transform().position();
    EXPECT_NEAR(puffs[0]->transform().position().y, anchor.y - 0.45f, 0.02f);
    EXPECT_EQ(laneList(4).size(), 2u);
    // The puffs are still there after 1.9 s and gone after 2.1 s. A handle turns false once its
    // object is destroyed.
    runSeconds(1.9);
    EXPECT_TRUE(puffs[0] && puffs[1]);
    runSeconds(0.2);
    EXPECT_FALSE(puffs[0] || puffs[1]);
}

TEST_F(BullTest, ArrivalAtTheFarEndCostsLifeByBullTypeAndShowsTheDamage) {
    struct Case {
        const char* side;
        int type;
        float x;
        const char* panel;
        const char* lifeLabel;
        const char* leaves;
        // A pointer to member lets one loop body serve both sides: the player's bull lowers
        // enemyLifeValue, the opponent's lowers selfLifeValue.
        float GameManager::*life;
        const char* lifeText;
    };
    const std::vector<Case> cases = {
        {"Self", 3, 8.0f, kEnemyPanel, "eTotalLife", "BlowingLeaves2", &GameManager::enemyLifeValue, "97"},
        {"Enemy", 2, -8.0f, kSelfPanel, "sTotalLife", "BlowingLeaves1", &GameManager::selfLifeValue, "98"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        eng::SceneObject& leaves = object(std::string(c.panel) + "/" + c.leaves);
        const float leavesX = leaves.transform().position().x;
        const float lifeBefore = director().*c.life;
        // The bull starts beyond the spawn distance of 7.8, so it arrives within a few steps.
        BullController& bull = place(c.side, c.type, 3, c.x);
        const eng::Ref<eng::SceneObject> handle = bull.object().ref();
        ASSERT_TRUE(stepUntil([&] { return !handle; }, 50));
        const double arrived = runtime().clock().now;
        // The life value runs from 0 to 1 and the label in hundredths: a type 3 bull takes 1 to
        // 0.97, shown as 97.
        EXPECT_NEAR(director().*c.life, lifeBefore - c.type / 100.0f, 1e-6);
        EXPECT_EQ(label(std::string(c.panel) + "/" + c.lifeLabel), c.lifeText);
        // The leaves shift 0.09 to the left at an arrival, on either panel.
        EXPECT_NEAR(leaves.transform().position().x, leavesX - 0.09f, 1e-5);
        EXPECT_TRUE(leaves.getComponent<eng::ParticleEffect>()->isPlaying());
        const std::string damage = std::string(c.panel) + "/damageText";
        EXPECT_TRUE(shown(damage));
        EXPECT_EQ(label(damage), "-" + std::to_string(c.type));
        EXPECT_FALSE(shown(std::string(c.panel) + "/lifeBar/warning"));
        // The text is still up 1.15 s after the arrival and gone at 1.25 s.
        runSeconds(1.15 - (runtime().clock().now - arrived));
        EXPECT_TRUE(shown(damage));
        runSeconds(0.1);
        EXPECT_FALSE(shown(damage));
    }
}

TEST_F(BullTest, AnArrivalWithTheBarAtAFifthOrLessStartsTheWarning) {
    // Life value and bar fill are kept separately, so both are set to a fifth. The type 1 bull
    // then takes the value to 0.19.
    director().enemyLifeValue = 0.2f;
    imageAt("PlayCanvas/enemyDetail/lifeBar/bar").setFillAmount(0.2f);
    BullController& bull = place("Self", 1, 5, 8.1f);
    const eng::Ref<eng::SceneObject> handle = bull.object().ref();
    ASSERT_TRUE(stepUntil([&] { return !handle; }, 50));
    EXPECT_TRUE(shown("PlayCanvas/enemyDetail/lifeBar/warning"));
    EXPECT_FALSE(shown("PlayCanvas/selfDetail/lifeBar/warning"));
}

TEST_F(BullTest, TwoArrivalsASecondApartHideTheTextWhenTheFirstCallsTimeEnds) {
    const std::string damage = std::string(kEnemyPanel) + "/damageText";
    // Returns the time of the arrival. Only the handle is kept, because the bull itself is gone
    // when the wait ends.
    auto arrive = [&](int type) {
        const eng::Ref<eng::SceneObject> handle = place("Self", type, 2, 8.1f).object().ref();
        EXPECT_TRUE(stepUntil([&] { return !handle; }, 50));
        return runtime().clock().now;
    };
    const double first = arrive(1);
    // Waits until 0.95 s after the first arrival, which leaves the second bull about 0.05 s to run
    // in.
    runSeconds(1.0 - (runtime().clock().now - first) - 0.05);
    const double second = arrive(4);
    EXPECT_NEAR(second - first, 1.0, 0.1);
    EXPECT_EQ(label(damage), "-4");
    // Times are counted from the first arrival: the text is up at 1.15 s and gone at 1.25 s,
    // although the second damage has then been on show for only about a quarter of a second.
    runSeconds(first + 1.15 - runtime().clock().now);
    EXPECT_TRUE(shown(damage));
    runSeconds(0.1);
    EXPECT_FALSE(shown(damage));
    // Both arrivals count in full: 100 - 1 - 4 = 95.
    EXPECT_EQ(label("PlayCanvas/enemyDetail/eTotalLife"), "95");
}

TEST_F(BullTest, ABlockPushedToTheOpponentsEndLosesItsFrontWithoutDamageThenScores) {
    BullController& big = place("Self", 5, 1, 5.0f);
    BullController& back = place("Self", 3, 1, 3.9f);
    BullController& foe = place("Enemy", 1, 1, 6.3f);
    // Handles are taken while the three bulls are alive; the references must not be used once
    // their bulls have left.
    const eng::Ref<eng::SceneObject> foeHandle = foe.object().ref();
    const eng::Ref<eng::SceneObject> bigHandle = big.object().ref();
    const eng::Ref<eng::SceneObject> backHandle = back.object().ref();
    ASSERT_TRUE(stepUntil([&] { return laneList(1).size() == 3; }, 100));
    // 5 + 3 against 1 moves the block to the right, so the opponent's bull is pushed back to its
    // own end.
    EXPECT_FLOAT_EQ(foe.velocityValue, 0.7f);
    ASSERT_TRUE(stepUntil([&] { return !foeHandle; }, 400));
    EXPECT_EQ(label("PlayCanvas/enemyDetail/eTotalLife"), "100");
    EXPECT_FLOAT_EQ(director().enemyLifeValue, 1);
    // The bull that left is off the list as well, so its strength no longer counts; the two others
    // keep pushing at 0.7.
    EXPECT_EQ(laneList(1).size(), 2u);
    EXPECT_FLOAT_EQ(big.velocityValue, 0.7f);
    ASSERT_TRUE(stepUntil([&] { return !bigHandle && !backHandle; }, 400));
    // Both player's bulls arrive and cost their types: 100 - 5 - 3 = 92.
    EXPECT_EQ(label("PlayCanvas/enemyDetail/eTotalLife"), "92");
    EXPECT_NEAR(director().enemyLifeValue, 0.92f, 1e-5);
    EXPECT_TRUE(laneList(1).empty());
}

TEST_F(BullTest, ABullAtItsOwnEndIsLeftAloneUnlessEngaged) {
    BullController& fresh = place("Self", 2, 4, -8.0f);
    // The velocity is turned by hand so that the bull runs at its own end without having met
    // anyone.
    fresh.velocityValue = -1;
    runSteps(30);
    ASSERT_TRUE(fresh.alive());
    EXPECT_EQ(label("PlayCanvas/selfDetail/sTotalLife"), "100");

    BullController& pushedBack = place("Enemy", 2, 5, 8.0f);
    // Setting isHited by hand stands in for a meeting. It is what separates this bull from the one
    // above: it is removed at its own end, and neither side loses life.
    pushedBack.isHited = true;
    pushedBack.velocityValue = 1;
    const eng::Ref<eng::SceneObject> handle = pushedBack.object().ref();
    ASSERT_TRUE(stepUntil([&] { return !handle; }, 50));
    EXPECT_EQ(label("PlayCanvas/selfDetail/sTotalLife"), "100");
    EXPECT_EQ(label("PlayCanvas/enemyDetail/eTotalLife"), "100");
    EXPECT_FLOAT_EQ(director().selfLifeValue, 1);
}

TEST_F(BullTest, ABullOfNoKnownLaneEngagesButJoinsNoList) {
    BullController& a = place("Self", 3, 2, -0.6f);
    BullController& b = place("Enemy", 2, 2, 0.6f);
    // The names are changed after placing, so the bulls still meet in lane 2 but have no lane list
    // to join.
    a.laneName = "Lane9";
    b.laneName = "";
    ASSERT_TRUE(stepUntil([&] { return a.isHited && b.isHited; }, 100));
    EXPECT_TRUE(laneList(2).empty());
    // Without a list no sums are compared, so both keep their own running velocities instead of
    // the block's 0.7.
    EXPECT_GT(a.velocityValue, 0.9f);
    EXPECT_LT(b.velocityValue, -0.9f);
}

// Eight bulls meet at once: 4 x 1.25 = 5.0 for the player, 4 x 1.3 = 5.2 for the opponent.
class StrengthLabelTest : public BattleScene {
protected:
    std::vector<BullController*> meetInTheMiddle(int lane) {
        std::vector<BullController*> bulls;
        // The sides mirror each other around the centre: the front bulls stand at -0.41 and 0.41,
        // the others 0.8 apart behind them. The strengths are overwritten here, before any of them
        // meet.
        for (int i = 0; i < 4; ++i) {
            bulls.push_back(&place("Self", 1, lane, -0.41f - 0.8f * i));
            bulls.back()->strength = 1.25f;
            bulls.push_back(&place("Enemy", 1, lane, 0.41f + 0.8f * i));
            bulls.back()->strength = 1.3f;
        }
        return bulls;
    }
    eng::SceneObject& laneBulls(int lane) {
        return object("BattleCanvas/playArea/Lane" + std::to_string(lane) + "Bulls");
    }
};

TEST_F(StrengthLabelTest, TheLabelComesOnTheFirstMemberAtEightAndShowsTruncatedSums) {
    const auto bulls = meetInTheMiddle(3);
    ASSERT_TRUE(stepUntil([&] { return !labelsIn(laneBulls(3)).empty(); }, 100));
    ASSERT_EQ(laneList(3).size(), 8u);
    const auto labels = labelsIn(laneBulls(3));
    ASSERT_EQ(labels.size(), 1u);
    // The front of the list is the bull that joined first, and it carries the label for the whole
    // lane.
    eng::SceneObject& host = *laneList(3).front();
    EXPECT_EQ(labels[0]->parent(), &host);
    EXPECT_EQ(host.child(8), labels[0]);
    EXPECT_TRUE(host.getComponent<BullController>()->havingStrengthLable);
    const eng::Vec3 at = labels[0]->transform().localPosition();
    EXPECT_FLOAT_EQ(at.x, 80);
    EXPECT_FLOAT_EQ(at.y, 75);
    // The label copies the host's x scale. On a mirrored host -1 times -1 gives 1, so the text is
    // not mirrored, which the next check confirms.
    EXPECT_FLOAT_EQ(labels[0]->transform().localScale().x, host.transform().localScale().x);
    EXPECT_GT(labels[0]->transform().lossyScale().x, 0);
    // 5.0 and 5.2 are both cut to 5, so the label can show a tie while the block moves.
    EXPECT_EQ(labels[0]->child(0)->getComponent<eng::Text>()->text(), "5");
    EXPECT_EQ(labels[0]->child(1)->getComponent<eng::Text>()->text(), "5");
    // The comparison takes the exact sums: the opponent's 5.2 wins.
    for (const BullController* b : bulls) EXPECT_FLOAT_EQ(b->velocityValue, -0.7f);
    int hosts = 0;
    // Each flag adds 1 when set, so a sum of 1 means a single host.
    for (const BullController* b : bulls) hosts += b->havingStrengthLable;
    EXPECT_EQ(hosts, 1);
}

TEST_F(StrengthLabelTest, TheLabelFadesByAStepInALabelFadeZoneOnly) {
    meetInTheMiddle(2);
    ASSERT_TRUE(stepUntil([&] { return !labelsIn(laneBulls(2)).empty(); }, 100));
    BullController& host = *laneList(2).front()->getComponent<BullController>();
    // Outside a fade zone the label stays fully opaque, even some steps after it came.
    runSteps(20);
    EXPECT_FLOAT_EQ(host.alfaFloat, 1);
    // The opponent's 5.2 against 5.0 carries the block to the left until the host gets into a fade
    // zone, which sets disableDisplay.
    ASSERT_TRUE(stepUntil([&] { return host.disableDisplay; }, 600));
    const float alpha = host.alfaFloat;
    runSteps(1);
    // The alpha drops by 0.05 for each physics step.
    EXPECT_NEAR(host.alfaFloat, alpha - 0.05f, 1e-5);
    const eng::SceneObject& label = *host.object().child(8);
    // The label's image and its two numbers have to fade together.
    for (const eng::Graphic* g :
         {static_cast<const eng::Graphic*>(label.getComponent<eng::Image>()),
          static_cast<const eng::Graphic*>(label.child(0)->getComponent<eng::Text>()),
          static_cast<const eng::Graphic*>(label.child(1)->getComponent<eng::Text>())}) {
        EXPECT_FLOAT_EQ(g->color().a, host.alfaFloat);
        // Colour channels go up to 255 while alpha goes up to 1. A sum of 765 means the label
        // stays white and only its alpha changes.
        EXPECT_FLOAT_EQ(g->color().r + g->color().g + g->color().b, 3 * 255);
    }
}

TEST_F(StrengthLabelTest, TheListAtExactlyEightASecondTimeGetsASecondLabel) {
    meetInTheMiddle(4);
    ASSERT_TRUE(stepUntil([&] { return laneList(4).size() == 8; }, 100));
    // The block goes to the player's end, where its front bulls leave without damage.
    ASSERT_TRUE(stepUntil([&] { return laneList(4).size() == 7; }, 1000));
    EXPECT_EQ(label("PlayCanvas/selfDetail/sTotalLife"), "100");
    // The first host may have left and taken its label with it, so the labels are counted anew
    // instead of assuming one.
    const size_t before = labelsIn(laneBulls(4)).size();
    // The block moves left, so its back is the rightmost bull. -100 lies left of the whole field
    // and gives way to the first position compared.
    float right = -100;
    for (const auto& m : laneList(4)) right = std::max(right, m->transform().position().x);
    // Touching the block's back, so that it joins before the next bull leaves.
    BullController& late = place("Enemy", 5, 4, right + 1.02f);
    // The join has to come within a few steps: if another front bull left first, the list would
    // not be back at eight.
    ASSERT_TRUE(stepUntil([&] { return late.isHited; }, 5));
    ASSERT_EQ(laneList(4).size(), 8u);
    const auto labels = labelsIn(laneBulls(4));
    EXPECT_EQ(labels.size(), before + 1);
    // The new label goes to the bull now at the front of the list, not to the one that has just
    // joined.
    const eng::SceneObject& front = *laneList(4).front();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](auto* l) { return l->parent() == &front; }));
    // The later join turns the sums: 3 x 1.25 = 3.75 against 5.2 + 5 = 10.2.
    EXPECT_EQ(late.tempObj->child(0)->getComponent<eng::Text>()->text(), "3");
    EXPECT_EQ(late.tempObj->child(1)->getComponent<eng::Text>()->text(), "10");
}

// Once a result shows the match is over: a bull running at the far end stops where it is and
// never arrives, so no life changes after the result.
TEST_F(BullTest, EveryBullStopsWhereItIsOnceAResultShowsAndNoneArrives) {
    for (const char* screen : {"WinCanvas", "LostCanvas"}) {
        SCOPED_TRACE(screen);
        // Placed at 7.6, the bull is close enough to the end to arrive during the 3 s below if it
        // were not stopped.
        BullController& bull = place("Self", 2, 5, 7.6f);
        runSeconds(0.1);
        auto* body = bull.object().getComponent<eng::Body>();
        // Checked before the result shows, so that standing still afterwards is known to come from
        // the result screen.
        EXPECT_NEAR(body->velocity().x, bull.velocityValue, 1e-5);
        object(screen).setActive(true);
        // The stop takes effect in a physics step, so the position is recorded after one has run.
        runSteps(1);
        const float stoppedAt = x(bull);
        runSeconds(3);
        ASSERT_TRUE(bull.object().alive()) << "it never reached the end";
        EXPECT_EQ(body->velocity().x, 0);
        EXPECT_EQ(x(bull), stoppedAt);
        EXPECT_EQ(director().enemyLifeValue, 1.0f);
        EXPECT_EQ(label(std::string(kEnemyPanel) + "/eTotalLife"), "100");
        // The dust object is switched off along with the movement.
        EXPECT_FALSE(bull.object().descendant({7, 1})->activeSelf());
        // The screen is hidden and the bull removed so that the second round starts with a running
        // match and an empty lane.
        object(screen).setActive(false);
        scene().destroy(&bull.object());
    }
}

}  // namespace
