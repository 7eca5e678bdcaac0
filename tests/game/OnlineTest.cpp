#include "engine/audio/AudioSource.h"
#include "tests/game/GameScene.h"

namespace {

const std::string kPrepare = "HomeCanvas/prepareCanvas";
const std::string kEnemyImage = kPrepare + "/enemySide/frame/enemyImage";
const std::string kSearching = kPrepare + "/enemySide/frame/searching";

class OnlineTest : public GameScene {
protected:
    void startOnline() {
        prefs().setInt(Utils_::LOGGED, Utils_::GG);
        click("HomeCanvas/PlayOnlineBtn");
    }
    // Frames until `path` shows; the game time it took.
    double secondsUntilShown(const std::string& path, double limit) {
        const double start = runtime().clock().now;
        while (!shown(path) && runtime().clock().now - start < limit) rt_->runFrames(1);
        return runtime().clock().now - start;
    }
};

// Fetching 2.6..4.6 s, a search of 4..5.5 s whose last avatar is the opponent with its record,
// 2.5 s, then the waiting popup for 1.5..3 s.
TEST_F(OnlineTest, TheWholeSequenceSettlesOnTheAvatarOnScreen) {
    for (const char* name :
         {"Storm", "Blaze", "Thunder", "Maverick", "Rocky", "Duke", "Bandit", "Ranger", "Goldie", "Shadow"})
        prefs().setInt(std::string(name) + "win", static_cast<int>(std::string(name).size()));
    prefs().setInt("win", 9);
    startOnline();
    const double fetching = secondsUntilShown(kPrepare, 6);
    EXPECT_GE(fetching, 2.6);
    EXPECT_LE(fetching, 4.6 + 1.0 / 60);
    EXPECT_EQ(label(kPrepare + "/selfSide/selfRecord/selfWin"), "9");
    EXPECT_EQ(spriteName(kEnemyImage), "DefaultDp") << "no avatar before the first flick";
    runSeconds(1.05);
    EXPECT_NE(spriteName(kEnemyImage), "DefaultDp");

    double searched = 1.05;
    for (; !shown(kPrepare + "/enemySide/enemyResult") && searched < 6; searched += 1.0 / 60)
        rt_->runFrames(1);
    ASSERT_TRUE(shown(kPrepare + "/enemySide/enemyResult"));
    EXPECT_GE(searched, 4.0);
    EXPECT_LE(searched, 5.5 + 2.0 / 60);
    EXPECT_FALSE(shown(kSearching));
    EXPECT_FALSE(shown(kPrepare + "/findObj"));
    EXPECT_EQ(identity().EnemyName, spriteName(kEnemyImage));
    EXPECT_EQ(label(kPrepare + "/enemySide/enemyName"), identity().EnemyName);
    const std::string opponent = identity().EnemyName;
    EXPECT_EQ(label(kPrepare + "/enemySide/enemyResult/enemyWin"), std::to_string(opponent.size()));
    EXPECT_EQ(identity().EnemyProfile->name, opponent);

    EXPECT_FALSE(shown("PopupCanvas/waitingOpponetPop"));
    const double paused = secondsUntilShown("PopupCanvas/waitingOpponetPop", 3);
    EXPECT_NEAR(paused, 2.5, 1.0 / 30);
    runSeconds(3.05);
    EXPECT_FALSE(shown("PopupCanvas/waitingOpponetPop"));
    EXPECT_EQ(label("PlayCanvas/enemyDetail/enemyName"), opponent);
    EXPECT_EQ(pref("battle"), 1);
}

// An online restart goes straight to the waiting popup: from its first frame the play screen
// shows the player and "Player2" with a face that is not the player's, and no placeholder text.
TEST_F(OnlineTest, AnOnlineRestartShowsThePlayerAndTheAwaitedRivalAtOnce) {
    playOnlineAgainst("Storm");
    const std::string self = identity().SelfName;
    ASSERT_FALSE(self.empty());
    winNow();
    click("WinCanvas/content/RestartBtn");
    closeInterstitial();
    ASSERT_TRUE(shown("PopupCanvas/waitingOpponetPop"));
    for (const double later : {0.0, 1.0, 2.4}) {  // the rival comes 4 s at the earliest
        SCOPED_TRACE(later);
        runSeconds(later);
        EXPECT_EQ(label("PlayCanvas/selfDetail/playerName"), self);
        EXPECT_EQ(label("PlayCanvas/enemyDetail/enemyName"), "Player2");
        EXPECT_EQ(spriteName("PlayCanvas/selfDetail/avatarFrame/playerDp"), identity().SelfProfile->name);
        EXPECT_EQ(spriteName("PlayCanvas/enemyDetail/enemyDp"), "DefaultDp");
    }
    runSeconds(2.2);  // 5.6 s after the restart: the rival is there
    EXPECT_EQ(label("PlayCanvas/enemyDetail/enemyName"), "Storm");
    EXPECT_EQ(spriteName("PlayCanvas/enemyDetail/enemyDp"), "Storm");
}

TEST_F(OnlineTest, TheDotsLabelCyclesThroughFourStates) {
    startOnline();
    const std::string info = "PopupCanvas/fetchingPop/panel/info";
    finishFrame();
    std::vector<std::string> seen;
    for (int step = 0; step < 5; ++step) {
        seen.push_back(label(info));
        runSeconds(0.5);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Fetching data", "Fetching data .", "Fetching data ..",
                                              "Fetching data ...", "Fetching data"}));
}

// Without network the search is given up: one sound, one toast, its looping sound gone, no
// match, and the player back on the home screen, where a new online start searches afresh.
TEST_F(OnlineTest, NoNetworkDuringTheSearchTakesThePlayerHome) {
    startOnline();
    secondsUntilShown(kPrepare, 6);
    runSeconds(1.5);
    soundsPlayed();
    setNetwork(false);
    runSeconds(8);
    EXPECT_FALSE(shown(kPrepare));
    EXPECT_FALSE(shown("PopupCanvas/waitingOpponetPop"));
    EXPECT_TRUE(shown("HomeCanvas"));
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"Network Unvailble, please try again.."});
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"Audio/nonet.wav"});
    for (const auto& sound : object("SoundManager").children())
        EXPECT_NE(sound->getComponent<eng::AudioSource>()->clip()->path, "Audio/prepare.wav");
    EXPECT_EQ(pref("battle"), 0);

    setNetwork(true);
    click("HomeCanvas/PlayOnlineBtn");
    secondsUntilShown(kPrepare, 6);
    EXPECT_TRUE(shown(kPrepare + "/findObj"));
    EXPECT_TRUE(shown(kSearching));
    EXPECT_FALSE(shown(kPrepare + "/enemySide/enemyResult"));
    EXPECT_EQ(spriteName(kEnemyImage), "DefaultDp") << "a new search starts from nobody";
    runUntilSearchEnds();
    runSeconds(2.5 + 3.1);
    EXPECT_EQ(pref("battle"), 1);
}

}  // namespace
