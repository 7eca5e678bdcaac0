#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "Assets/Scripts/ArtificialIntelligence.h"
#include "Assets/Scripts/BullController.h"
#include "Assets/Scripts/GameClasses.h"
#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/InfoManager.h"
#include "Assets/Scripts/MatchRecord.h"
#include "Assets/Scripts/Utils_.h"
#include "app/Autoplay.h"
#include "app/NetMatch.h"
#include "app/Replays.h"
#include "engine/HeadlessRuntime.h"
#include "engine/Runtime.h"
#include "engine/net/LinkedSessions.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "tests/game/NetworkFlags.h"

namespace {

constexpr int kFrameMs = 16;
// A lane's children that answer a tap: at the left end, then at the right.
constexpr size_t kTapFlash = 7, kBlockedFlash = 8, kEnemyTapFlash = 10, kEnemyBlockedFlash = 11;

// One of the two programs: the real scene on its own headless runtime. Both run in this process,
// so the class-wide flags the game keeps (the identity holder, the side) are swapped in for each
// program's turn, as two processes would each have their own.
struct Program : NetworkFlags {
    std::unique_ptr<eng::HeadlessRuntime> rt;
    std::unique_ptr<Replays> replays;
    std::optional<NetMatch> match;
    long long waitedMs = 0;

    eng::Runtime& runtime() { return rt->runtime(); }
    GameManager* director() { return runtime().scene().findObjectOfType<GameManager>(); }
};

}  // namespace

// A fresh program plays a recording back headless, as --replay does; the digest it ends on.
std::uint64_t playedBack(const eng::Replay& recording, std::optional<eng::ReplayDrift>& drift) {
    eng::HeadlessRuntime rt(3);
    registerGameClasses(rt.runtime().registry());
    EXPECT_EQ(rt.runtime().loadScene("Scenes/Game.scene.json").error(), "");
    Replays replays(rt.runtime(), "");
    replays.play(recording);
    while (!replays.system().playbackEnded()) rt.runtime().frame(eng::Replay::kFrame);
    drift = replays.system().drift();
    return replays.system().lastDigest();
}

