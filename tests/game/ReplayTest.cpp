#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Assets/Scripts/GameClasses.h"
#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/InfoManager.h"
#include "Assets/Scripts/MatchRecord.h"
#include "app/Autoplay.h"
#include "app/Replays.h"
#include "engine/HeadlessRuntime.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/device/Preferences.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneDrawer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace {

// The real scene on the headless runtime with replays installed as the program installs them.
class ReplayRun {
public:
    // `difficulty`: what the program was launched with, or "" for the stored choice.
    explicit ReplayRun(std::uint64_t seed, const std::string& difficulty = "") {
        GameManager::isRestart = false;
        GameManager::isMusic = true;
        GameManager::isSound = true;
        InfoManager::isGuest = false;
        rt_ = std::make_unique<eng::HeadlessRuntime>(seed);
        registerGameClasses(runtime().registry());
        useGameKeys(*runtime().system<eng::UiSystem>());
        if (!difficulty.empty()) runtime().device().setLaunchOption("difficulty", difficulty);
        replays_ = std::make_unique<Replays>(runtime(), "");
        loaded_ = runtime().loadScene("Scenes/Game.scene.json");
    }

    eng::Runtime& runtime() { return rt_->runtime(); }
    Replays& replays() { return *replays_; }
    const eng::ReplaySystem& system() { return replays_->system(); }
    bool loaded() const { return loaded_.ok(); }

    // The bot plays until `matches` recordings have ended.
    std::vector<eng::Replay> playMatches(int matches) {
        Autoplay bot(runtime(), runtime().options().seed);
        std::vector<eng::Replay> out;
        for (long long frame = 0; static_cast<int>(out.size()) < matches && frame < 200000; ++frame) {
            bot.beforeFrame();
            runtime().frame(eng::Runtime::kFrame);
            if (replays_->recorded() > static_cast<int>(out.size())) out.push_back(*system().lastRecorded());
        }
        return out;
    }
    // Plays `replay` to its end (or its drift).
    void watch(const eng::Replay& replay) {
        replays_->play(replay);
        runUntilWatched();
    }
    void runUntilWatched() {
        for (long long frame = 0; !system().playbackEnded() && frame < 200000; ++frame) {
            runtime().frame(eng::Runtime::kFrame);
            replays_->watchAgainIfAsked();
        }
    }
    // As the window runs a replay: each turn the frames its speed makes due, with the work
    // between frames after each; how many turns it took to end.
    int watchInWindowTurns() {
        int turns = 0;
        for (; !system().playbackEnded() && turns < 200000; ++turns)
            for (int i = replays_->gameFramesFor(1); i > 0; --i) {
                runtime().frame(eng::Runtime::kFrame);
                replays_->betweenFrames();
            }
        return turns;
    }
    void tap(const std::string& path) {
        const eng::SceneObject* target = runtime().scene().find(path);
        ASSERT_NE(target, nullptr) << path;
        tap(target->getComponent<eng::Graphic>()->referenceRect());
    }
    void tap(const eng::Rect& rect) {
        runtime().input().pointerDown({rect.cx, rect.cy});
        runtime().input().pointerUp({rect.cx, rect.cy});
    }

private:
    std::unique_ptr<eng::HeadlessRuntime> rt_;
    std::unique_ptr<Replays> replays_;
    eng::Result<void> loaded_;
};

// A tap moved to the next fixed step, frame and step both, so that the file stays well formed.
std::optional<eng::Replay> withTapOneStepLater(const eng::Replay& recorded) {
    const auto tap =
        std::find_if(recorded.inputs.begin(), recorded.inputs.end(), [&](const eng::ReplayInput& in) {
            return in.frame > recorded.matchFrame && in.event.kind == eng::InputEvent::Kind::PointerDown;
        });
    if (tap == recorded.inputs.end()) return std::nullopt;
    for (long long later = 1; later <= 2; ++later) {
        eng::Replay moved = recorded;
        for (eng::ReplayInput& in : moved.inputs)
            if (in.frame == tap->frame) in.frame += later, in.step += 1;
        if (eng::replayFromJson(eng::replayToJson(moved), recorded.program, "moved")) return moved;
    }
    return std::nullopt;
}

