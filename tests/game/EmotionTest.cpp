/*
 * Spawns emotions through the director and through the player's tray, then examines the copies
 * that appear under each side's anchor. The copies' names tell which face was drawn, and advancing
 * the scene's time shows when they go. Guest play and unknown names have to leave the player's
 * anchor empty.
 */
#include <set>
#include <string>
#include <vector>

#include "tests/game/GameScene.h"

namespace {

const char* const kEnemyAnchor = "PlayCanvas/enemyPartiPatent";
const char* const kSelfAnchor = "PlayCanvas/selfPartiPatent";

// Emotions of both sides, shown at their anchors on the play screen.
class EmotionTest : public GameScene {
protected:
    // Lists the living copies in child order, so back() is the newest one; the tray test relies on
    // that.
    std::vector<eng::SceneObject*> shownAt(const std::string& anchor) {
        std::vector<eng::SceneObject*> shown;
        for (const auto& child : object(anchor).children())
            if (child->alive()) shown.push_back(child.get());
        return shown;
    }
    // The template number of a copy named "emoji<n>(copy)".
    static int numberOf(const eng::SceneObject& emotion) { return emotion.name()[5] - '0'; }
};

TEST_F(EmotionTest, OpponentEmotionsDrawFromTheirFacesAndLiveTwoSeconds) {
    struct Case {
        std::string emotion;
        std::set<int> faces;
    };
    // Emotions without faces of their own, such as "angry" or an empty name, spawn nothing.
    const std::vector<Case> cases = {{"sad", {1, 2, 4}}, {"happy", {3, 5}}, {"angry", {}}, {"", {}}};
    const eng::Vec3 anchor = object(kEnemyAnchor).transform().position();
    for (const auto& c : cases) {
        std::set<int> seen;
        // Faces are drawn at random, so it takes many draws to see the whole set: with three
        // equally likely faces, a given one stays unseen in 60 draws with a chance of (2/3)^60,
        // about 3 in 100 billion.
        for (int i = 0; i < 60; ++i) {
            director().spawnEnemyEmoji(c.emotion);
            for (eng::SceneObject* shown : shownAt(kEnemyAnchor)) {
                EXPECT_EQ(shown->name().substr(6), "(copy)") << shown->name();
                seen.insert(numberOf(*shown));
                EXPECT_FLOAT_EQ(shown->transform().localScale().x, 108);
                EXPECT_FLOAT_EQ(shown->transform().localScale().y, 108);
                EXPECT_FLOAT_EQ(shown->transform().localScale().z, 108);
                EXPECT_NEAR(shown->transform().position().x, anchor.x, 1e-5);
                EXPECT_NEAR(shown->transform().position().y, anchor.y, 1e-5);
            }
        }
        EXPECT_EQ(seen, c.faces) << c.emotion;
        // Outlasts the two seconds, so no copy carries over into the next case's set.
        runSeconds(2.1);
        EXPECT_TRUE(shownAt(kEnemyAnchor).empty()) << c.emotion;
    }
    EXPECT_TRUE(shownAt(kSelfAnchor).empty());
}

TEST_F(EmotionTest, EmotionsOverlapAndEachGoesTwoSecondsAfterItCame) {
    director().spawnEnemyEmoji("happy");
    runSeconds(1);
    director().spawnEnemyEmoji("sad");
    EXPECT_EQ(shownAt(kEnemyAnchor).size(), 2u);
    // The happy face is now 2.05 s old and gone, the sad one 1.05 s old and still there.
    runSeconds(1.05);
    ASSERT_EQ(shownAt(kEnemyAnchor).size(), 1u);
    EXPECT_NE(std::set<int>({1, 2, 4}).count(numberOf(*shownAt(kEnemyAnchor)[0])), 0u);
    runSeconds(1);
    EXPECT_TRUE(shownAt(kEnemyAnchor).empty());
}

TEST_F(EmotionTest, ThePlayersTraySendsEachFaceItShowsButNotInGuestPlay) {
    playOnlineAgainst("Storm");
    const std::vector<std::string> faces = {"emoji3", "emoji5", "emoji1", "emoji2", "emoji4"};
    for (const std::string& face : faces) {
        click("PlayCanvas/EmojiContainer/" + face);
        const auto shown = shownAt(kSelfAnchor);
        ASSERT_FALSE(shown.empty()) << face;
        EXPECT_EQ(shown.back()->name(), face + "(copy)");
        EXPECT_FLOAT_EQ(shown.back()->transform().localScale().x, 108);
    }
    // All five clicks fall within two seconds, so no copy has expired yet.
    EXPECT_EQ(shownAt(kSelfAnchor).size(), faces.size());
    runSeconds(2.1);
    EXPECT_TRUE(shownAt(kSelfAnchor).empty());

    // Offline play is guest play: the tray hides, and even a direct call shows nothing.
    reload();
    click("HomeCanvas/PlayOfflineBtn");
    EXPECT_FALSE(shown("PlayCanvas/EmojiContainer"));
    // Goes past the hidden tray, so the refusal has to come from the call itself.
    director().spawnEmoji("emoji3");
    EXPECT_TRUE(shownAt(kSelfAnchor).empty());
}

TEST_F(EmotionTest, AnEmotionThatNamesNoTemplateShowsNothingAndSaysWhy) {
    expectError("emoji9");
    director().spawnEmoji("emoji9");
    EXPECT_TRUE(shownAt(kSelfAnchor).empty());
    EXPECT_TRUE(runtime().log().contains("emoji9"));
}

}  // namespace
