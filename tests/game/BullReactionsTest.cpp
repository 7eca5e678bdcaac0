/*
 * Drives bulls into the ends of the real battle scene and checks how the opponent's emotions, the
 * life labels and the super banner respond. A test sets the labels, places bulls a short way from
 * an end and steps the scene until a bull is gone. The outcome is then read off the scene as label
 * texts, living copies and sounds. Emotions and banners live for a limited time, so they have to
 * be read soon after the arrival.
 */
#include <string>
#include <vector>

#include "tests/game/BattleScene.h"

namespace {

const char* const kSelfLabel = "PlayCanvas/selfDetail/sTotalLife";
const char* const kEnemyLabel = "PlayCanvas/enemyDetail/eTotalLife";
const char* const kEnemyAnchor = "PlayCanvas/enemyPartiPatent";
const float kEndX = 8.66f;

// The opponent's emotions at the removal of a bull and the super banner at a player's score.
class BullReactionsTest : public BattleScene {
protected:
    struct Faces {
        int happy = 0, sad = 0;
    };
    // Sorts the living copies at the opponent's anchor by the digit that follows "emoji" in their
    // names: 3 and 5 are happy, any other is sad. Copies from an earlier arrival still count until
    // they expire.
    Faces facesShown() {
        Faces faces;
        for (const auto& child : object(kEnemyAnchor).children()) {
            if (!child->alive()) continue;
            const char number = child->name()[5];
            (number == '3' || number == '5' ? faces.happy : faces.sad)++;
        }
        return faces;
    }
    // Writes only the texts, not the director's life values; a removal works from the numbers it
    // finds in the labels.
    void setLabels(int self, int enemy) {
        eng::setText(eng::componentRef<eng::Text>(&object(kSelfLabel)), std::to_string(self));
        eng::setText(eng::componentRef<eng::Text>(&object(kEnemyLabel)), std::to_string(enemy));
    }
    // Lets `bull` run into the end it is heading for; false if it never gets there.
    bool arrive(BullController& bull) {
        // The reference turns null once the bull is destroyed, which is the sign of arrival used
        // here. After a true result the caller's BullController& dangles and must no longer be
        // used.
        const eng::Ref<BullController> watched = bull.ref<BullController>();
        return stepUntil([&] { return !watched; }, 400);
    }
    std::vector<eng::SceneObject*> banners() {
        std::vector<eng::SceneObject*> found;
        for (const auto& child : object("BattleCanvas/playArea").children())
            if (child->alive() && child->name() == "superImage(copy)") found.push_back(child.get());
        return found;
    }
    static void driveForward(BullController& bull) {
        // A hit bull moves by velocityValue, and positive means towards +x, the end where player
        // bulls score.
        bull.isHited = true;
        bull.velocityValue = 0.7f;
    }
};

TEST_F(BullReactionsTest, TheOpponentReactsToTheLifeLabelsAtEveryRemoval) {
    struct Case {
        const char* what;
        bool enemyScores;  // else a player bull scores
        // A scoring bull takes its type off the other side's label: type 2 turns 62 into 60.
        int type, self, enemy;
        int selfAfter, enemyAfter, happy, sad;
    };
    const std::vector<Case> cases = {
        {"player falls to 60", true, 2, 62, 100, 60, 100, 1, 0},
        {"opponent falls to 13", false, 2, 100, 15, 100, 13, 0, 1},
        {"player at 38, opponent at 22", true, 2, 40, 22, 38, 22, 0, 1},
        {"player at 5, opponent at 13: both", true, 1, 6, 13, 5, 13, 1, 1},
        {"opponent's own life at 51 is no sorrow of its own", true, 1, 101, 51, 100, 51, 0, 0},
        {"full labels", false, 1, 100, 101, 100, 100, 0, 0},
        {"between windows", false, 1, 100, 80, 100, 79, 0, 0},
        {"just above the last window", true, 3, 10, 100, 7, 100, 0, 0},
        {"at 2", false, 1, 2, 3, 2, 2, 0, 0},
        {"below 0: the label stops at 0", true, 5, 2, -2, 0, -2, 0, 0},
    };
    for (const auto& c : cases) {
        reload();
        click("HomeCanvas/PlayOfflineBtn");
        setLabels(c.self, c.enemy);
        BullController& bull =
            c.enemyScores ? place("Enemy", c.type, 3, -kEndX + 0.9f) : place("Self", c.type, 3, kEndX - 0.9f);
        ASSERT_TRUE(arrive(bull)) << c.what;
        EXPECT_EQ(label(kSelfLabel), std::to_string(c.selfAfter)) << c.what;
        EXPECT_EQ(label(kEnemyLabel), std::to_string(c.enemyAfter)) << c.what;
        const Faces faces = facesShown();
        EXPECT_EQ(faces.happy, c.happy) << c.what;
        EXPECT_EQ(faces.sad, c.sad) << c.what;
    }
}

TEST_F(BullReactionsTest, ABullPushedBackToItsOwnEndStillMakesTheOpponentReact) {
    setLabels(100, 50);
    BullController& bull = place("Self", 2, 4, -kEndX + 0.8f);
    bull.isHited = true;
    // A negative speed sends the player's bull back to -8.66, where it scores nothing: both labels
    // stay as set, yet 50 on the opponent's label brings one sad face.
    bull.velocityValue = -0.7f;
    ASSERT_TRUE(arrive(bull));
    EXPECT_EQ(label(kSelfLabel), "100");
    EXPECT_EQ(label(kEnemyLabel), "50");
    EXPECT_EQ(facesShown().sad, 1);
    EXPECT_EQ(facesShown().happy, 0);

    // Likewise an opponent bull pushed back: its own life at 24 saddens it, the player's at 80
    // cheers it.
    setLabels(80, 24);
    BullController& enemy = place("Enemy", 2, 2, kEndX - 0.8f);
    enemy.isHited = true;
    enemy.velocityValue = 0.7f;
    ASSERT_TRUE(arrive(enemy));
    // The counts add up: the first sad face is still alive, so the second arrival makes two.
    EXPECT_EQ(facesShown().sad, 2);
    EXPECT_EQ(facesShown().happy, 1);
}

TEST_F(BullReactionsTest, ThreeDrivingBullsMakeTheSuperBannerAndSoundOnce) {
    // Starting 1.4 apart, the bulls reach the end one at a time, and the other two are still
    // driving when the first is removed.
    std::vector<BullController*> herd = {&place("Self", 1, 2, kEndX - 0.8f),
                                         &place("Self", 1, 2, kEndX - 2.2f),
                                         &place("Self", 1, 2, kEndX - 3.6f)};
    for (BullController* bull : herd) driveForward(*bull);
    runSteps(1);
    // Reading the sounds also empties the list, so the count below covers only what is played from
    // here on.
    soundsPlayed();
    ASSERT_TRUE(arrive(*herd[0]));
    EXPECT_EQ(banners().size(), 1u);
    EXPECT_TRUE(herd[1]->canShowSuper);
    EXPECT_TRUE(herd[2]->canShowSuper);
    std::vector<std::string> heard = soundsPlayed();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "Audio/super.wav"), 1);

    // The banner keeps its template's world position and goes after 2 s; the marked bulls that
    // follow never count again.
    const eng::Vec3 at = banners()[0]->transform().position();
    EXPECT_NEAR(at.x, 0, 1e-5);
    EXPECT_NEAR(at.y, 0.4, 1e-5);
    ASSERT_TRUE(arrive(*herd[1]));
    ASSERT_TRUE(arrive(*herd[2]));
    heard = soundsPlayed();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "Audio/super.wav"), 0);
    runSeconds(2);
    EXPECT_TRUE(banners().empty());
}

TEST_F(BullReactionsTest, AnArrivingBullThatIsNotEngagedLeavesACountOfTwo) {
    BullController& runner = place("Self", 1, 5, kEndX - 0.8f);
    BullController& second = place("Self", 1, 5, kEndX - 2.2f);
    BullController& third = place("Self", 1, 5, kEndX - 3.6f);
    // These two are engaged and drive forward; the runner itself adds nothing to the count, and
    // two are too few for a banner although both get marked.
    driveForward(second);
    driveForward(third);
    // An engaged bull pushed back does not count, and is not marked.
    BullController& retreating = place("Self", 1, 5, kEndX - 5.0f);
    retreating.isHited = true;
    retreating.velocityValue = -0.7f;
    runSteps(1);
    soundsPlayed();
    ASSERT_TRUE(arrive(runner));
    EXPECT_TRUE(banners().empty());
    EXPECT_TRUE(second.canShowSuper);
    EXPECT_TRUE(third.canShowSuper);
    EXPECT_FALSE(retreating.canShowSuper);
    const std::vector<std::string> heard = soundsPlayed();
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "Audio/super.wav"), 0);
}

}  // namespace