TEST(ReplayTest, RecordedAutoplayMatchesReplayWithTheSameResultAndEveryDigest) {
    std::vector<eng::Replay> recorded;
    {
        ReplayRun run(11);
        ASSERT_TRUE(run.loaded());
        recorded = run.playMatches(2);
    }
    ASSERT_EQ(recorded.size(), 2u);
    for (const eng::Replay& match : recorded) {
        SCOPED_TRACE("match with seed " + std::to_string(match.seed));
        // Through the file format, as --replay reads it.
        const eng::Result<eng::Replay> read =
            eng::replayFromJson(eng::replayToJson(match), Replays::programVersion(), "match");
        ASSERT_TRUE(read) << read.error();
        EXPECT_GT(match.digests.size(), 20u);
        EXPECT_FALSE(match.inputs.empty());
        ReplayRun run(999);  // another seed: the replay brings its own
        run.watch(read.value());
        ASSERT_TRUE(run.system().playbackEnded());
        EXPECT_FALSE(run.system().drift()) << run.system().drift()->what;
        EXPECT_EQ(run.system().lastDigest(), match.finalDigest);
        EXPECT_NE(run.replays().resultLine().find("replay: " + match.result + " after"), std::string::npos);
    }
}

// A tap on a full card sends its bull at once, so that when it comes decides where the bull is.
TEST(ReplayTest, OneTapMovedByOneStepChangesTheDigest) {
    eng::Replay recorded;
    {
        ReplayRun run(12);
        run.tap(run.runtime().scene().findByName("PlayOfflineBtn")->path());
        run.runtime().runSeconds(8);
        run.tap("BattleCanvas/playArea/Lane3");
        run.runtime().runSeconds(3);
        run.runtime().scene().findObjectOfType<GameManager>()->enemyLifeValue = 0;
        run.runtime().runFrames(2);
        ASSERT_EQ(run.replays().recorded(), 1);
        recorded = *run.system().lastRecorded();
    }
    EXPECT_EQ(recorded.result, "win");
    const std::optional<eng::Replay> moved = withTapOneStepLater(recorded);
    ASSERT_TRUE(moved);
    // The life set by hand is no input, so the replay as recorded first differs at its very end.
    ReplayRun unmoved(12), run(12);
    unmoved.watch(recorded);
    ASSERT_TRUE(unmoved.system().drift());
    EXPECT_EQ(unmoved.system().drift()->step, recorded.steps) << unmoved.system().drift()->what;
    run.watch(*moved);
    ASSERT_TRUE(run.system().drift());
    EXPECT_LT(run.system().drift()->step, recorded.steps);
    EXPECT_NE(run.system().drift()->what.find("state digest after step"), std::string::npos)
        << run.system().drift()->what;
}

