/*
 * Plays the game's whole course through the director: home screen, offline and online starts, life
 * bars, results, pause, restart and the sounds that go with them. Tests act by clicks or direct
 * director calls, advance the scene by steps or seconds, and read back screens, labels and stored
 * counts. The stored counts and the static flags isRestart and isGuest outlast a scene reload,
 * which is what a restart builds on and why several tests set them or take differences. Restarting
 * and going home pass through an interstitial, which has to be closed before the next scene shows.
 */
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "Assets/Scripts/MatchRecord.h"
#include "tests/game/GameScene.h"

namespace {

using DirectorTest = GameScene;

const char* const kLostScreen = "LostCanvas";
const char* const kWinScreen = "WinCanvas";
const char* const kPlayerLabel = "PlayCanvas/selfDetail/playerName";
const char* const kEnemyLabel = "PlayCanvas/enemyDetail/enemyName";
const char* const kSelfBar = "PlayCanvas/selfDetail/lifeBar/bar";

TEST_F(DirectorTest, FirstLoadShowsHomeWithMusicAndSoundOn) {
    EXPECT_TRUE(shown("HomeCanvas"));
    // The play screen is active even beneath the home screen, so the start of a match shows in
    // HomeCanvas going away, not in PlayCanvas appearing.
    EXPECT_TRUE(shown("PlayCanvas"));
    for (const char* hidden : {"PauseCanvas", kWinScreen, kLostScreen, "HomeCanvas/prepareCanvas",
                               "PopupCanvas/fetchingPop", "PopupCanvas/waitingOpponetPop"})
        EXPECT_FALSE(shown(hidden)) << hidden;
    EXPECT_TRUE(GameManager::isMusic);
    EXPECT_TRUE(GameManager::isSound);
    EXPECT_FALSE(GameManager::isRestart);
    EXPECT_EQ(runtime().device().targetFrameRate(), 60);
    EXPECT_TRUE(runtime().device().neverSleep());
    EXPECT_EQ(label("PlayCanvas/selfDetail/sTotalLife"), "100");
    EXPECT_EQ(label("PlayCanvas/enemyDetail/eTotalLife"), "100");
    for (const int set : {director().selfInt, director().enemyInt}) {
        EXPECT_GE(set, 1);
        EXPECT_LE(set, 2);
    }
}

TEST_F(DirectorTest, EveryOpponentAvatarIsNamed) {
    const auto& sprites = director().enemySprites;
    ASSERT_GE(sprites.size(), 8u);
    for (const eng::Sprite& s : sprites) {
        ASSERT_TRUE(s);
        // An opponent's counts are stored under the name plus a suffix, as in "Stormlose". An
        // empty name would give "lose", the key of the player's own losses.
        EXPECT_FALSE(s->name.empty()) << s->path;
    }
    EXPECT_FALSE(identity().EnemyName.empty());
}

TEST_F(DirectorTest, OfflineStartNamesBothPlayersInRange) {
    click("HomeCanvas/PlayOfflineBtn");
    EXPECT_FALSE(shown("HomeCanvas"));
    EXPECT_TRUE(InfoManager::isGuest);
    EXPECT_EQ(scene().findByName("EmojiContainer"), nullptr);
    EXPECT_EQ(label(kPlayerLabel), "Guest_635849");

    const std::string prefix = "Guest_";
    int lowest = 1 << 30, highest = 0;
    // The range holds 37,525 numbers. If they are equally likely, 2000 draws all miss the lowest
    // 400 with a chance of (1 - 400/37525)^2000, roughly 5 in 10 billion, and the same goes for
    // the highest 400, so the draws can be expected to come near both ends.
    for (int i = 0; i < 2000; ++i) {
        director().playOffline();
        const std::string name = label(kEnemyLabel);
        // A name without the prefix would hand std::stoi the wrong characters, which can make it
        // throw, so the test stops here.
        ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
        const int number = std::stoi(name.substr(prefix.size()));
        lowest = std::min(lowest, number);
        highest = std::max(highest, number);
    }
    EXPECT_GE(lowest, 658349);
    EXPECT_LE(highest, 695873);
    EXPECT_LT(lowest, 658349 + 400);
    EXPECT_GT(highest, 695873 - 400);
}

TEST_F(DirectorTest, BarsEaseByOneStepAndSnapWhenClose) {
    struct Case {
        // Fill and life are fractions of a full bar. One step moves the fill by 0.002, and a gap
        // smaller than that, such as 0.5015 to 0.5, closes at once.
        float fill, life, expected;
    };
    const std::vector<Case> cases = {
        {1.0f, 0.5f, 0.998f},                           // falls by one step
        {0.5f, 0.9f, 0.502f},                           // rises by one step
        {0.5015f, 0.5f, 0.5f},                          // within a step: snaps
        {0.4985f, 0.5f, 0.5f}, {0.001f, -0.05f, 0.0f},  // a life below 0 leaves the bar empty
        {0.0f, -0.05f, 0.0f},
    };
    for (const Case& c : cases) {
        imageAt(kSelfBar).setFillAmount(c.fill);
        director().selfLifeValue = c.life;
        runSteps(1);
        EXPECT_NEAR(imageAt(kSelfBar).fillAmount(), c.expected, 1e-6) << c.fill << " -> " << c.life;
    }
}

TEST_F(DirectorTest, BarReachesItsLifeValueAtTheEaseRate) {
    director().enemyLifeValue = 0.9f;
    const char* bar = "PlayCanvas/enemyDetail/lifeBar/bar";
    // 25 steps of 0.002 take the fill from 1 to 0.95; another 25 reach 0.9, and the 5 to spare
    // absorb rounding.
    runSteps(25);
    EXPECT_NEAR(imageAt(bar).fillAmount(), 0.95f, 1e-4);
    runSteps(30);
    // Exact equality holds because the last step snaps to the life value instead of adding up to
    // it.
    EXPECT_EQ(imageAt(bar).fillAmount(), 0.9f);
}

// A match has one result: when both sides fall in one step the loss is the one, and a life that
// falls after a result shows changes nothing.
TEST_F(DirectorTest, AMatchEndsInOneResultWhateverFallsAfter) {
    struct Case {
        const char* what;
        // A life of exactly 0 already counts as fallen, as the second case shows.
        float selfLife, enemyLife;    // in the step the match ends
        float selfLater, enemyLater;  // set a few steps later
        bool lost;
    };
    const std::vector<Case> cases = {
        {"both fall in one step", -0.01f, 0, -0.5f, -0.5f, true},
        {"the opponent falls after the loss", 0, 0.3f, 0, -0.2f, true},
        {"the player falls after the win", 0.3f, -0.02f, -0.4f, -0.02f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stored counts go on growing from case to case, so only the differences show what
        // this match recorded.
        const int wins = pref("win"), losses = pref("lose");
        reload();
        click("HomeCanvas/PlayOfflineBtn");
        director().selfLifeValue = c.selfLife;
        director().enemyLifeValue = c.enemyLife;
        // Enough for the result to show before the lives change again; the longer run after that
        // gives a second result time to appear if one were possible.
        runSteps(3);
        director().selfLifeValue = c.selfLater;
        director().enemyLifeValue = c.enemyLater;
        runSteps(20);
        EXPECT_EQ(shown(kLostScreen), c.lost);
        EXPECT_EQ(shown(kWinScreen), !c.lost);
        EXPECT_EQ(pref("lose") - losses, c.lost ? 1 : 0);
        EXPECT_EQ(pref("win") - wins, c.lost ? 0 : 1);
        const Shown records = resultOn(c.lost ? kLostScreen : kWinScreen);
        EXPECT_EQ(records.playerWins, std::to_string(pref("win")));
        EXPECT_EQ(records.playerLosses, std::to_string(pref("lose")));
    }
}

TEST_F(DirectorTest, FirstOnlineWinShowsTheRecordsOfBothPlayers) {
    playOnlineAgainst("Storm");
    EXPECT_EQ(label(kPlayerLabel), identity().SelfName);
    EXPECT_EQ(label(kEnemyLabel), "Storm");
    // An online match is counted when it starts, before it has a result.
    EXPECT_EQ(pref("battle"), 1);

    winNow();
    ASSERT_TRUE(shown(kWinScreen));
    const Shown s = resultOn(kWinScreen);
    EXPECT_EQ(s.playerName, identity().SelfName);
    EXPECT_EQ(s.enemyName, "Storm");
    EXPECT_EQ(s.playerWins, "1");
    EXPECT_EQ(s.playerLosses, "0");
    EXPECT_EQ(s.enemyWins, "0");
    EXPECT_EQ(s.enemyLosses, "1");
    // The ratio is the player's wins to losses against this opponent alone, unlike the totals
    // checked above.
    EXPECT_EQ(s.ratio, "1 : 0");
    EXPECT_EQ(spriteName("WinCanvas/content/records/enemy/frame/avatar"), "Storm");
    EXPECT_EQ(spriteName("WinCanvas/content/records/player/frame/avatar"), identity().SelfProfile->name);
    EXPECT_EQ(pref("Stormlose"), 1);
    EXPECT_EQ(pref("StormselfWon"), 1);
}

TEST_F(DirectorTest, TwoWinsAndALossAgainstOneOpponentThenANewOne) {
    for (int wins = 0; wins < 2; ++wins) {
        playOnlineAgainst("Storm");
        winNow();
        goHomeFrom(kWinScreen);
    }
    playOnlineAgainst("Storm");
    loseNow();

    ASSERT_TRUE(shown(kLostScreen));
    const Shown s = resultOn(kLostScreen);
    // Two wins and a loss against Storm; the opponent's own record is the mirror image, 1 win and
    // 2 losses.
    EXPECT_EQ(s.ratio, "2 : 1");
    EXPECT_EQ(s.playerWins, "2");
    EXPECT_EQ(s.playerLosses, "1");
    EXPECT_EQ(s.enemyWins, "1");
    EXPECT_EQ(s.enemyLosses, "2");
    EXPECT_EQ(pref("battle"), 3);

    goHomeFrom(kLostScreen);
    playOnlineAgainst("Blaze");
    winNow();
    const Shown fresh = resultOn(kWinScreen);
    // The ratio and the enemy's record start afresh with a new opponent, while the player's totals
    // run on: 2 + 1 wins and still 1 loss.
    EXPECT_EQ(fresh.ratio, "1 : 0");
    EXPECT_EQ(fresh.enemyWins, "0");
    EXPECT_EQ(fresh.enemyLosses, "1");
    EXPECT_EQ(fresh.playerWins, "3");
    EXPECT_EQ(fresh.playerLosses, "1");
}

TEST_F(DirectorTest, OfflineMatchCountsAgainstTheGuestShown) {
    click("HomeCanvas/PlayOfflineBtn");
    const std::string guest = label(kEnemyLabel);
    // The online opponent's name is kept apart from the guest's, and offline play must leave it
    // and its counts alone.
    const std::string online = identity().EnemyName;
    winNow();

    const Shown s = resultOn(kWinScreen);
    EXPECT_EQ(s.enemyName, guest);
    EXPECT_EQ(s.ratio, "1 : 0");
    EXPECT_EQ(s.enemyLosses, "1");
    EXPECT_EQ(pref(guest + "lose"), 1);
    EXPECT_EQ(pref(guest + "selfWon"), 1);
    EXPECT_EQ(identity().EnemyName, online);
    EXPECT_EQ(pref(online + "lose"), 0);
    EXPECT_EQ(pref(online + "selfWon"), 0);
    EXPECT_EQ(pref("battle"), 0);
}

TEST_F(DirectorTest, OnlineStartNeedsNetworkAndALogin) {
    setNetwork(false);
    // Signed in, so the missing network is the only thing that can stop the start; below it is the
    // other way round.
    prefs().setInt(Utils_::LOGGED, Utils_::Fb);
    click("HomeCanvas/PlayOnlineBtn");
    EXPECT_TRUE(toasted("Network unvailble, please try again"));
    EXPECT_FALSE(shown("PopupCanvas/fetchingPop"));

    setNetwork(true);
    prefs().setInt(Utils_::LOGGED, Utils_::NONE);
    click("HomeCanvas/PlayOnlineBtn");
    EXPECT_TRUE(shown("PopupCanvas/loginCanvas"));
    EXPECT_FALSE(shown("PopupCanvas/fetchingPop"));
}

TEST_F(DirectorTest, OnlineStartRunsFetchingThenPrepareThenWaiting) {
    prefs().setInt(Utils_::LOGGED, Utils_::GG);
    // Set against the expected outcome, so the check after the click proves that an online start
    // clears it.
    InfoManager::isGuest = true;
    click("HomeCanvas/PlayOnlineBtn");
    EXPECT_FALSE(InfoManager::isGuest);
    EXPECT_TRUE(shown("PopupCanvas/fetchingPop"));
    // The popup is still up after 2.5 s and gone by 4.7 s, when the prepare screen has taken over.
    runSeconds(2.5);
    EXPECT_TRUE(shown("PopupCanvas/fetchingPop"));
    runSeconds(2.2);
    EXPECT_FALSE(shown("PopupCanvas/fetchingPop"));
    EXPECT_TRUE(shown("HomeCanvas/prepareCanvas"));
    EXPECT_EQ(label(kEnemyLabel), identity().EnemyName);

    runUntilSearchEnds();
    // The switch to the play screen falls between 2.4 and 2.6 s after the search ends.
    runSeconds(2.4);
    EXPECT_TRUE(shown("HomeCanvas"));
    runSeconds(0.2);
    EXPECT_FALSE(shown("HomeCanvas"));
    EXPECT_FALSE(shown("HomeCanvas/prepareCanvas"));
    EXPECT_TRUE(shown("PopupCanvas/waitingOpponetPop"));
    // While the popup waits, the label holds a placeholder name, and the match is not counted
    // until the real name has replaced it.
    EXPECT_EQ(label(kEnemyLabel), "Player2");
    EXPECT_EQ(spriteName("PlayCanvas/enemyDetail/enemyDp"), identity().DeffaultDp->name);
    EXPECT_EQ(pref("battle"), 0);
    runSeconds(3.0);
    EXPECT_FALSE(shown("PopupCanvas/waitingOpponetPop"));
    EXPECT_EQ(label(kEnemyLabel), identity().EnemyName);
    EXPECT_EQ(identity().DeffaultDp, identity().SelfProfile);
    EXPECT_EQ(pref("battle"), 1);
}

TEST_F(DirectorTest, RestartGoesStraightIntoAMatchUntilHome) {
    click("HomeCanvas/PlayOfflineBtn");
    loseNow();
    click("LostCanvas/content/RestartBtn");
    EXPECT_TRUE(GameManager::isRestart);
    closeInterstitial();
    // isRestart is static and survives each reload, so every newly loaded scene here skips the
    // home screen until going home clears the flag.
    for (int reloads = 0; reloads < 3; ++reloads) {
        EXPECT_FALSE(shown("HomeCanvas")) << reloads;
        EXPECT_FALSE(shown(kLostScreen));
        EXPECT_EQ(label(kPlayerLabel), "Guest_635849");
        EXPECT_EQ(scene().findByName("EmojiContainer"), nullptr);
        reload();
    }
    winNow();
    goHomeFrom(kWinScreen);
    EXPECT_FALSE(GameManager::isRestart);
    EXPECT_TRUE(shown("HomeCanvas"));
}

TEST_F(DirectorTest, OnlineRestartWaitsForTheLastOpponent) {
    playOnlineAgainst("Thunder");
    winNow();
    click("WinCanvas/content/RestartBtn");
    closeInterstitial();
    EXPECT_FALSE(shown("HomeCanvas"));
    EXPECT_TRUE(shown("PopupCanvas/waitingOpponetPop"));
    runSeconds(2.5 + 3.1);
    EXPECT_FALSE(shown("PopupCanvas/waitingOpponetPop"));
    EXPECT_EQ(label(kEnemyLabel), "Thunder");
    EXPECT_EQ(pref("battle"), 2);
}

TEST_F(DirectorTest, RestartWithoutNetworkKeepsTheFlag) {
    struct Case {
        bool guest;
        bool toast;
    };
    // A guest's restart gives no network warning, an online one does; in both cases the flag stays
    // false.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        GameManager::isRestart = false;
        InfoManager::isGuest = c.guest;
        setNetwork(false);
        finishFrame();  // the toast bridge of a freshly loaded scene is set up in its first frame
        // Toasts of the earlier pass may still be listed, so only a list that has grown counts as
        // a new warning.
        const size_t before = toastTexts().size();
        director().restartGame();
        EXPECT_FALSE(GameManager::isRestart) << c.guest;
        const auto texts = toastTexts();
        const bool shownNow =
            texts.size() > before && texts.back() == "Network Unvailble, please try again..";
        EXPECT_EQ(shownNow, c.toast) << c.guest;
        closeInterstitial();
        setNetwork(true);
    }
}

// Online the opponent cannot be stopped: the pause screen says so, and HOME asks before it counts
// the loss that leaving is.
TEST_F(DirectorTest, LeavingAnOnlineMatchAsksFirstThenCountsALoss) {
    constexpr const char* kConfirm = "PauseCanvas/panel/leaveConfirm";
    playOnlineAgainst("Rocky");
    click("PlayCanvas/pauseBtn");
    EXPECT_TRUE(shown("PauseCanvas"));
    EXPECT_EQ(label("PauseCanvas/panel/title"), "MATCH GOES ON");
    // The scene keeps running behind the pause screen, unlike in an offline match.
    EXPECT_FALSE(scene().paused());
    click("PauseCanvas/panel/HomeBtn");
    EXPECT_TRUE(shown(kConfirm));
    EXPECT_EQ(label(std::string(kConfirm) + "/question"), "Leave the match? It counts as a loss.");
    EXPECT_EQ(pref("lose"), 0);
    click(std::string(kConfirm) + "/StayBtn");
    EXPECT_FALSE(shown(kConfirm));
    EXPECT_TRUE(shown("PauseCanvas"));
    click("PauseCanvas/panel/HomeBtn");
    click(std::string(kConfirm) + "/LeaveBtn");
    // Leaving shows the loss screen in the scene already loaded instead of going straight home.
    EXPECT_FALSE(runtime().reloadPending());
    EXPECT_FALSE(shown("PauseCanvas"));
    EXPECT_TRUE(shown(kLostScreen));
    EXPECT_EQ(pref("lose"), 1);
    EXPECT_EQ(pref("Rockywin"), 1);
    EXPECT_EQ(pref("RockyselfLost"), 1);
    EXPECT_EQ(resultOn(kLostScreen).ratio, "0 : 1");
    // Further steps must not record the same loss twice.
    runSteps(5);
    EXPECT_EQ(pref("lose"), 1);
}

TEST_F(DirectorTest, PauseHomeBackOfflineReturnsHome) {
    click("HomeCanvas/PlayOfflineBtn");
    click("PlayCanvas/pauseBtn");
    click("PauseCanvas/panel/HomeBtn");
    // Offline there is no question and no loss: HOME leads to the interstitial and then to the
    // home screen.
    EXPECT_EQ(pref("lose"), 0);
    closeInterstitial();
    EXPECT_TRUE(shown("HomeCanvas"));
    EXPECT_FALSE(shown("PauseCanvas"));
}

// Against the game's own opponent a pause stops the match's clock: nothing of it moves, and once
// resumed it plays on exactly as it would have without the pause, only later.
TEST_F(DirectorTest, APausedOfflineMatchStandsStillAndPlaysOnAsIfNeverPaused) {
    // Plays 20 s, pauses if asked, plays another 20 s and returns a digest of the match. The
    // paused run can agree with the other only if the match moves again from the click on Resume,
    // not from the end of the pause screen's closing animation.
    const auto playWithPause = [this](bool pause) {
        click("HomeCanvas/PlayOfflineBtn");
        runSeconds(20);
        if (pause) {
            const std::uint64_t before = MatchRecord::digest(scene());
            const int bulls = static_cast<int>(scene().findAllWithTag("enemyBull").size());
            click("PlayCanvas/pauseBtn");
            runSeconds(3);  // longer than any opponent spawn waits once scheduled
            EXPECT_EQ(MatchRecord::digest(scene()), before) << "bulls, lives and charges stand";
            EXPECT_EQ(static_cast<int>(scene().findAllWithTag("enemyBull").size()), bulls);
            EXPECT_EQ(object("PauseCanvas/panel").transform().localScale().x, 1.0f)
                << "the screen's own animation ran";
            EXPECT_TRUE(identity().object().getComponent<eng::AudioSource>()->isPlaying())
                << "the music plays on";
            click("PauseCanvas/panel/ResumeBtn");
        }
        runSeconds(20);
        return MatchRecord::digest(scene());
    };
    const std::uint64_t paused = playWithPause(true);
    // The second run gets a fresh runtime, so that the pause is the only difference between the
    // two.
    rt_.reset();
    SetUp();
    EXPECT_EQ(paused, playWithPause(false));
}

TEST_F(DirectorTest, ResumeHidesThePauseScreenAfterItsAnimation) {
    click("HomeCanvas/PlayOfflineBtn");
    click("PlayCanvas/pauseBtn");
    // Gives the opening animation time to finish; the closing one then ends between 0.7 and 0.8 s
    // after the click.
    runSeconds(1);
    click("PauseCanvas/panel/ResumeBtn");
    runSeconds(0.7);
    EXPECT_TRUE(shown("PauseCanvas"));
    runSeconds(0.1);
    EXPECT_FALSE(shown("PauseCanvas"));
}

TEST_F(DirectorTest, RecordsAtTheTopOfTheIntRangeStayThereAfterAnotherWin) {
    // Adding 1 to INT_MAX overflows, which is undefined behaviour for an int, so each count has to
    // stay where it is. Starting the match touches "battle", the win touches the other three.
    for (const char* key : {"win", "battle", "StormselfWon", "Stormlose"}) prefs().setInt(key, INT_MAX);
    playOnlineAgainst("Storm");
    winNow();
    ASSERT_TRUE(shown(kWinScreen));
    EXPECT_EQ(resultOn(kWinScreen).playerWins, std::to_string(INT_MAX));
    for (const char* key : {"win", "battle", "StormselfWon", "Stormlose"})
        EXPECT_EQ(pref(key), INT_MAX) << key;
}

// Each director button's click, the no-network warning and the result jingles, as the player hears
// them from the moment of the press.
TEST_F(DirectorTest, EveryDirectorButtonAndResultSoundsAtItsMoment) {
    const std::string tap = "Audio/button.wav", nonet = "Audio/nonet.wav";
    // The operations run one after another under the interstitial the first of them shows.
    expectError("Interstitial ad is not ready yet.");
    expectError("An ad is already showing.");
    struct Case {
        const char* what;
        std::function<void()> act;
        // The complete list in order, so an extra or a missing sound fails the case.
        std::vector<std::string> heard;
    };
    const std::vector<Case> cases = {
        {"offline start", [this] { click("HomeCanvas/PlayOfflineBtn"); }, {tap}},
        {"pause", [this] { director().pause(); }, {tap}},
        {"resume", [this] { director().resume(); }, {tap}},
        {"online start without network",
         [this] {
             setNetwork(false);
             director().playOnline();
         },
         {nonet}},
        {"online start, not signed in", [this] { director().playOnline(); }, {tap}},
        {"online start, signed in",
         [this] {
             // The stored login outlasts the reloads, so the case without a login has to come
             // before this one.
             prefs().setInt(Utils_::LOGGED, Utils_::GG);
             director().playOnline();
         },
         {tap, tap}},
        {"win", [this] { winNow(); }, {"Audio/win.wav"}},
        {"loss", [this] { loseNow(); }, {"Audio/lost.wav"}},
        {"home from a result", [this] { director().homeBack(); }, {tap}},
        {"home from pause, offline",
         [this] {
             // Set by hand, since this case starts no match and the static flag would otherwise
             // carry over from an earlier one.
             InfoManager::isGuest = true;
             director().PauseHomeBack();
         },
         {tap}},
        {"home from pause, online, asks first",
         [this] {
             InfoManager::isGuest = false;
             director().PauseHomeBack();
         },
         {tap}},
        {"leaving online after the question", [this] { director().leaveAsLoss(); }, {tap, "Audio/lost.wav"}},
        {"staying after the question", [this] { director().leaveConfirmBack(); }, {tap}},
        {"restart", [this] { director().restartGame(); }, {tap}},
        {"online restart without network",
         [this] {
             InfoManager::isGuest = false;
             setNetwork(false);
             director().restartGame();
         },
         {nonet}},
        {"offline restart without network",
         [this] {
             InfoManager::isGuest = true;
             setNetwork(false);
             director().restartGame();
         },
         {tap}},
    };
    // Leaving a match asks for the interstitial each time; the one shown stays up meanwhile.
    expectError("Interstitial ad is not ready yet.");
    expectError("An ad is already showing.");
    for (const auto& c : cases) {
        reload();
        setNetwork(true);
        // Empties the list, so sounds from the reload or the previous case are not counted.
        soundsPlayed();
        c.act();
        EXPECT_EQ(soundsPlayed(), c.heard) << c.what;
    }
}

}  // namespace