// Two programs on the real scene, paired through the in-process sessions on a manual clock.
class NetMatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (Program* p : {&host_, &joiner_}) {
            p->joiner = p == &joiner_;
            start(*p);
        }
    }

    // A program starts: the real scene on a fresh runtime, its first frame run.
    void start(Program& p, std::uint64_t seed = 0) {
        p.match.reset();
        p.replays.reset();
        p.rt.reset();
        p.selfName = p.peerName = "";
        p.network = false;
        p.enter();
        GameManager::isRestart = false;
        InfoManager::isGuest = false;
        p.rt = std::make_unique<eng::HeadlessRuntime>(seed ? seed : p.joiner ? 11 : 7);
        registerGameClasses(p.runtime().registry());
        ASSERT_EQ(p.runtime().loadScene("Scenes/Game.scene.json").error(), "");
        p.replays = std::make_unique<Replays>(p.runtime(), "");
        p.rt->runFrames(1);
        p.leave();
    }

    void TearDown() override {
        GameManager::isNetwork = false;
        GameManager::isJoiner = false;
    }

    void link(eng::net::LinkedOptions options = {}) {
        sessions_.emplace(time_, options);
        host_.match.emplace(host_.runtime(), sessions_->host(), true, 0x1234, options.hostHello.name);
        joiner_.match.emplace(joiner_.runtime(), sessions_->joiner(), false, 0x9876, options.joinHello.name);
    }

    // One turn of both programs' loops, then 16 ms of the manual clock.
    void tick() {
        for (Program* p : {&host_, &joiner_}) {
            p->enter();
            const bool ran = p->match->tick(p->waitedMs);
            p->waitedMs = ran ? 0 : p->waitedMs + kFrameMs;
            p->leave();
        }
        time_.advance(kFrameMs);
    }

    void ticks(int n) {
        for (int i = 0; i < n; ++i) tick();
    }

    void untilPlaying() {
        for (int i = 0; i < 400 && !(playing(host_) && playing(joiner_)); ++i) tick();
        ASSERT_TRUE(playing(host_) && playing(joiner_));
    }
    static bool playing(const Program& p) { return p.match->phase() == NetMatch::Phase::Playing; }

    // A player's tap on lane `lane` through the real input path.
    void tapLane(Program& p, int lane) {
        eng::SceneObject* target = p.runtime().scene().findByName("Lane" + std::to_string(lane));
        const auto* graphic = target ? target->getComponent<eng::Graphic>() : nullptr;
        ASSERT_NE(graphic, nullptr);
        const eng::Rect rect = graphic->referenceRect();
        p.runtime().input().pointerDown({rect.cx, rect.cy});
        p.runtime().input().pointerUp({rect.cx, rect.cy});
    }

    // Both players tap now and then, each in a lane of its own turn, for `turns` turns.
    void playTapping(int turns) {
        for (int i = 0; i < turns; ++i) {
            if (i % 150 == 20) tapLane(host_, 1 + i % 5);
            if (i % 150 == 90) tapLane(joiner_, 5 - i % 5);
            tick();
        }
    }

    // What a program's recording holds so far: the match under way, or the last one ended.
    static eng::Replay recordingOf(Program& p) {
        const eng::ReplaySystem& system = p.replays->system();
        if (!system.recording()) return system.lastRecorded().value_or(eng::Replay{});
        eng::Replay replay = system.current();
        replay.frames = system.playedFrames(p.runtime().scene());
        return replay;
    }

    // Both programs' recordings hold the same commands on every frame both have run.
    void expectSameCommands(const std::string& name = "") {
        expectSameCommands(recordingOf(host_), recordingOf(joiner_), name);
    }
    static void expectSameCommands(const eng::Replay& a, const eng::Replay& b, const std::string& name) {
        const long long both = std::min(a.frames, b.frames);
        const auto upTo = [both](const eng::Replay& replay) {
            std::vector<eng::ReplayCommand> out;
            std::ranges::copy_if(replay.commands, std::back_inserter(out),
                                 [both](const auto& c) { return c.frame <= both; });
            return out;
        };
        EXPECT_EQ(upTo(a), upTo(b)) << name;
    }

    int bullsTagged(Program& p, const char* tag) {
        return static_cast<int>(p.runtime().scene().findAllWithTag(tag).size());
    }

    // The match ends on both sides, as the driver's set would end it, and both see it.
    void endWithTheHostsWin() {
        for (Program* p : {&host_, &joiner_}) {
            p->enter();
            p->director()->enemyLifeValue = 0;
            p->leave();
        }
        for (int i = 0; i < 50 && (playing(host_) || playing(joiner_)); ++i) tick();
    }

    // Turns until `p` has run one more game frame: the frame a click queued before is taken in.
    void untilNextFrame(Program& p) {
        const long long ran = p.match->framesRun();
        for (int i = 0; i < 100 && p.match->framesRun() == ran; ++i) tick();
        ASSERT_EQ(p.match->framesRun(), ran + 1);
    }

    static eng::SceneObject& laneChild(Program& p, int lane, size_t child) {
        return *p.runtime().scene().find("BattleCanvas/playArea/Lane" + std::to_string(lane))->child(child);
    }

    // A bull of the other side standing still on the start of `lane` at one end, which blocks it;
    // both programs get the same one, so that they stay in step.
    void blockStart(Program& p, int lane, bool right) {
        eng::Scene& scene = p.runtime().scene();
        const std::string laneName = "Lane" + std::to_string(lane);
        eng::SceneObject* container =
            scene.find("BattleCanvas/playArea/" + laneName + "Bulls")->child(right ? 0 : 1);
        eng::SceneObject* bull = scene.instantiate(right ? "Self/1/bull1" : "Enemy/1/bull1", container);
        ASSERT_NE(bull, nullptr);
        auto* unit = bull->getComponent<BullController>();
        unit->isEnemy = !right;
        unit->laneName = laneName;
        unit->velocityValue = 0;
        bull->transform().setPosition(laneChild(p, lane, right ? 1 : 0).transform().position());
    }

    // The hints by the lanes at one end (the left or the right).
    static int hintsAt(Program& p, bool right) {
        int n = 0;
        for (const auto& hint : p.runtime().scene().find("BattleCanvas/playArea/HintObjParent")->children())
            if (hint->alive() && (hint->transform().position().x > 0) == right) ++n;
        return n;
    }

    // How far a lane's answer has played, 0 to about 1: the lit lane's arrows run down it, the
    // blocked start grows in (a little past its size, and back). It falls far if it starts over.
    static float played(const eng::SceneObject& answer) {
        if (const eng::SceneObject* arrows = answer.child(0); arrows && arrows->name() == "arrows")
            return arrows->transform().localPosition().x / kArrowsRun;
        return std::abs(answer.transform().localScale().x);
    }
    static constexpr float kArrowsRun = 980;
    // What the blocked start's overshoot gives back in one turn, at most.
    static constexpr float kSettling = 0.02f;

    eng::net::ManualTime time_;
    std::optional<eng::net::LinkedSessions> sessions_;
    Program host_, joiner_;
};

