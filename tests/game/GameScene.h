#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Assets/Scripts/Ad_Manager_Script.h"
#include "Assets/Scripts/GameClasses.h"
#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/InfoManager.h"
#include "Assets/Scripts/Utils_.h"
#include "engine/HeadlessRuntime.h"
#include "engine/Runtime.h"
#include "engine/ads/AdsSystem.h"
#include "engine/android/AndroidSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ScratchFolder.h"

// The real scene on the headless runtime, fixed seed, manual clock. The class-wide flags start
// as at a fresh start of the app.
class GameScene : public ::testing::Test {
protected:
    static constexpr std::uint64_t kSeed = 7;
    static constexpr const char* kScene = "Scenes/Game.scene.json";

    void SetUp() override { startApp({}); }

    // A start of the app on the records in `dataDir` (empty: a fresh temporary folder).
    void startApp(const std::filesystem::path& dataDir) {
        GameManager::isRestart = false;
        GameManager::isMusic = true;
        GameManager::isSound = true;
        InfoManager::isGuest = false;
        rt_ = std::make_unique<eng::HeadlessRuntime>(kSeed, dataDir, platform_);
        registerGameClasses(runtime().registry());
        // Ads fill at once unless a test says otherwise: the first interstitial is held after the
        // first frame.
        auto settings = network().settings();
        settings.latency = adLatency_;
        network().setSettings(settings);
        useGameKeys(*runtime().system<eng::UiSystem>());
        for (const auto& [key, value] : launchOptions_) runtime().device().setLaunchOption(key, value);
        ASSERT_EQ(runtime().loadScene(kScene).error(), "");
        rt_->runFrames(1);
    }

    // The app ends, saving, and starts again on the same records; what lived in memory is gone.
    void restartApp() {
        prefs().save();
        auto kept = std::make_unique<ScratchFolder>("game-restart");
        std::filesystem::copy_file(rt_->dataDir() / "prefs.json", kept->path() / "prefs.json");
        rt_.reset();
        keptRecords_ = std::move(kept);
        startApp(keptRecords_->path());
    }

    void TearDown() override {
        for (const auto& line : runtime().log().lines())
            if (line.error && !expected(line.text)) ADD_FAILURE() << "error logged: " << line.text;
    }

    // An error line holding `fragment` is what the test provokes, not a fault.
    void expectError(const std::string& fragment) { expectedErrors_.push_back(fragment); }
    bool expected(const std::string& line) const {
        for (const std::string& fragment : expectedErrors_)
            if (line.find(fragment) != std::string::npos) return true;
        return false;
    }

    eng::Runtime& runtime() { return rt_->runtime(); }
    eng::Scene& scene() { return runtime().scene(); }
    eng::Preferences& prefs() { return runtime().prefs(); }

    GameManager& director() {
        GameManager* gm = scene().findObjectOfType<GameManager>();
        if (!gm) throw std::runtime_error("the scene has no GameManager");
        return *gm;
    }
    InfoManager& identity() {
        InfoManager* info = scene().findObjectOfType<InfoManager>();
        if (!info) throw std::runtime_error("the scene has no InfoManager");
        return *info;
    }

    eng::SceneObject& object(const std::string& path) {
        eng::SceneObject* o = scene().find(path);
        if (!o) throw std::runtime_error("no object at '" + path + "'");
        return *o;
    }
    bool shown(const std::string& path) { return object(path).activeInHierarchy(); }
    std::string label(const std::string& path) {
        const auto* t = object(path).getComponent<eng::Text>();
        if (!t) throw std::runtime_error("no text at '" + path + "'");
        return t->text();
    }
    eng::Image& imageAt(const std::string& path) {
        auto* i = object(path).getComponent<eng::Image>();
        if (!i) throw std::runtime_error("no image at '" + path + "'");
        return *i;
    }
    std::string spriteName(const std::string& path) {
        const eng::Sprite& s = imageAt(path).sprite();
        return s ? s->name : "";
    }
    void click(const std::string& path) {
        auto* b = object(path).getComponent<eng::Button>();
        if (!b) throw std::runtime_error("no button at '" + path + "'");
        b->click();
    }

