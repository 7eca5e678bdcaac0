#include <string>
#include <vector>

#include "tests/game/GameScene.h"

namespace {

// Escape through the real key path, on every screen a player can reach: it reaches only what the
// player could click there, pauses only a running match and never records anything.
enum class Screen { Home, Fetching, Prepare, Waiting, OfflineMatch, OnlineMatch, Win, Loss };

class EscapeKeyTest : public GameScene {
protected:
    void pressEscape() {
        runtime().input().key("Escape");
        finishFrame();
    }

    void reach(Screen screen) {
        switch (screen) {
            case Screen::Home:
                return;
            case Screen::Fetching:
                return startOnline();
            case Screen::Prepare:
                startOnline();
                return runSeconds(4.7);
            case Screen::Waiting:
                reach(Screen::Prepare);
                runUntilSearchEnds();
                return runSeconds(2.6);
            case Screen::OfflineMatch:
                return click("HomeCanvas/PlayOfflineBtn");
            case Screen::OnlineMatch:
                return playOnlineAgainst("Duke");
            case Screen::Win:
                click("HomeCanvas/PlayOfflineBtn");
                return winNow();
            case Screen::Loss:
                click("HomeCanvas/PlayOfflineBtn");
                return loseNow();
        }
    }

    void startOnline() {
        prefs().setInt(Utils_::LOGGED, Utils_::GG);
        click("HomeCanvas/PlayOnlineBtn");
    }
};

TEST_F(EscapeKeyTest, EscapePausesOnlyARunningMatchAndRecordsNothing) {
    struct Case {
        const char* name;
        Screen screen;
        bool pauses;
        std::string shownAfter;  // a second later
    };
    const Case cases[] = {
        {"home", Screen::Home, false, "HomeCanvas"},
        {"fetching popup", Screen::Fetching, false, "HomeCanvas"},
        {"prepare screen", Screen::Prepare, false, "HomeCanvas/prepareCanvas"},
        {"waiting popup", Screen::Waiting, false, "PlayCanvas"},
        {"offline match", Screen::OfflineMatch, true, "PlayCanvas"},
        {"online match", Screen::OnlineMatch, true, "PlayCanvas"},
        {"win screen: home, as its HOME button", Screen::Win, false, "HomeCanvas"},
        {"loss screen: home, as its HOME button", Screen::Loss, false, "HomeCanvas"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        reach(c.screen);
        runSeconds(0.5);
        const nlohmann::json before = prefs().snapshot();
        pressEscape();
        // Leaving a result screen goes home through the interstitial, as its HOME button does.
        if (c.screen == Screen::Win || c.screen == Screen::Loss) closeInterstitial();
        runSeconds(1);
        if (network().showing()) closeInterstitial();  // leaving a match shows the ad first
        EXPECT_EQ(shown("PauseCanvas"), c.pauses);
        EXPECT_TRUE(shown(c.shownAfter));
        EXPECT_EQ(prefs().snapshot(), before);
    }
}

// Fresh start: Escape and then the pause screen's HOME used to record a loss never played.
TEST_F(EscapeKeyTest, NothingOnTheHomeScreenLeadsToThePauseScreen) {
    for (int i = 0; i < 3; ++i) pressEscape();
    EXPECT_FALSE(shown("PauseCanvas"));
    EXPECT_EQ(pref("lose"), 0);
}

TEST_F(EscapeKeyTest, OnTheQuestionBeforeLeavingEscapeStaysInTheMatch) {
    playOnlineAgainst("Duke");
    pressEscape();
    click("PauseCanvas/panel/HomeBtn");
    ASSERT_TRUE(shown("PauseCanvas/panel/leaveConfirm"));
    pressEscape();
    EXPECT_FALSE(shown("PauseCanvas/panel/leaveConfirm"));
    EXPECT_TRUE(shown("PauseCanvas"));
    EXPECT_EQ(pref("lose"), 0);
}

TEST_F(EscapeKeyTest, OnThePauseScreenEscapeResumesAndNeverLeavesTheMatch) {
    playOnlineAgainst("Duke");
    pressEscape();
    ASSERT_TRUE(shown("PauseCanvas"));
    pressEscape();
    runSeconds(1);
    EXPECT_FALSE(shown("PauseCanvas"));
    EXPECT_FALSE(shown("LostCanvas"));
    EXPECT_EQ(pref("lose"), 0);
    EXPECT_TRUE(shown("PlayCanvas"));
}

}  // namespace