TEST_F(NetMatchTest, BothProgramsPlayOneMatchFromEachOthersTaps) {
    link();
    untilPlaying();
    for (int i = 0; i < 900; ++i) {
        if (i % 120 == 10) tapLane(host_, 2);
        if (i % 120 == 70) tapLane(joiner_, 4);
        tick();
    }
    EXPECT_GT(host_.match->framesRun(), 800);
    EXPECT_EQ(host_.match->failure(), "");
    EXPECT_EQ(joiner_.match->failure(), "");
    for (Program* p : {&host_, &joiner_}) {
        p->enter();
        // The right side plays by the cards: no opponent spawner runs, and its bulls came.
        EXPECT_EQ(p->runtime().scene().findObjectOfType<ArtificialIntelligence>(), nullptr);
        EXPECT_GT(bullsTagged(*p, "selfBull"), 0);
        EXPECT_GT(bullsTagged(*p, "enemyBull"), 0);
        p->leave();
    }
    EXPECT_NE(host_.match->lastDigest(), 0u);
    EXPECT_EQ(host_.match->lastDigest(), joiner_.match->lastDigest());
    expectSameCommands();
}

TEST_F(NetMatchTest, TheJoinerSendsItsBullsFromTheRightIntoTheLaneItTapped) {
    link();
    untilPlaying();
    // Past the new scene's first frames, as a player's finger would be.
    ticks(5);
    tapLane(joiner_, 5);
    // The front card needs 334 steps (about 400 frames) to charge.
    ticks(480);
    for (Program* p : {&host_, &joiner_}) {
        p->enter();
        const auto bulls = p->runtime().scene().findAllWithTag("enemyBull");
        ASSERT_EQ(bulls.size(), 1u);
        EXPECT_EQ(bulls[0]->parent()->parent()->name(), "Lane5Bulls");
        EXPECT_EQ(bullsTagged(*p, "selfBull"), 0);
        p->leave();
    }
    expectSameCommands();
}

// The joiner's digests go one off from some frame on: both sides end "out of step" within 50 steps
// and a round trip, and each keeps its own recording of the match so far. The simulations never
// split (only the digests sent did), so the two hold the same commands and each replays to its end.
TEST_F(NetMatchTest, ADeliberateDesyncEndsBothSidesOutOfStepWithBothRecordingsKept) {
    const int delaysMs[] = {0, 50};
    for (const int delayMs : delaysMs) {
        TearDown();
        SetUp();
        eng::net::LinkedOptions options;
        options.toHost = options.toJoiner = {delayMs, 0, 0};
        link(options);
        untilPlaying();
        playTapping(100);
        const long long split = joiner_.match->framesRun();
        joiner_.match->skewDigests();
        for (int i = 0; i < 400 && (playing(host_) || playing(joiner_)); ++i) {
            tick();
            // As the programs do, a side whose match ended closes its session.
            if (!playing(host_)) sessions_->host().close();
            if (!playing(joiner_)) sessions_->joiner().close();
        }
        const std::string name = std::to_string(delayMs) + " ms";
        std::vector<eng::Replay> kept;
        for (Program* p : {&host_, &joiner_}) {
            EXPECT_EQ(p->match->failure(), "out of step") << name;
            EXPECT_EQ(p->match->outcome(), "") << name;
            // 50 steps are 60 frames; then the digest's trip across, and the peer up to D behind.
            const int tripFrames = 2 * delayMs / kFrameMs + 2;
            EXPECT_LE(p->match->framesRun(), split + 60 + tripFrames + Lockstep::kMaxDelay) << name;
            const std::filesystem::path file = p->match->outOfStepRecording();
            EXPECT_EQ(file.parent_path(), Replays::folderIn(p->rt->dataDir())) << name;
            EXPECT_EQ(file.filename().string().rfind("out-of-step-", 0), 0u) << file;
            eng::Result<eng::Replay> read = eng::readReplay(file, Replays::programVersion());
            ASSERT_TRUE(read) << read.error();
            EXPECT_TRUE(read.value().cutShort) << name;
            EXPECT_EQ(read.value().result, "out of step") << name;
            kept.push_back(std::move(read.value()));
        }
        EXPECT_NE(kept[0].frames, 0);
        EXPECT_FALSE(kept[0].commands.empty()) << name;
        expectSameCommands(kept[0], kept[1], name);
        for (const eng::Replay& recording : kept) {
            std::optional<eng::ReplayDrift> drift;
            EXPECT_EQ(playedBack(recording, drift), recording.finalDigest) << name;
            EXPECT_FALSE(drift) << drift->what;
        }
    }
}

