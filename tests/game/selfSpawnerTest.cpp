// The player's cards and lane taps on the real scene: the queue, charging, arming by a tap, the
// hint, the spawn into a free lane, blocked lanes, outages and the bull type draw.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <regex>

#include "Assets/Scripts/SpawnerCard.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneDrawer.h"
#include "tests/game/SpawnerScene.h"

namespace {

// Compared with the toasts the game itself raises, so it must match their text letter for letter;
// otherwise the checks for zero warnings would pass for the wrong reason.
constexpr const char* kNoNetwork = "Network Unvailble, please try again..";

// The sprites the scene drawer hands to a renderer.
struct SpriteRecorder : eng::Renderer {
    // Kept in drawing order, so a later entry lies over an earlier one.
    std::vector<eng::SpriteDraw> sprites;
    void sprite(const eng::SpriteDraw& draw) override { sprites.push_back(draw); }
    void text(const eng::TextDraw&) override {}
    void rect(const eng::Rect&, const eng::Color&) override {}
};

class SelfSpawnerTest : public SpawnerScene {
protected:
    // Child positions within a lane, counted from 0.
    // EveryLaneKeepsItsChildrenAndHasBothTapAnswersHidden pins that order, so a child inserted
    // earlier in the lane moves these numbers too.
    static constexpr size_t kTapFlash = 7, kBlockedFlash = 8, kEnemyTapFlash = 10, kEnemyBlockedFlash = 11;