// A pause is an input like a tap, and the difficulty comes with the recording: a HARD match paused
// midway replays step for step where NORMAL is what is stored.
// A match played on the keys alone, as a keyboard or a pad player plays it (a pad's buttons come as
// these keys): started from the focused button, the lanes tapped by digit and by cursor, paused
// and resumed.
TEST(ReplayTest, AMatchPlayedOnTheKeysReplaysExactly) {
    const std::vector<std::string> keys{"Down", "Enter", "Up", "Enter", "4",  "Down",  "Space", "1",
                                        "P",    "P",     "5",  "Up",    "Up", "Enter", "2",     "3"};
    eng::Replay recorded;
    {
        ReplayRun run(21);
        ASSERT_TRUE(run.loaded());
        for (long long frame = 0; run.replays().recorded() == 0 && frame < 200000; ++frame) {
            if (frame % 40 == 0)
                run.runtime().input().key(keys[static_cast<size_t>(frame / 40) % keys.size()]);
            run.runtime().frame(eng::Runtime::kFrame);
        }
        ASSERT_EQ(run.replays().recorded(), 1);
        recorded = *run.system().lastRecorded();
    }
    const auto keyed = [&](const std::string& name) {
        return std::count_if(recorded.inputs.begin(), recorded.inputs.end(), [&](const eng::ReplayInput& in) {
            return in.event.kind == eng::InputEvent::Kind::Key && in.event.text == name;
        });
    };
    EXPECT_GT(keyed("4"), 0);
    EXPECT_GT(keyed("Enter"), 0);
    EXPECT_GT(keyed("P"), 0);
    EXPECT_EQ(
        std::count_if(recorded.inputs.begin(), recorded.inputs.end(),
                      [](const eng::ReplayInput& in) { return in.event.kind != eng::InputEvent::Kind::Key; }),
        0);
    ReplayRun run(999);
    run.watch(recorded);
    ASSERT_TRUE(run.system().playbackEnded());
    EXPECT_FALSE(run.system().drift()) << run.system().drift()->what;
    EXPECT_EQ(run.system().lastDigest(), recorded.finalDigest);
}

TEST(ReplayTest, APausedMatchReplaysAtItsOwnDifficulty) {
    eng::Replay recorded;
    {
        ReplayRun run(14, "HARD");
        run.tap(run.runtime().scene().findByName("PlayOfflineBtn")->path());
        run.runtime().runSeconds(10);
        run.tap("PlayCanvas/pauseBtn");
        run.runtime().runSeconds(2);
        run.tap("PauseCanvas/panel/ResumeBtn");
        run.runtime().runSeconds(10);
        run.runtime().scene().findObjectOfType<GameManager>()->enemyLifeValue = 0;
        run.runtime().runFrames(2);
        ASSERT_EQ(run.replays().recorded(), 1);
        recorded = *run.system().lastRecorded();
    }
    EXPECT_EQ(recorded.setup.value("difficulty", ""), "HARD");
    // The life set by hand is no input: the replay agrees up to the very end.
    ReplayRun run(999);
    run.watch(recorded);
    ASSERT_TRUE(run.system().drift());
    EXPECT_EQ(run.system().drift()->step, recorded.steps) << run.system().drift()->what;
}

TEST(ReplayTest, WatchAgainReplaysTheMatchJustPlayedAndCountsNothing) {
    ReplayRun run(13);
    ASSERT_EQ(run.playMatches(1).size(), 1u);
    const nlohmann::json records = run.runtime().prefs().snapshot();
    GameManager* director = run.runtime().scene().findObjectOfType<GameManager>();
    const std::string screen = eng::isShown(director->winCanvas) ? "WinCanvas" : "LostCanvas";
    run.runtime().runFrames(3);
    run.tap(director->winCanvas && eng::isShown(director->winCanvas)
                ? director->winCanvas->path() + "/content/WatchAgainBtn"
                : director->lostCanvas->path() + "/content/WatchAgainBtn");
    run.runtime().frame(eng::Runtime::kFrame);
    run.replays().watchAgainIfAsked();
    ASSERT_TRUE(run.system().playing());
    run.runUntilWatched();
    EXPECT_FALSE(run.system().drift()) << run.system().drift()->what;
    director = run.runtime().scene().findObjectOfType<GameManager>();
    EXPECT_TRUE(eng::isShown(director->winCanvas) || eng::isShown(director->lostCanvas));
    EXPECT_EQ(run.runtime().prefs().snapshot(), records);
}

// Writes down what the drawer draws: the texts, and the rectangles with their colours.
struct Drawn : eng::Renderer {
    struct Box {
        eng::Rect rect;
        eng::Color color;
    };
    std::vector<std::string> texts;
    std::vector<Box> boxes;