TEST_F(NetMatchTest, APeerSilentForFifteenSecondsLeavesTheOtherAForfeitWin) {
    link();
    untilPlaying();
    ticks(100);
    sessions_->cut();
    ticks(700 / kFrameMs);
    EXPECT_FALSE(host_.match->waitingShown()) << "a short wait shows nothing";
    ticks(200 / kFrameMs);
    EXPECT_TRUE(host_.match->waitingShown());
    EXPECT_TRUE(host_.runtime().scene().find("PopupCanvas/waitingOpponetPop")->activeInHierarchy());
    for (int i = 0; i < 15000 / kFrameMs + 10 && playing(host_); ++i) tick();
    EXPECT_FALSE(host_.match->waitingShown());
    EXPECT_EQ(host_.match->outcome(), "win");
    host_.enter();
    EXPECT_TRUE(eng::isShown(host_.director()->winCanvas)) << "the win is counted and shown";
    host_.leave();
    expectSameCommands();
}

// A program that only polls while the match begins (a driver between requests) has run no frame
// of it yet: its first turn starts the wait, instead of finding the forfeit long due.
TEST_F(NetMatchTest, AMatchThatBeginsBetweenTurnsCountsItsWaitFromTheFirstTurn) {
    link();
    host_.enter();
    EXPECT_FALSE(host_.match->turn(time_)) << "pairing";
    host_.leave();
    for (long long ms = 0; ms < NetMatch::kForfeitMs + 1000; ms += kFrameMs) {
        for (Program* p : {&host_, &joiner_}) {
            p->enter();
            p->match->poll();
            p->leave();
        }
        time_.advance(kFrameMs);
    }
    ASSERT_TRUE(playing(host_) && playing(joiner_));
    host_.enter();
    EXPECT_TRUE(host_.match->turn(time_)) << "the first frame runs";
    host_.leave();
    EXPECT_TRUE(playing(host_));
    EXPECT_EQ(host_.match->failure(), "");
}

TEST_F(NetMatchTest, AWrongCodeIsRefusedBeforeTheMatch) {
    eng::net::LinkedOptions options;
    options.joinCode = "654321";
    link(options);
    ticks(400);
    EXPECT_EQ(joiner_.match->phase(), NetMatch::Phase::Ended);
    EXPECT_EQ(joiner_.match->failure(), "wrong code");
    EXPECT_EQ(joiner_.match->outcome(), "");
}

TEST_F(NetMatchTest, AnotherBuildsFingerprintIsRefusedAsADifferentVersion) {
    eng::net::LinkedOptions options;
    options.joinHello.fingerprint = "1.0.0/0123456789abcdef";
    link(options);
    ticks(400);
    for (Program* p : {&host_, &joiner_}) EXPECT_NE(p->match->phase(), NetMatch::Phase::Playing);
    EXPECT_EQ(joiner_.match->failure(), "different version");
}

TEST_F(NetMatchTest, ARematchStartsBothSidesOnAFreshMatchOfTheSameSession) {
    link();
    untilPlaying();
    ticks(30);
    endWithTheHostsWin();
    EXPECT_EQ(host_.match->outcome(), "win");
    EXPECT_EQ(joiner_.match->outcome(), "loss");
    host_.match->wantRematch();
    joiner_.match->wantRematch();
    untilPlaying();
    ticks(120);
    EXPECT_EQ(host_.match->failure(), "");
    EXPECT_GT(host_.match->framesRun(), 100);
    EXPECT_EQ(host_.match->lastDigest(), joiner_.match->lastDigest());
    expectSameCommands();
}