    eng::SceneObject& laneFlash(int lane, size_t flash) { return *object(lanePath(lane)).child(flash); }
    // Lanes whose flash of this kind shows.
    std::vector<int> flashing(size_t flash) {
        std::vector<int> lanes;
        for (int lane = 1; lane <= 5; ++lane)
            if (laneFlash(lane, flash).activeSelf()) lanes.push_back(lane);
        return lanes;
    }
    // In reference units. The object must carry a Graphic, because the result of the lookup is
    // dereferenced unchecked.
    static eng::Rect rectOf(const eng::SceneObject& o) {
        return o.getComponent<eng::Graphic>()->referenceRect();
    }
    // Steps until the front card has sent its bull and gone to the back.
    void runUntilFrontSends() {
        // The card is bound once, before stepping: as soon as it has sent its bull, front()
        // returns the next card. A lane must have been tapped beforehand, or the card waits when
        // full and the step limit runs out.
        const selfSpawner& sender = front();
        ASSERT_TRUE(stepUntil([&] { return sender.SelfInt == 3; }, kStepsToFull + 20));
    }
};

TEST_F(SelfSpawnerTest, StartUpSendsTheFirstSlotsCardToTheBackWithAFreshIcon) {
    // Type 5 is left out because the draw gives it only when life is below a fifth.
    const std::regex firstIcon("bull[1-4]");
    EXPECT_EQ(card("card1").SelfInt, 3);
    EXPECT_EQ(card("card2").SelfInt, 1);
    EXPECT_EQ(card("card3").SelfInt, 2);
    for (const char* name : {"card1", "card2", "card3"}) {
        SCOPED_TRACE(name);
        // A count of two also proves that the old icon was removed rather than covered by the new
        // one.
        EXPECT_EQ(card(name).object().childCount(), 2u) << "the charge image and one icon";
        EXPECT_TRUE(std::regex_match(icon(card(name)), firstIcon)) << icon(card(name));
        EXPECT_FLOAT_EQ(card(name).object().child(1)->transform().localScale().x, 1.2f);
    }
    const eng::Vec3 back = card("card1").object().transform().localPosition();
    EXPECT_FLOAT_EQ(back.x, 50);
    EXPECT_FLOAT_EQ(back.y, -27.5f);

    // The others glide: back to middle in 8 steps, middle to front in 9.
    runSteps(8);
    EXPECT_FLOAT_EQ(card("card3").object().transform().localPosition().x, 125);
    // The slots lie at x 50, 125 and 214, so this card has 89 units to go against 75 for the other
    // and arrives one step later.
    EXPECT_LT(card("card2").object().transform().localPosition().x, 214);
    runSteps(1);
    EXPECT_FLOAT_EQ(card("card2").object().transform().localPosition().x, 214);
}

TEST_F(SelfSpawnerTest, EveryTemplateTheSpawnersLoadExistsForBothArtSetsAndAllTypes) {
    for (const char* folder :
         {"Spawners/SelfSpawners/", "Spawners/EnemySpawners/", "Hint/", "Self/", "Enemy/"})
        for (int set = 1; set <= 2; ++set)
            for (int type = 1; type <= 5; ++type) {
                // Gives paths such as "Hint/2/bull5", 50 in all: five folders, two art sets and
                // five types.
                const std::string path = folder + std::to_string(set) + "/bull" + std::to_string(type);
                SCOPED_TRACE(path);
                eng::SceneObject* copy =
                    scene().instantiate(path, &object(std::string(kArea) + "HintObjParent"));
                ASSERT_NE(copy, nullptr);
                EXPECT_EQ(copy->name().substr(0, 5), "bull" + std::to_string(type));
                // Icons and hints let a tap through to the lane under them.
                if (path.rfind("Spawners/", 0) == 0 || path.rfind("Hint/", 0) == 0) {
                    const auto* image = copy->getComponent<eng::Image>();
                    ASSERT_NE(image, nullptr);
                    EXPECT_FALSE(image->raycastTarget());
                }
                // Removed at once, so that copies do not pile up under the parent whose first
                // child hint() returns.
                scene().destroy(copy);
            }
}

TEST_F(SelfSpawnerTest, ATapWhileChargingArmsTheCardAndTheBullComesOnTheStepItReadsFull) {
    silenceOpponent();
    runSteps(50);
    selfSpawner& sender = front();
    // Remembered now, because the card gets a new icon when it goes to the back.
    const std::string bull = icon(sender);
    tap(3);
    runSteps(1);
    EXPECT_TRUE(sender.readyForSpawn);
    ASSERT_NE(hint(), nullptr);
    // Only "bull" and the digit are compared, so whatever follows them in a copy's name does not
    // matter.
    EXPECT_EQ(hint()->name().substr(0, 5), bull);

    // A step adds 0.003, so step 333 reads 0.999 and step 334 would read 1.002, which counts as
    // full. The steps already run are subtracted, since charging began at the start and not at the
    // tap.
    runSteps(kStepsToFull - 1 - runtime().clock().fixedSteps);
    EXPECT_LT(charge(sender), 1.0f);
    EXPECT_EQ(bulls(3, 0).childCount(), 0u);
    runSteps(1);
    ASSERT_EQ(bulls(3, 0).childCount(), 1u) << "on step " << runtime().clock().fixedSteps;
    EXPECT_EQ(bullCount(0), 1);

    const eng::SceneObject& sent = *bulls(3, 0).child(0);
    EXPECT_EQ(sent.name().substr(0, 5), bull);
    EXPECT_EQ(sent.getComponent<BullController>()->laneName, "Lane3");
    EXPECT_FALSE(sent.getComponent<BullController>()->isEnemy);
    EXPECT_FLOAT_EQ(sent.transform().position().x, spawnPoint(3, 0).x);
    EXPECT_FLOAT_EQ(sent.transform().position().y, spawnPoint(3, 0).y);
    EXPECT_EQ(hint(), nullptr);
    EXPECT_TRUE(shown(lanePath(3) + "/selfSpawn/alert"));

    // The queue moves on; the sender shows up at the back from nothing and grows to its slot.
    EXPECT_EQ(sender.SelfInt, 3);
    // The arming must end with the sending; if it stayed set, the card would send again by itself
    // on its next full charge in front.
    EXPECT_FALSE(sender.readyForSpawn);
    EXPECT_EQ(charge(sender), 0.0f);
    EXPECT_FLOAT_EQ(sender.object().transform().localScale().x, 0);
    runSteps(1);
    EXPECT_NEAR(sender.object().transform().localScale().x, 0.05f, 1e-6);
    runSteps(60);
    EXPECT_NEAR(sender.object().transform().localScale().x, 0.5f, 0.01f);
    EXPECT_FALSE(ready(sender));

    // The alert goes 1.5 s after the spawn.
    runSeconds(0.3);
    // Five steps fall in six frames of 1/60 s, so a step lasts 0.02 s. The 61 steps since the
    // spawn make 1.22 s, and the 0.3 s after them bring it to 1.52 s, just past the alert's end.
    EXPECT_FALSE(shown(lanePath(3) + "/selfSpawn/alert"));
}

// The charge fills the card's whole face from the bottom, behind the bull icon: what the drawer
// draws is the charge sprite at the card's rectangle, kept up to the charge from below.
TEST_F(SelfSpawnerTest, TheChargeRisesUpTheWholeFaceOfEveryCardAndSpawner) {
    // No lane is tapped in this test, so the full card is never sent and front() stays the same
    // card through all the cases.
    silenceOpponent();
    struct Case {
        int steps;  // charging steps in all, from the start
        float drawn;
    };
    // One step gives 0.003 and 167 give 0.501; 334 would give 1.002 but are held at 1, and further
    // steps change nothing.
    const Case cases[] = {{1, 0.003f}, {167, 0.501f}, {334, 1}, {400, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.steps) + " steps");
        // The counts run from the start of the match, so the cases must stay in ascending order.
        runSteps(c.steps - runtime().clock().fixedSteps);
        const eng::SceneObject& charge = *front().object().child(0);
        const eng::SceneObject& icon = *front().object().child(1);
        SpriteRecorder recorder;
        eng::drawScene(scene(), recorder);
        const auto drawnAt = [&](const eng::SceneObject& o) {
            return std::find_if(recorder.sprites.begin(), recorder.sprites.end(), [&](const auto& d) {
                // The sprite alone does not tell which card was drawn, as the cards may share it;
                // the centre of the rectangle picks out the front one.
                return d.sprite == o.getComponent<eng::Image>()->sprite() &&
                       std::fabs(d.rect.cx - rectOf(o).cx) < 0.01f &&
                       std::fabs(d.rect.cy - rectOf(o).cy) < 0.01f;
            });
        };
        const auto drawn = drawnAt(charge);
        ASSERT_NE(drawn, recorder.sprites.end()) << "the front card's charge is drawn";
        EXPECT_NEAR(drawn->fill, c.drawn, 1e-4);
        EXPECT_EQ(drawn->fillMethod, eng::FillMethod::Vertical);
        const eng::Rect card = rectOf(front().object());
        EXPECT_NEAR(drawn->rect.w, card.w, 0.01f) << "across the whole card";
        EXPECT_NEAR(drawn->rect.h, card.h, 0.01f);
        const auto iconDrawn = drawnAt(icon);
        ASSERT_NE(iconDrawn, recorder.sprites.end());
        // The distance between the two entries is positive when the icon was drawn after the
        // charge, and so on top of it.
        EXPECT_GT(iconDrawn - drawn, 0) << "under the icon";
    }
    object("PlayCanvas/enemySpawners").setActive(true);
    for (int n : {1, 2}) {
        const eng::Image& charge = *opponent(n).object().child(0)->getComponent<eng::Image>();
        EXPECT_EQ(charge.fillMethod(), eng::FillMethod::Vertical) << "opponent spawner " << n;
        EXPECT_GT(opponent(n).object().child(0)->transform().localScale().x, 0) << "not mirrored: it rises";
    }
}