    void sprite(const eng::SpriteDraw&) override {}
    void text(const eng::TextDraw& draw) override { texts.push_back(draw.text); }
    void rect(const eng::Rect& rect, const eng::Color& color) override { boxes.push_back({rect, color}); }

    bool shows(const std::string& text) const {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    // The colour last drawn exactly over `at` (a button's face), as "r g b a".
    std::string colourAt(const eng::Rect& at) const {
        for (auto box = boxes.rbegin(); box != boxes.rend(); ++box)
            if (box->rect.cx == at.cx && box->rect.cy == at.cy && box->rect.w == at.w && box->rect.h == at.h)
                return std::to_string(box->color.r) + " " + std::to_string(box->color.g) + " " +
                       std::to_string(box->color.b) + " " + std::to_string(box->color.a);
        return "nothing";
    }
};

// Counts the sounds that reach the sound device.
class CountingBackend : public eng::AudioBackend {
public:
    explicit CountingBackend(int& plays) : plays_(plays) {}
    void play(VoiceKey, const eng::ClipAsset&, float, bool) override { ++plays_; }
    void stop(VoiceKey) override {}
    void setVolume(VoiceKey, float) override {}

private:
    int& plays_;
};

// A bot's match recorded to its result screen, then watched in a program of its own that has a
// sound device, from the replay's first frame.
class WatchingAReplay : public ::testing::Test {
protected:
    void SetUp() override {
        {
            ReplayRun recording(13);
            ASSERT_TRUE(recording.loaded());
            const std::vector<eng::Replay> matches = recording.playMatches(1);
            ASSERT_EQ(matches.size(), 1u);
            recorded_ = matches.front();
        }
        watcher_ = std::make_unique<ReplayRun>(31);
        ASSERT_TRUE(watcher_->loaded());
        audio().setBackend(std::make_unique<CountingBackend>(devicePlays_));
        startWatching();
        records_ = run().runtime().prefs().snapshot();
    }

    ReplayRun& run() { return *watcher_; }
    eng::Scene& scene() { return run().runtime().scene(); }
    eng::AudioSystem& audio() { return *run().runtime().system<eng::AudioSystem>(); }
    void startWatching() {
        run().replays().play(recorded_);
        run().runtime().frame(eng::Runtime::kFrame);
    }
    Drawn draw() {
        Drawn drawn;
        eng::drawScene(scene(), drawn);
        return drawn;
    }
    // On the recording's own result screen, with its final digest, having counted nothing.
    void expectEndedAsRecorded() {
        ASSERT_TRUE(run().system().playbackEnded());
        EXPECT_FALSE(run().system().drift()) << run().system().drift()->what;
        EXPECT_EQ(eng::digestText(run().system().lastDigest()), eng::digestText(recorded_.finalDigest));
        EXPECT_EQ(MatchRecord::result(scene()), recorded_.result);
        EXPECT_EQ(run().runtime().prefs().snapshot(), records_);
    }