TEST_F(NetMatchTest, EachSideCountsItsResultAgainstTheOthersName) {
    link();
    untilPlaying();
    endWithTheHostsWin();
    struct Case {
        Program* program;
        const char* ownKey;
        std::string opponentKey;
    };
    const Case cases[] = {{&host_, "win", "JoinerselfWon"}, {&joiner_, "lose", "HostselfLost"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.program->runtime().prefs().getInt(c.ownKey, 0), 1) << c.ownKey;
        EXPECT_EQ(c.program->runtime().prefs().getInt(c.opponentKey, 0), 1) << c.opponentKey;
    }
    expectSameCommands();
}

// Behind a delayed link lockstep plays in about real time: each case plays a bounded stretch
// (some hundreds of frames on the manual clock), then both sides' digests are compared.
TEST_F(NetMatchTest, DelayedLossyLinksKeepBothSidesInStep) {
    // `paced`: input packets every other frame; at 150 ms the delay sits at its cap, with no
    // frame to spare for the pace, and they go each frame.
    struct Case {
        int delayMs, jitterMs;
        double loss;
        bool paced;
    };
    const Case cases[] = {{0, 0, 0, true}, {50, 5, 0, true}, {150, 10, 0, false}, {150, 10, 0.05, false}};
    constexpr int kTurns = 720;
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        eng::net::LinkedOptions options;
        options.toHost = options.toJoiner = {c.delayMs, c.jitterMs, c.loss};
        options.seed = 5;
        link(options);
        untilPlaying();
        const long long packetsBefore = sessions_->host().counters().packetsSent;
        playTapping(kTurns);
        const std::string name = std::to_string(c.delayMs) + " ms, loss " + std::to_string(c.loss);
        // Pings and digests come on top of the inputs, a few a second.
        const double packetsPerTurn =
            static_cast<double>(sessions_->host().counters().packetsSent - packetsBefore) / kTurns;
        if (c.paced)
            EXPECT_LT(packetsPerTurn, 0.65) << name;
        else
            EXPECT_GT(packetsPerTurn, 0.95) << name;
        EXPECT_EQ(host_.match->failure(), "") << name;
        EXPECT_EQ(joiner_.match->failure(), "") << name;
        EXPECT_GE(host_.match->framesRun(), 300) << name;
        // The delay covers the input packets' pace as well (every other frame by default).
        const int pace = sessions_->host().quality().inputsEveryMs;
        EXPECT_GT(pace, 0) << name;
        EXPECT_GE(host_.match->lockstep()->delay(), Lockstep::delayFor(2.0 * c.delayMs, 0, pace)) << name;
        // The jitter is at most c.jitterMs each way, and each side answers a turn (16 ms) late at
        // worst: no early trip may inflate the delay beyond that.
        const double slowestTrip = 2.0 * (c.delayMs + kFrameMs);
        EXPECT_LE(host_.match->lockstep()->delay(), Lockstep::delayFor(slowestTrip, 2.0 * c.jitterMs, pace))
            << name;
        EXPECT_NE(host_.match->lastDigest(), 0u) << name;
        EXPECT_EQ(host_.match->lastDigest(), joiner_.match->lastDigest()) << name;
        expectSameCommands(name);
    }
}

