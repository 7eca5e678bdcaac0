#include <thread>

#include "Assets/Scripts/Ad_Manager_Script.h"
#include "tests/game/GameScene.h"

namespace {

class AdManagerTest : public GameScene {
protected:
    Ad_Manager_Script& ads() { return *Ad_Manager_Script::instance(scene()); }
    void setLatency(double seconds) {
        auto settings = network().settings();
        settings.latency = seconds;
        network().setSettings(settings);
    }
    std::shared_ptr<eng::InterstitialAd> held() { return ads().heldInterstitial(); }
    void leaveAWonMatch() {
        click("HomeCanvas/PlayOfflineBtn");
        winNow();
        click("WinCanvas/content/HomeBtn");
    }
};

TEST_F(AdManagerTest, AShowBeforeTheFirstLoadCompletesLoadsAgainAndTheLastLoadIsHeld) {
    // A fresh app on a slow network: its first load is still on its way.
    rt_.reset();
    adLatency_ = 1.0;
    startApp({});
    finishFrame();
    ASSERT_FALSE(held());
    runSeconds(0.5);
    expectError("Interstitial ad is not ready yet.");
    ads().ShowInterstitialAd();
    EXPECT_FALSE(network().showing());
    runSeconds(0.55);
    const auto first = held();
    ASSERT_TRUE(first) << "the first load came back";
    runSeconds(0.5);
    ASSERT_TRUE(held());
    EXPECT_NE(held(), first) << "the second load completed last and is held";
    EXPECT_FALSE(network().showing());
}

// Every runtime keeps a manager and an identity holder of its own: a second runtime in the process,
// loading and reloading its scene, neither removes the first one's nor gives up its own.
TEST_F(AdManagerTest, ASecondRuntimeKeepsItsOwnManagerAndLeavesTheFirstOnesAlone) {
    Ad_Manager_Script* first = Ad_Manager_Script::instance(scene());
    InfoManager* firstHolder = InfoManager::instance(scene());
    ASSERT_TRUE(first && firstHolder);
    const auto before = held();
    ASSERT_TRUE(before);

    eng::HeadlessRuntime other(kSeed);
    registerGameClasses(other.runtime().registry());
    ASSERT_TRUE(other.runtime().loadScene(kScene));
    other.runFrames(1);
    for (int i = 0; i < 3; ++i) {
        other.runtime().requestReload();
        other.runFrames(1);
    }
    for (eng::Scene* each : {&scene(), &other.runtime().scene()}) {
        EXPECT_EQ(each->findObjectsOfType<Ad_Manager_Script>(true).size(), 1u);
        EXPECT_EQ(each->findObjectsOfType<InfoManager>(true).size(), 1u);
    }
    Ad_Manager_Script* second = Ad_Manager_Script::instance(other.runtime().scene());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_NE(InfoManager::instance(other.runtime().scene()), firstHolder);
    EXPECT_EQ(Ad_Manager_Script::instance(scene()), first);
    EXPECT_EQ(InfoManager::instance(scene()), firstHolder);
    EXPECT_EQ(held(), before);
    EXPECT_EQ(network().banners().size(), 1u) << "the first runtime's banner view alone";
}

TEST_F(AdManagerTest, LeavingShowsTheInterstitialAndItsClosingReloadsKeepingIt) {
    const auto before = held();
    ASSERT_TRUE(before);
    leaveAWonMatch();
    finishFrame();
    ASSERT_TRUE(network().showing());
    EXPECT_FALSE(shown("HomeCanvas")) << "the scene waits for the ad";
    EXPECT_TRUE(runtime().log().contains("Interstitial ad full screen content opened."));
    EXPECT_TRUE(runtime().log().contains("Interstitial ad paid 1250 USD."));
    closeInterstitial();
    EXPECT_TRUE(shown("HomeCanvas"));
    EXPECT_TRUE(runtime().log().contains("Interstitial ad full screen content closed."));
    EXPECT_EQ(held(), before);
    EXPECT_FALSE(held()->canShowAd());
}

// The held interstitial was shown: the next request destroys it, starts a load, shows nothing,
// and the scene reloads at once; the request after that shows the new one.
TEST_F(AdManagerTest, AnInterstitialNotShowableIsReplacedAndNothingShows) {
    leaveAWonMatch();
    closeInterstitial();
    const auto shownOnce = held();
    leaveAWonMatch();
    expectError("Interstitial ad is not ready yet.");
    EXPECT_TRUE(runtime().reloadPending());
    finishFrame();
    EXPECT_FALSE(network().showing());
    EXPECT_TRUE(shown("HomeCanvas"));
    ASSERT_TRUE(held());
    EXPECT_NE(held(), shownOnce);
    leaveAWonMatch();
    finishFrame();
    EXPECT_TRUE(network().showing());
}

// The error is logged, and the player leaves the match all the same: no ad stands in the way out.
TEST_F(AdManagerTest, AFailedOpeningLogsItsErrorAndTheMatchIsLeftAllTheSame) {
    auto settings = network().settings();
    settings.openFailure = "The app is not in the foreground.";
    network().setSettings(settings);
    leaveAWonMatch();
    expectError("Interstitial ad failed to open full screen content with error : ");
    rt_->runFrames(3);
    EXPECT_TRUE(runtime().log().contains("The app is not in the foreground."));
    EXPECT_FALSE(network().showing());
    EXPECT_FALSE(shown(std::string("WinCanvas")));
    EXPECT_TRUE(shown("HomeCanvas"));
}

// The ad's frame says what its closing leads to: the next match after PLAY AGAIN, the home
// screen after HOME, from the result screens and from the pause screen alike.
TEST_F(AdManagerTest, TheAdsFrameSaysWhatComesWhenItCloses) {
    struct Case {
        const char* leave;
        bool fromPause;
        const char* note;
    };
    const Case cases[] = {
        {"WinCanvas/content/RestartBtn", false, "Your match starts when you close this"},
        {"WinCanvas/content/HomeBtn", false, "Back to the home screen when you close this"},
        {"PauseCanvas/panel/HomeBtn", true, "Back to the home screen when you close this"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leave);
        click("HomeCanvas/PlayOfflineBtn");
        if (c.fromPause)
            click("PlayCanvas/pauseBtn");
        else
            winNow();
        click(c.leave);
        EXPECT_EQ(runtime().system<eng::AdsSystem>()->frameNote(), c.note);
        closeInterstitial();
        GameManager::isRestart = false;
        reload();
    }
}

TEST_F(AdManagerTest, OneBannerViewAfterThreeReloads) {
    for (int i = 0; i < 3; ++i) reload();
    runSeconds(0.1);
    ASSERT_EQ(network().banners().size(), 1u);
    EXPECT_TRUE(network().banners()[0].loaded);
    EXPECT_EQ(network().banners()[0].adUnitId, ads().AndroidBannerID);
    EXPECT_EQ(scene().findObjectsOfType<Ad_Manager_Script>().size(), 1u);
}

// The completion runs on the network's thread; the manager takes the interstitial only when the
// main loop runs the task it posted.
TEST_F(AdManagerTest, CallbacksReachTheGameOnTheMainLoop) {
    std::thread::id completedOn;
    bool heldInCallback = true;
    eng::AdSdk* sdk = eng::adSdk(ads());
    ASSERT_TRUE(sdk);
    ads().LoadInterstitialAd();
    sdk->loadInterstitial("probe", {}, [&](auto, auto) {
        completedOn = std::this_thread::get_id();
        heldInCallback = false;
    });
    EXPECT_FALSE(held()) << "loading discards the held one";
    finishFrame();
    EXPECT_NE(completedOn, std::thread::id());
    EXPECT_NE(completedOn, std::this_thread::get_id());
    EXPECT_FALSE(heldInCallback);
    EXPECT_TRUE(held());
}

}  // namespace