    // Whole frames until `n` more fixed steps have run.
    void runSteps(long long n) {
        const long long target = runtime().clock().fixedSteps + n;
        while (runtime().clock().fixedSteps < target) rt_->runFrames(1);
    }
    void runSeconds(double s) { rt_->runSeconds(s); }
    // A reload happens at the end of the frame that asked for it.
    void finishFrame() { rt_->runFrames(1); }
    void reload() {
        runtime().requestReload();
        finishFrame();
    }
    void setNetwork(bool reachable) { runtime().device().setNetworkOverride(reachable); }
    int pref(const std::string& key) { return prefs().getInt(key, 0); }

    eng::SimulatedAdNetwork& network() { return runtime().systems().find<eng::AdsSystem>()->network(); }
    // After a request to leave: the player closes the interstitial once its close button shows,
    // and the scene reloads.
    void closeInterstitial() {
        if (!network().showing()) finishFrame();
        if (!network().showing()) {
            // A shown interstitial is not shown again: the request loads a new one and says so.
            expectError("Interstitial ad is not ready yet.");
            return;
        }
        runSeconds(eng::SimulatedAdNetwork::kCloseDelay);
        ASSERT_TRUE(network().closeShowing());
        rt_->runFrames(2);
    }
    // The prepare screen's search, until it has handed over to the director.
    void runUntilSearchEnds() {
        const std::string result = "HomeCanvas/prepareCanvas/enemySide/enemyResult";
        for (int frame = 0; frame < 8 * 60 && !shown(result); ++frame) rt_->runFrames(1);
        ASSERT_TRUE(shown(result));
    }

    eng::AndroidRuntime& android() { return runtime().system<eng::AndroidSystem>()->android(); }
    // Every toast text so far, in order, once the UI thread has run what it was given.
    std::vector<std::string> toastTexts() {
        android().uiThread().settle();
        std::vector<std::string> texts;
        for (const auto& toast : android().toasts().all()) texts.push_back(toast.text);
        return texts;
    }
    bool toasted(const std::string& text) {
        const auto texts = toastTexts();
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // The online start as far as the prepare screen, which then settles on `opponent` and hands
    // over to the director as its search would; ends once the opponent has arrived.
    void playOnlineAgainst(const std::string& opponent) {
        prefs().setInt(Utils_::LOGGED, Utils_::GG);
        click("HomeCanvas/PlayOnlineBtn");
        runSeconds(4.7);
        ASSERT_TRUE(shown("HomeCanvas/prepareCanvas"));
        runUntilSearchEnds();
        identity().EnemyName = opponent;
        identity().EnemyProfile = runtime().assets().sprite("Art/avatars/" + opponent + ".svg").value();
        runSeconds(2.5 + 3.1);
        ASSERT_FALSE(shown("PopupCanvas/waitingOpponetPop"));
    }

    void goHomeFrom(const std::string& resultScreen) {
        click(resultScreen + "/content/HomeBtn");
        closeInterstitial();
    }

    void winNow() {
        director().enemyLifeValue = 0;
        runSteps(1);
    }
    void loseNow() {
        director().selfLifeValue = 0;
        runSteps(1);
    }

    // The effects started since the last call, by clip path ("Audio/button.wav"); the music is left out.
    std::vector<std::string> soundsPlayed() {
        std::vector<std::string> clips;
        for (const eng::AudioPlay& play : runtime().system<eng::AudioSystem>()->takePlays())
            if (play.clip != "Audio/music.wav") clips.push_back(play.clip);
        return clips;
    }

    struct Shown {
        std::string playerName, enemyName, playerWins, playerLosses, enemyWins, enemyLosses, ratio;
    };
    Shown resultOn(const std::string& screen) {
        const std::string p = screen + "/content/records/";
        return {label(p + "player/namePlate/name"),
                label(p + "enemy/namePlate/name"),
                label(p + "player/stats/wins"),
                label(p + "player/stats/losses"),
                label(p + "enemy/stats/wins"),
                label(p + "enemy/stats/losses"),
                label(p + "ratio")};
    }

    std::unique_ptr<ScratchFolder> keptRecords_;  // declared first: it outlives the runtime on it
    std::unique_ptr<eng::HeadlessRuntime> rt_;
    std::vector<std::string> expectedErrors_;
    std::string platform_;  // empty: the platform app.json names
    // What the program would be launched with (its difficulty, say).
    std::map<std::string, std::string> launchOptions_;
    // How long the simulated network takes to fill an ad in the apps this fixture starts.
    double adLatency_ = 0;
};