TEST_F(SelfSpawnerTest, TheNextTagSitsUnderTheMiddleCardAfterEveryMoveOfTheQueue) {
    silenceOpponent();
    const eng::SceneObject& tag = object("PlayCanvas/nextTag");
    EXPECT_EQ(label("PlayCanvas/nextTag/caption"), "NEXT");
    // Three sendings bring the queue of three cards round to its first order, so counts 0 to 3
    // show each card in the middle slot.
    for (int sent = 0; sent <= 3; ++sent) {
        SCOPED_TRACE(std::to_string(sent) + " bulls sent");
        runSteps(60);  // the cards glide and grow to their slots
        const eng::Rect at = rectOf(tag);
        std::vector<int> under;
        for (const char* name : {"card1", "card2", "card3"}) {
            const eng::Rect r = rectOf(card(name).object());
            // The tag must lie within the card's width and its middle within half its own height
            // of the card's bottom edge, which is cy - h / 2 because y grows upwards.
            if (std::fabs(at.cx - r.cx) < r.w / 2 && std::fabs(at.cy - (r.cy - r.h / 2)) < at.h / 2)
                under.push_back(card(name).SelfInt);
        }
        EXPECT_EQ(under, std::vector<int>{2}) << "on the bottom edge of the card in slot 2, and only there";
        // Moves on by one lane each time, so the bull sent just before does not stand in the way
        // of the next.
        tap(sent % 5 + 1);
        runUntilFrontSends();
    }
}