TEST_F(NetMatchTest, EachSidesRecordingHoldsBothSidesTapsAndReplaysExactly) {
    link();
    untilPlaying();
    for (int i = 0; i < 60000 && (playing(host_) || playing(joiner_)); ++i) {
        if (i % 300 == 10) tapLane(host_, 1 + i / 300 % 5);
        if (i % 900 == 70) tapLane(joiner_, 2);
        tick();
    }
    ASSERT_EQ(host_.match->outcome(), "win");
    ASSERT_EQ(joiner_.match->outcome(), "loss");
    const std::optional<eng::Replay>& hostRecording = host_.replays->system().lastRecorded();
    const std::optional<eng::Replay>& joinerRecording = joiner_.replays->system().lastRecorded();
    ASSERT_TRUE(hostRecording && joinerRecording);
    EXPECT_EQ(hostRecording->commands, joinerRecording->commands);
    const auto right = [](const eng::ReplayCommand& c) { return c.rightSide; };
    EXPECT_TRUE(std::ranges::any_of(hostRecording->commands, right));
    EXPECT_FALSE(std::ranges::all_of(hostRecording->commands, right));
    // Through the file format and back, as --record and --replay go.
    for (const eng::Replay* recording : {&*hostRecording, &*joinerRecording}) {
        const eng::Result<eng::Replay> read =
            eng::replayFromJson(eng::replayToJson(*recording), Replays::programVersion(), "match.json");
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(read.value().format, eng::Replay::kFormat);
        std::optional<eng::ReplayDrift> drift;
        EXPECT_EQ(playedBack(read.value(), drift), recording->finalDigest);
        EXPECT_FALSE(drift) << drift->what;
    }
}

// The joiner's program is killed and started again within the 15 s: it pairs afresh, gets the
// match's log from the host, replays it headless to the host's frame, and both play on in step.
TEST_F(NetMatchTest, ARestartedJoinerCatchesUpFromTheLogAndPlaysOnInStep) {
    eng::net::LinkedOptions options;
    options.toHost = options.toJoiner = {20, 4, 0.02};
    options.seed = 9;
    link(options);
    untilPlaying();
    playTapping(600);
    const long long hostFramesAtKill = host_.match->framesRun();
    sessions_->restartJoiner("123456");
    start(joiner_, 23);
    joiner_.match.emplace(joiner_.runtime(), sessions_->joiner(), false, 0x5555, "");
    int turns = 0;
    while (joiner_.match->caughtUpFrames() == 0 && turns < 1000) {
        tick();
        ++turns;
    }
    ASSERT_GT(joiner_.match->caughtUpFrames(), 0) << joiner_.match->failure();
    EXPECT_GE(joiner_.match->caughtUpFrames(), hostFramesAtKill);
    playTapping(400);
    EXPECT_EQ(host_.match->failure(), "");
    EXPECT_EQ(joiner_.match->failure(), "");
    EXPECT_GT(host_.match->framesRun(), hostFramesAtKill + 300);
    EXPECT_NE(host_.match->lastDigest(), 0u);
    EXPECT_EQ(host_.match->lastDigest(), joiner_.match->lastDigest());
    EXPECT_GT(host_.match->lastDigest(), 0u);
    EXPECT_FALSE(host_.match->lockstep()->outOfStepAt());
    expectSameCommands();
    // The joiner's bulls since the restart came from its taps on the right.
    joiner_.enter();
    EXPECT_GT(bullsTagged(joiner_, "enemyBull"), 0);
    joiner_.leave();
}

// The joiner's bot plays the right side: the host's bulls are the ones it must meet, coming its way.
TEST_F(NetMatchTest, TheJoinersBotReadsTheLanesFromItsOwnSide) {
    link();
    untilPlaying();
    ticks(5);
    tapLane(host_, 2);
    ticks(480);
    joiner_.enter();
    Autoplay bot(joiner_.runtime(), 3);
    bot.beforeFrame();
    const std::vector<LaneAssessment> lanes = bot.readLanes(*joiner_.director());
    ASSERT_EQ(lanes.size(), 5u);
    EXPECT_GT(lanes[1].enemy.strength(), 0) << "the host's bull is the joiner's opponent's";
    EXPECT_EQ(lanes[1].self.strength(), 0);
    EXPECT_GT(lanes[1].threat, 0) << "it has come towards the joiner's end on the right";
    joiner_.leave();
    expectSameCommands();
}