    eng::Replay recorded_;
    std::unique_ptr<ReplayRun> watcher_;
    nlohmann::json records_;
    int devicePlays_ = 0;
};

TEST_F(WatchingAReplay, TheBannerShowsOnlyWhileAReplayPlaysWithTheChosenSpeed) {
    const std::string result = recorded_.result == "win" ? "You won" : "You lost";
    const Drawn first = draw();
    EXPECT_TRUE(first.shows("REPLAY"));
    EXPECT_TRUE(first.shows(result));
    const eng::Rect one = eng::ReplayControls::speedButtonRect(1),
                    two = eng::ReplayControls::speedButtonRect(2),
                    four = eng::ReplayControls::speedButtonRect(4);
    EXPECT_NE(first.colourAt(one), first.colourAt(two));
    EXPECT_EQ(first.colourAt(two), first.colourAt(four));

    run().tap(four);
    run().runtime().frame(eng::Runtime::kFrame);
    EXPECT_EQ(run().system().speed(), 4);
    const Drawn fast = draw();
    EXPECT_EQ(fast.colourAt(four), first.colourAt(one));
    EXPECT_EQ(fast.colourAt(one), first.colourAt(two));

    // A press held on the close button darkens it until the release.
    const eng::Rect close = eng::ReplayControls::closeButtonRect();
    run().runtime().input().pointerDown({close.cx, close.cy});
    run().runtime().frame(eng::Runtime::kFrame);
    EXPECT_NE(draw().colourAt(close), fast.colourAt(close));

    run().watchInWindowTurns();
    EXPECT_FALSE(draw().shows("REPLAY"));
    EXPECT_FALSE(draw().shows(result));
}

// Escape or the close button: the rest of the recording runs between two frames, without a sound
// reaching the device, to the result screen the match ended on.
TEST_F(WatchingAReplay, LeavingEndsAtOnceOnTheRecordedResultScreenSilently) {
    enum class Leave { Escape, CloseButton };
    struct Case {
        const char* what;
        double watched;
        Leave by;
    };
    const std::vector<Case> cases = {
        {"Escape after 10 s", 10, Leave::Escape},
        {"the close button after a minute", 60, Leave::CloseButton},
        {"the close button at once", 0, Leave::CloseButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!run().system().playing()) startWatching();
        run().runtime().runSeconds(c.watched);
        if (c.by == Leave::Escape) run().runtime().input().key("Escape");
        if (c.by == Leave::CloseButton) run().tap(eng::ReplayControls::closeButtonRect());
        run().runtime().frame(eng::Runtime::kFrame);
        ASSERT_TRUE(run().system().playing());
        audio().takePlays();
        const int heardBefore = devicePlays_;
        EXPECT_TRUE(run().replays().closeIfAsked());
        EXPECT_FALSE(audio().takePlays().empty());  // the game played its sounds all the same
        EXPECT_EQ(devicePlays_, heardBefore);
        expectEndedAsRecorded();
    }
}

// Every frame stays 1/60 s of game time: speed only changes how many run for each drawn.
TEST_F(WatchingAReplay, EverySpeedEndsWithTheRecordedDigestInFewerTurns) {
    for (const int speed : eng::ReplayControls::kSpeeds) {
        SCOPED_TRACE(std::to_string(speed) + "x");
        if (!run().system().playing()) startWatching();
        run().tap(eng::ReplayControls::speedButtonRect(speed));
        run().runtime().frame(eng::Runtime::kFrame);
        ASSERT_EQ(run().system().speed(), speed);
        const long long left = recorded_.frames - run().system().playedFrames(scene());
        const int turns = run().watchInWindowTurns();
        EXPECT_NEAR(turns, static_cast<double>(left) / speed, 1.0);
        expectEndedAsRecorded();
    }
}

TEST_F(WatchingAReplay, ThePlayersOwnTapsReachOnlyTheControls) {
    const GameManager* director = scene().findObjectOfType<GameManager>();
    ASSERT_NE(director, nullptr);
    const eng::Ref<eng::SceneObject> pauseCanvas = director->pauseCanvas;
    bool pauseShown = false;
    for (int frame = 0; !run().system().playbackEnded() && frame < 200000; ++frame) {
        if (frame % 20 == 0) run().tap("BattleCanvas/playArea/Lane" + std::to_string(frame / 20 % 5 + 1));
        if (frame % 90 == 45) run().tap("PlayCanvas/pauseBtn");
        run().runtime().frame(eng::Runtime::kFrame);
        pauseShown = pauseShown || eng::isShown(pauseCanvas);
    }
    EXPECT_FALSE(pauseShown);
    EXPECT_EQ(run().system().speed(), 1);
    expectEndedAsRecorded();
}

}  // namespace