// The bull type reads as a number badge, the same on the cards' icons as on the bulls.
TEST_F(SelfSpawnerTest, EveryIconShowsItsTypeAsTheBullsDoAtLeastAsLargeOnTheFrontCard) {
    const auto badgeSprite = [](const eng::SceneObject& badge) {
        return badge.getComponent<eng::Image>()->sprite();
    };
    for (const std::string side : {"Self", "Enemy"})
        for (int set = 1; set <= 2; ++set)
            for (int type = 1; type <= 5; ++type) {
                SCOPED_TRACE(side + std::to_string(set) + " type " + std::to_string(type));
                const BullController& bull = place(side, type, 1, 0, set);
                // Child 3 of a bull is its type badge; on an icon the badge is child 0, with the
                // number as the badge's own first child.
                const eng::SceneObject& bullBadge = *bull.object().child(3);
                const std::string spawners = side == "Self" ? "SelfSpawners/" : "EnemySpawners/";
                eng::SceneObject* icon = scene().instantiate(
                    "Spawners/" + spawners + std::to_string(set) + "/bull" + std::to_string(type),
                    &object(std::string(kArea) + "HintObjParent"));
                ASSERT_NE(icon, nullptr);
                const eng::SceneObject* badge = icon->child(0);
                ASSERT_NE(badge, nullptr);
                EXPECT_EQ(badge->name(), "badge");
                EXPECT_EQ(badgeSprite(*badge), badgeSprite(bullBadge));
                EXPECT_EQ(badge->child(0)->getComponent<eng::Text>()->text(), std::to_string(type));
                EXPECT_EQ(bullBadge.child(0)->getComponent<eng::Text>()->text(), std::to_string(type));
                // Both copies go before the next round, so that each comparison starts without
                // leftovers in the lane or under the hint's parent.
                scene().destroy(icon);
                scene().destroy(&bull.object());
            }
    runSteps(60);  // the front card grows to its slot's size
    const eng::SceneObject& bullBadge = *place("Self", 3, 1, 0).object().child(3);
    // The path reads from the card: child 1 is the icon and child 0 of that is the badge.
    const eng::SceneObject& frontBadge = *front().object().descendant({1, 0});
    // The name without its first four letters is the number, so "bull3" must show 3.
    EXPECT_EQ(frontBadge.child(0)->getComponent<eng::Text>()->text(), icon(front()).substr(4));
    EXPECT_GE(rectOf(frontBadge).w, rectOf(bullBadge).w);
    EXPECT_GE(frontBadge.child(0)->getComponent<eng::Text>()->referenceFontSize(),
              bullBadge.child(0)->getComponent<eng::Text>()->referenceFontSize());
    // The opponent's icons are mirrored; their numbers are turned back so that they read.
    const eng::SceneObject* number = opponent(1).object().descendant({1, 0, 0});
    // The lossy scale takes in the parents' scales, so a number that is not turned back under its
    // mirrored icon would come out negative.
    ASSERT_NE(number, nullptr);
    EXPECT_GT(number->transform().lossyScale().x, 0);
}

TEST_F(SelfSpawnerTest, TwoTapsOnFreeLanesSendTheBullToTheLastAndMoveTheHint) {
    silenceOpponent();
    // In the first five steps the lanes still count as full, and a tap would get the blocked
    // answer instead of arming the card.
    runSteps(kAreasSettle);
    tap(1);
    runSteps(5);
    // Holds on to this very object, so the checks after the second tap can tell a moved hint from
    // one destroyed and made again.
    const eng::Ref<eng::SceneObject> first = hint()->ref();
    EXPECT_FLOAT_EQ(first->transform().position().y, spawnPoint(1, 0).y);
    tap(4);
    runSteps(5);
    ASSERT_TRUE(first);
    EXPECT_EQ(hint(), first.get()) << "the hint is moved, not made again";
    EXPECT_EQ(object(std::string(kArea) + "HintObjParent").childCount(), 1u);
    // The hint stands 0.65 world units to the right of the spawn point, at the same height.
    EXPECT_FLOAT_EQ(first->transform().position().x, spawnPoint(4, 0).x + 0.65f);
    EXPECT_FLOAT_EQ(first->transform().position().y, spawnPoint(4, 0).y);

    runSteps(kStepsToFull - runtime().clock().fixedSteps);
    EXPECT_EQ(bulls(4, 0).childCount(), 1u);
    EXPECT_EQ(bulls(1, 0).childCount(), 0u);
}