// A lane's answer shows on the frame of the click, on the tapping side only, and plays on without
// starting over or doubling when the tap acts some frames later on both sides. A blocked start
// says so at once.
TEST_F(NetMatchTest, ATapAnswersAtTheClickOnTheTappingSideAndPlaysOnAsItActs) {
    struct Case {
        bool joinerTaps;
        int lane;
        bool blocked;
        size_t answer;  // the lane's child that shows it
    };
    const Case cases[] = {
        {false, 2, false, kTapFlash},
        {true, 4, false, kEnemyTapFlash},
        {false, 3, true, kBlockedFlash},
        {true, 1, true, kEnemyBlockedFlash},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        link();
        untilPlaying();
        Program& tapper = c.joinerTaps ? joiner_ : host_;
        Program& other = c.joinerTaps ? host_ : joiner_;
        const std::string name =
            std::string(c.joinerTaps ? "joiner" : "host") + " lane " + std::to_string(c.lane);
        if (c.blocked)
            for (Program* p : {&host_, &joiner_}) blockStart(*p, c.lane, c.joinerTaps);
        ticks(10);
        tapLane(tapper, c.lane);
        untilNextFrame(tapper);
        tapper.enter();
        EXPECT_TRUE(laneChild(tapper, c.lane, c.answer).activeSelf()) << name << ": at the click";
        EXPECT_EQ(hintsAt(tapper, c.joinerTaps), c.blocked ? 0 : 1) << name;
        EXPECT_EQ(tapper.director()->pendingLane(c.joinerTaps), "") << name << ": the tap has not acted yet";
        tapper.leave();
        EXPECT_FALSE(laneChild(other, c.lane, c.answer).activeSelf())
            << name << ": nothing on the other side";
        EXPECT_EQ(hintsAt(other, c.joinerTaps), 0) << name;
        const std::string lane = "Lane" + std::to_string(c.lane);
        float before = played(laneChild(tapper, c.lane, c.answer));
        for (int i = 0; i < 30; ++i) {
            tick();
            const float now = played(laneChild(tapper, c.lane, c.answer));
            EXPECT_GE(now, before - kSettling) << name << ": the answer started over " << i << " turns on";
            before = now;
            EXPECT_EQ(hintsAt(tapper, c.joinerTaps), c.blocked ? 0 : 1) << name << ": one hint";
        }
        for (Program* p : {&host_, &joiner_}) {
            p->enter();
            EXPECT_EQ(p->director()->pendingLane(c.joinerTaps), lane) << name << ": the tap acted on both";
            p->leave();
        }
        ticks(120);
        EXPECT_EQ(host_.match->failure(), "") << name;
        EXPECT_NE(host_.match->lastDigest(), 0u) << name;
        EXPECT_EQ(host_.match->lastDigest(), joiner_.match->lastDigest()) << name;
    }
}

// Clicked taps answered at once change nothing of the match: both sides stay in step to the end,
// and each side's recording replays to its digests.
TEST_F(NetMatchTest, TapsAnsweredAtTheClickLeaveTheMatchAndItsRecordingAsTheyWere) {
    link();
    untilPlaying();
    // Taps come faster than the cards charge: many are answered while others wait to act.
    for (int i = 0; i < 60000 && (playing(host_) || playing(joiner_)); ++i) {
        if (i % 97 == 10) tapLane(host_, 1 + i % 5);
        if (i % 89 == 40) tapLane(joiner_, 5 - i % 5);
        tick();
    }
    EXPECT_EQ(host_.match->failure(), "");
    ASSERT_FALSE(host_.match->outcome().empty());
    EXPECT_NE(host_.match->outcome(), joiner_.match->outcome()) << "one's win is the other's loss";
    for (Program* p : {&host_, &joiner_}) {
        const std::optional<eng::Replay>& recording = p->replays->system().lastRecorded();
        ASSERT_TRUE(recording);
        std::optional<eng::ReplayDrift> drift;
        EXPECT_EQ(playedBack(*recording, drift), recording->finalDigest);
        EXPECT_FALSE(drift) << drift->what;
    }
}

