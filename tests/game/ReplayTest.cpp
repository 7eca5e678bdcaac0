#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "Assets/Scripts/GameClasses.h"
#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/InfoManager.h"
#include "app/Autoplay.h"
#include "app/Replays.h"
#include "engine/HeadlessRuntime.h"
#include "engine/device/Preferences.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"

namespace {

// The real scene on the headless runtime with replays installed as the program installs them.
class ReplayRun {
public:
    explicit ReplayRun(std::uint64_t seed) {
        GameManager::isRestart = false;
        GameManager::isMusic = true;
        GameManager::isSound = true;
        InfoManager::isGuest = false;
        InfoManager::instance.reset();
        rt_ = std::make_unique<eng::HeadlessRuntime>(seed);
        registerGameClasses(runtime().registry());
        runtime().system<eng::UiSystem>()->setPauseOperation(kPauseOperation);
        replays_ = std::make_unique<Replays>(runtime(), "");
        loaded_ = runtime().loadScene("Scenes/Game.scene.json");
    }
    ~ReplayRun() { InfoManager::instance.reset(); }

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
    void tap(const std::string& path) {
        const eng::SceneObject* target = runtime().scene().find(path);
        ASSERT_NE(target, nullptr) << path;
        const eng::Rect rect = target->getComponent<eng::Graphic>()->referenceRect();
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

}  // namespace