TEST_F(SelfSpawnerTest, ATapOnABlockedLaneMovesThePendingSpawnThereWhileTheHintStays) {
    silenceOpponent();
    // An opponent's bull at rest on the player's own spawn point of lane 2; with no speed, it
    // blocks the lane until it is destroyed.
    BullController& blocker = standAt("Enemy", 2, 0);
    runSteps(kAreasSettle);
    tap(1);
    runSteps(2);
    tap(2);
    runSteps(2);
    EXPECT_TRUE(shown(lanePath(2) + "/selfSpawn/alert"));
    // The director's aiObj follows the last tapped lane even when that lane is blocked. This is
    // how the pending spawn moves to lane 2 although the hint stays by lane 1.
    EXPECT_EQ(director().aiObj.get(), &fadeMarker(2));
    ASSERT_NE(hint(), nullptr);
    EXPECT_FLOAT_EQ(hint()->transform().position().y, spawnPoint(1, 0).y) << "the hint stays by lane 1";
    EXPECT_TRUE(front().readyForSpawn) << "still armed from the first tap";

    // Full, armed and waiting: the hint goes, no bull comes while the lane stays blocked.
    runSteps(kStepsToFull + 40 - runtime().clock().fixedSteps);
    EXPECT_EQ(hint(), nullptr);
    EXPECT_EQ(bullCount(0), 0);
    EXPECT_TRUE(front().readyForSpawn);
    EXPECT_EQ(charge(front()), 1.0f);

    scene().destroy(&blocker.object());
    runSteps(5);
    EXPECT_EQ(bullCount(0), 0) << "the area stays full for five steps after the blocker";
    // Seven steps after the blocker went, the five steps of lingering fullness are over and the
    // waiting card has sent its bull without another tap.
    runSteps(2);
    EXPECT_EQ(bulls(2, 0).childCount(), 1u);
}

TEST_F(SelfSpawnerTest, ATapOnABlockedLaneArmsNothing) {
    silenceOpponent();
    standAt("Enemy", 5, 0);
    runSteps(kAreasSettle);
    tap(5);
    runSteps(2);
    // Unlike in the test before, no free lane was tapped first. The blocked tap still sets the
    // lane's marker, but it neither arms the card nor makes a hint.
    EXPECT_FALSE(front().readyForSpawn);
    EXPECT_EQ(hint(), nullptr);
    EXPECT_EQ(director().aiObj.get(), &fadeMarker(5));
    EXPECT_TRUE(shown(lanePath(5) + "/selfSpawn/alert"));
}