// Each hello carries the avatar its player picked; the other side shows it on the play screen and
// in the result screen's head-to-head records, or the unknown rival's face for a number outside
// the built-in pictures: nothing from the peer is trusted.
TEST_F(NetMatchTest, ThePeersAvatarShowsOnThePlayAndResultScreens) {
    struct Case {
        int avatar;
        std::string picture;
    };
    const Case cases[] = {
        {5, "Art/avatars/avatar5.svg"},
        {0, "Art/avatars/avatar0.svg"},
        {8, "Art/avatars/DefaultDp.svg"},
        {eng::net::Hello::kLastAvatar, "Art/avatars/DefaultDp.svg"},
    };
    const auto pictureAt = [](Program& p, const std::string& path) {
        const eng::SceneObject* shown = p.runtime().scene().find(path);
        const auto* image = shown ? shown->getComponent<eng::Image>() : nullptr;
        return image && image->sprite() ? image->sprite()->path : std::string();
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        eng::net::LinkedOptions options;
        options.hostHello.avatar = options.joinHello.avatar = c.avatar;
        link(options);
        untilPlaying();
        ticks(2);
        // The host's own side is the left; the joiner's the right, drawn on its left.
        EXPECT_EQ(pictureAt(host_, "PlayCanvas/enemyDetail/enemyDp"), c.picture) << c.avatar;
        EXPECT_EQ(pictureAt(joiner_, "PlayCanvas/selfDetail/avatarFrame/playerDp"), c.picture) << c.avatar;
        endWithTheHostsWin();
        struct Screen {
            Program* program;
            const char* records;
        };
        for (const Screen& s : {Screen{&host_, "WinCanvas"}, Screen{&joiner_, "LostCanvas"}}) {
            const eng::SceneObject* records = s.program->runtime().scene().find(s.records);
            ASSERT_NE(records, nullptr) << s.records;
            const eng::SceneObject* rival = records->descendant({1, 6, 2, 0, 0});
            ASSERT_NE(rival, nullptr) << s.records;
            EXPECT_EQ(pictureAt(*s.program, rival->path()), c.picture) << s.records << " " << c.avatar;
        }
    }
}

// The hello tells the other side the picture the player picked, as the store holds it.
TEST_F(NetMatchTest, TheHelloCarriesTheAvatarThePlayerPicked) {
    struct Case {
        int stored;
        int sent;
    };
    const Case cases[] = {{4, 4}, {0, 0}, {99, 0}};
    for (const auto& c : cases) {
        host_.runtime().prefs().setInt("Profile_Pic", c.stored);
        EXPECT_EQ(NetMatch::helloFor(host_.runtime().scene(), "build").avatar, c.sent) << c.stored;
    }
}

// Signed out, every device's identity holder has the scene's placeholder name: the hello names the
// player by the profile's name instead, and by the account's once signed in.
TEST_F(NetMatchTest, TheHelloNamesThePlayerByTheProfileUnlessSignedIn) {
    struct Case {
        const char* identityName;
        const char* profileName;
        int logged;
        const char* sent;
    };
    InfoManager* info = InfoManager::instance(host_.runtime().scene());
    ASSERT_NE(info, nullptr);
    const Case cases[] = {
        {"Guest123", "Maya", Utils_::NONE, "Maya"},
        {"Guest123", "", Utils_::NONE, "Guest123"},
        {"Ana", "Maya", Utils_::Fb, "Ana"},
    };
    for (const auto& c : cases) {
        info->SelfName = c.identityName;
        host_.runtime().prefs().setString("Profile_Name", c.profileName);
        host_.runtime().prefs().setInt(Utils_::LOGGED, c.logged);
        EXPECT_EQ(NetMatch::helloFor(host_.runtime().scene(), "build").name, c.sent)
            << c.identityName << ", " << c.profileName << ", logged " << c.logged;
    }
}

// A click answers in its own frame, also in one that runs no fixed step (one frame in six at 60
// frames a second), where the tap itself waits for the next step.
TEST_F(NetMatchTest, AClickAnswersInItsOwnFrameWhetherOrNotAStepRuns) {
    link();
    untilPlaying();
    ticks(10);
    bool stepless = false;
    // 13 frames apart: each click falls one frame later in the cycle of six than the one before.
    for (int i = 0; i < 6; ++i) {
        const int lane = i % 5 + 1;
        tapLane(host_, lane);
        const long long steps = host_.runtime().clock().fixedSteps;
        untilNextFrame(host_);
        stepless = stepless || host_.runtime().clock().fixedSteps == steps;
        EXPECT_TRUE(laneChild(host_, lane, kTapFlash).activeSelf()) << "click " << i;
        for (int k = 0; k < 12; ++k) untilNextFrame(host_);
    }
    EXPECT_TRUE(stepless) << "one of the clicks came in a frame without a step";
    ticks(60);
    EXPECT_EQ(host_.match->failure(), "");
    EXPECT_EQ(host_.match->lastDigest(), joiner_.match->lastDigest());
}