TEST_F(SelfSpawnerTest, EveryLaneKeepsItsChildrenAndHasBothTapAnswersHidden) {
    const char* const names[] = {"selfSpawn",    "enemySpawn",      "fadeMarker",    "selfEnd",
                                 "enemyEnd",     "selfFadeZone",    "enemyFadeZone", "tapFlash",
                                 "blockedFlash", "enemyFadeMarker", "enemyTapFlash", "enemyBlockedFlash"};
    for (int lane = 1; lane <= 5; ++lane) {
        const eng::SceneObject& l = object(lanePath(lane));
        // An ASSERT, because the loop dereferences each child and a lane with too few would leave
        // it nothing to point to.
        ASSERT_EQ(l.childCount(), std::size(names));
        for (size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(l.child(i)->name(), names[i]) << lane;
    }
    for (const size_t flash : {kTapFlash, kBlockedFlash, kEnemyTapFlash, kEnemyBlockedFlash})
        EXPECT_TRUE(flashing(flash).empty()) << flash;
    EXPECT_EQ(label(lanePath(1) + "/blockedFlash/sign/caption"), "BLOCKED");
    EXPECT_EQ(label(lanePath(1) + "/enemyBlockedFlash/sign/caption"), "BLOCKED");
}

// A tap on a free lane lights that lane; a second tap while it shows starts it over, and it goes
// once the last one has played.
TEST_F(SelfSpawnerTest, AFreeTapLightsItsLaneUntilItsLastLightHasPlayed) {
    silenceOpponent();
    runSteps(kAreasSettle);
    tap(2);
    runSteps(1);
    EXPECT_EQ(flashing(kTapFlash), std::vector<int>{2});
    EXPECT_TRUE(flashing(kBlockedFlash).empty());
    EXPECT_TRUE(laneFlash(2, kTapFlash).getComponent<eng::Animator>()->isPlaying());
    runSeconds(0.5);
    tap(2);
    // This is about 1.1 s after the first tap but only 0.6 s after the second, so the light is
    // still on. At 1.4 s after the second tap it has gone out.
    runSeconds(0.6);
    EXPECT_EQ(flashing(kTapFlash), std::vector<int>{2}) << "the second answer plays on";
    runSeconds(0.8);
    EXPECT_TRUE(flashing(kTapFlash).empty());
}

// A tap on a blocked lane: its start says so and the bulls standing there blink; bulls elsewhere
// in the lane do not. Nothing of the lane's free answer shows.
TEST_F(SelfSpawnerTest, ABlockedTapShowsTheBlockedStartAndTheBullsThatBlockIt) {
    silenceOpponent();
    const BullController& blocker = standAt("Enemy", 5, 0);
    // The same side, type and lane as the blocker, so only its place, away from the spawn point,
    // keeps this bull from blinking.
    BullController& far = place("Enemy", 1, 5, 0);
    far.velocityValue = 0;
    runSteps(kAreasSettle);
    tap(5);
    runSteps(1);
    EXPECT_EQ(flashing(kBlockedFlash), std::vector<int>{5});
    EXPECT_TRUE(flashing(kTapFlash).empty());
    // The bull blinks and its type badge bounces.
    const auto* blinking = blocker.object().getComponent<eng::Animator>();
    const auto* bouncing = blocker.object().child(3)->getComponent<eng::Animator>();
    for (const eng::Animator* shows : {blinking, bouncing}) {
        EXPECT_TRUE(shows->isPlaying());
        EXPECT_EQ(shows->currentClip(), "blocking");
    }
    EXPECT_FALSE(far.object().getComponent<eng::Animator>()->isPlaying());
    EXPECT_FALSE(far.object().child(3)->getComponent<eng::Animator>()->isPlaying());
    // Two seconds are enough for both animations to end; the blocker is still alive, so the
    // animator pointers taken above stay valid.
    runSeconds(2);
    EXPECT_TRUE(flashing(kBlockedFlash).empty());
    EXPECT_FALSE(blinking->isPlaying());
    EXPECT_FLOAT_EQ(blocker.object().child(3)->transform().localScale().x, 1) << "the badge back to its size";
}

TEST_F(SelfSpawnerTest, AFullCardThatIsNotArmedWaitsWithItsReadyIndicator) {
    silenceOpponent();
    // Called for its effect: sounds from the start of the match are taken off the list, so the
    // later count covers this charge alone.
    soundsPlayed();
    // The hundred steps past full would show up a sound that repeats while the card waits.
    runSteps(kStepsToFull + 100);
    EXPECT_EQ(charge(front()), 1.0f);
    EXPECT_TRUE(ready(front()));
    EXPECT_EQ(bullCount(0), 0);
    EXPECT_EQ(count(soundsPlayed(), "Audio/spawnComplete.wav"), 1) << "once per charge";
    // The card is already full, so arming it is enough and the bull comes within two steps instead
    // of after a new charge.
    tap(5);
    runSteps(2);
    EXPECT_EQ(bulls(5, 0).childCount(), 1u);
}

TEST_F(SelfSpawnerTest, EveryTapIsHandledExactlyOnceAtSixtyFramesPerSecond) {
    silenceOpponent();
    runSteps(kAreasSettle);
    // Five fixed steps fall in every six frames, so one frame in six has none; a tap in any of
    // the six counts, and only once.
    for (int phase = 0; phase < 6; ++phase) {
        SCOPED_TRACE("frame phase " + std::to_string(phase));
        while (runtime().clock().frames % 6 != phase) runtime().runFrames(1);
        // Neighbouring phases use different lanes, so a marker left by an earlier tap cannot pass
        // for the new one; phase 5 comes back to lane 1.
        const int lane = phase % 5 + 1;
        // Cleared first, so that only the tap that follows can set it.
        director().aiObj.reset();
        tap(lane);
        const long long stepsBefore = runtime().clock().fixedSteps;
        finishFrame();
        // Phase 0 is the frame in which no fixed step falls. The tap made in it must be kept until
        // the next step.
        if (phase == 0) {
            EXPECT_EQ(runtime().clock().fixedSteps, stepsBefore) << "the frame without a step";
        }
        runSteps(1);
        EXPECT_EQ(director().aiObj.get(), &fadeMarker(lane));
        // Cleared once more after the tap has been handled. If one of the next three steps took
        // the same tap again, it would set the marker anew.
        director().aiObj.reset();
        runSteps(3);
        EXPECT_FALSE(director().aiObj) << "the same tap was handled twice";
    }
}

TEST_F(SelfSpawnerTest, ChargingStopsOnTheHomeAndResultScreensButNotOnPause) {
    struct Case {
        const char* screen;
        bool charges;
    };
    const Case cases[] = {
        {"HomeCanvas", false}, {"WinCanvas", false}, {"LostCanvas", false}, {"PauseCanvas", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // Switching the canvas on is all that changes here, so the charging must depend on whether
        // the screen is active.
        object(c.screen).setActive(true);
        const float cardBefore = charge(front()), opponentBefore = charge(opponent(1));
        runSteps(10);
        EXPECT_EQ(charge(front()) > cardBefore, c.charges);
        EXPECT_EQ(charge(opponent(1)) > opponentBefore, c.charges);
        // Hidden again before the next case, as a result screen left on would stop the charging
        // there too.
        object(c.screen).setActive(false);
    }
}

TEST_F(SelfSpawnerTest, AGuestWithoutNetworkKeepsChargingWithoutAWarning) {
    setNetwork(false);
    soundsPlayed();
    const float before = charge(front());
    runSteps(10);
    // Ten steps at the usual 0.003 make 0.03, so the outage does not even slow a guest's charge.
    EXPECT_NEAR(charge(front()) - before, 10 * 0.003f, 1e-5);
    EXPECT_GT(charge(opponent(1)), 0.0f);
    EXPECT_EQ(toastCount(kNoNetwork), 0);
    EXPECT_EQ(count(soundsPlayed(), "Audio/nonet.wav"), 0);
}

TEST_F(SelfSpawnerTest, ASignedInPlayersOutageStopsChargingWarnsOnceAndIsCounted) {
    InfoManager::isGuest = false;
    runSteps(100);
    setNetwork(false);
    soundsPlayed();
    const float cardBefore = charge(front()), opponentBefore = charge(opponent(1));
    float expected = 0;
    // Each step of the outage adds the match time, rounded to whole seconds, times 0.2. From 2.02
    // s to 2.40 s the time rounds to 2, so the 20 steps add 0.4 each and make 8.
    for (int i = 0; i < 20; ++i) {
        runSteps(1);
        expected += static_cast<float>(std::nearbyint(runtime().clock().fixedTime)) * 0.2f;
    }
    // Compared exactly, since a stopped charge must not move at all.
    EXPECT_EQ(charge(front()), cardBefore);
    EXPECT_EQ(charge(opponent(1)), opponentBefore);
    EXPECT_EQ(toastCount(kNoNetwork), 1);
    EXPECT_EQ(count(soundsPlayed(), "Audio/nonet.wav"), 1);
    EXPECT_NEAR(field(front(), "noNetCount").get<float>(), expected, 1e-3);
    EXPECT_TRUE(field(front(), "noNet").get<bool>());

    setNetwork(true);
    // One step with the network back is enough to resume charging, set the count to zero and clear
    // the flag; the cleared flag is what lets the next outage warn again.
    runSteps(1);
    EXPECT_GT(charge(front()), cardBefore);
    EXPECT_EQ(field(front(), "noNetCount").get<float>(), 0);
    EXPECT_FALSE(field(front(), "noNet").get<bool>());

    setNetwork(false);
    runSteps(5);
    EXPECT_EQ(toastCount(kNoNetwork), 2) << "a new outage warns again";
    EXPECT_FALSE(shown("LostCanvas"));

    // Past the limit the player loses the match, once.
    setField(front(), "noNetCount", 9999.9);
    // This step falls at 2.54 s, which rounds to 3, so it adds 0.6 and brings the count to
    // 10000.5.
    runSteps(1);
    EXPECT_TRUE(shown("LostCanvas"));
    runSteps(5);
    // Five more steps past the limit must not count a second defeat.
    EXPECT_EQ(pref("lose"), 1);
}

TEST_F(SelfSpawnerTest, TheBullTypeDrawGivesTypeFiveOnlyBelowAFifthOfLife) {
    struct Case {
        float life;
        double chances[5];
    };
    // At a fifth of life or more the weights are 3:3:2:2 and type 5 has none. Below it, type 5
    // joins with the same weight as type 1, which makes 15, 15, 10, 10 and 15 parts of 65. The
    // pair 0.2 and 0.1999 shows that exactly a fifth still uses the first table.
    const Case cases[] = {
        {1.0f, {0.3, 0.3, 0.2, 0.2, 0}},
        {0.2f, {0.3, 0.3, 0.2, 0.2, 0}},
        {0.1999f, {15 / 65.0, 15 / 65.0, 10 / 65.0, 10 / 65.0, 15 / 65.0}},
        {0.0f, {15 / 65.0, 15 / 65.0, 10 / 65.0, 10 / 65.0, 15 / 65.0}},
    };
    constexpr int kDraws = 65000;
    // The fixed seed gives the same draws on every run, so a result near the tolerance cannot come
    // and go.
    eng::Random random(2024);
    for (const Case& c : cases) {
        SCOPED_TRACE("life " + std::to_string(c.life));
        int counts[6] = {};
        for (int i = 0; i < kDraws; ++i) {
            const int type = SpawnerCard::drawBullType(random, c.life);
            ASSERT_TRUE(type >= 1 && type <= 5) << type;
            ++counts[type];
        }
        for (int type = 1; type <= 5; ++type) {
            // For 15 of 65 the mean is 15000 and the tolerance about 538. For a chance of 0 both
            // the mean and the deviation are 0, so the remaining 0.5 allows no draw of that type
            // at all.
            const double p = c.chances[type - 1], mean = kDraws * p;
            // Five standard deviations: a wrong table misses by far more.
            EXPECT_NEAR(counts[type], mean, 5 * std::sqrt(mean * (1 - p)) + 0.5) << "type " << type;
        }
    }
}

TEST_F(SelfSpawnerTest, NewIconsFollowTheirSidesLife) {
    struct Case {
        bool player;
        float life;
        bool typeFive;
    };
    const Case cases[] = {{true, 0.2f, false}, {true, 0.1f, true}, {false, 0.2f, false}, {false, 0.1f, true}};
    silenceOpponent();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.player ? "card" : "opponent") + " at life " + std::to_string(c.life));
        (c.player ? director().selfLifeValue : director().enemyLifeValue) = c.life;
        std::map<std::string, int> seen;
        // At the rarest chance, 10 of 65, a type stays away for all 200 draws about three times in
        // 10^15, so a missing name means a wrong draw.
        for (int i = 0; i < 200; ++i) {
            if (c.player) {
                selfSpawner& sender = card("card1");
                // The card is put back into slot 1 by hand on each round, because checkSelfIntVal
                // then sends it to the back with a fresh icon, as at the start of a match.
                sender.SelfInt = 1;
                sender.checkSelfIntVal();
                ++seen[icon(sender)];
                ASSERT_EQ(sender.object().childCount(), 2u);
            } else {
                // The opponent's spawners have no queue to move through, so one call draws the new
                // icon directly.
                opponent(1).selfDefiner();
                ++seen[icon(opponent(1))];
                ASSERT_EQ(opponent(1).object().childCount(), 2u);
            }
        }
        EXPECT_EQ(seen.count("bull5") > 0, c.typeFive);
        // Counting the different names also proves that the other four types still come when type
        // 5 joins them.
        EXPECT_EQ(seen.size(), c.typeFive ? 5u : 4u);
    }
}

}  // namespace
