#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Assets/Scripts/GameClasses.h"
#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/InfoManager.h"
#include "app/Lobby.h"
#include "app/NetMatch.h"
#include "app/Replays.h"
#include "engine/HeadlessRuntime.h"
#include "engine/Runtime.h"
#include "engine/ads/AdsSystem.h"
#include "engine/net/LinkedSessions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/game/NetworkFlags.h"

namespace {

constexpr int kFrameMs = 16;
constexpr const char* kLobby = "PopupCanvas/Wifi_Multicanvas/panel/";

// One end of the linked pair, lent to a lobby that owns what it is given.
class LentSession final : public eng::net::Session {
public:
    explicit LentSession(eng::net::Session& to) : to_(to) {}
    std::vector<eng::net::Event> poll() override { return to_.poll(); }
    eng::Result<void> sendReliable(std::uint8_t kind, std::span<const std::uint8_t> bytes) override {
        return to_.sendReliable(kind, bytes);
    }
    eng::Result<void> sendUnreliable(std::uint8_t kind, std::span<const std::uint8_t> bytes) override {
        return to_.sendUnreliable(kind, bytes);
    }
    eng::Result<void> sendInputs(long long frame, std::span<const std::uint8_t> events) override {
        return to_.sendInputs(frame, events);
    }
    void paceInputs(bool paced) override { to_.paceInputs(paced); }
    void restartInputs(long long nextSent, long long nextReceived) override {
        to_.restartInputs(nextSent, nextReceived);
    }
    eng::net::SessionState state() const override { return to_.state(); }
    long long silenceMs() const override { return to_.silenceMs(); }
    eng::net::LinkQuality quality() const override { return to_.quality(); }
    eng::net::Counters counters() const override { return to_.counters(); }
    void close() override { to_.close(); }

private:
    eng::net::Session& to_;
};

// The lobby's network in this process: the linked pair on the test's manual clock, no announcements.
class LinkedNetwork final : public LobbyNetwork {
public:
    LinkedNetwork(eng::net::LinkedSessions& sessions, const eng::net::ManualTime& time)
        : sessions_(sessions), time_(time) {}
    const eng::net::TimeSource& time() const override { return time_; }
    eng::Result<std::unique_ptr<eng::net::Session>> host(const std::string&,
                                                         const eng::net::Hello&) override {
        return std::unique_ptr<eng::net::Session>(std::make_unique<LentSession>(sessions_.host()));
    }
    eng::Result<std::unique_ptr<eng::net::Session>> join(const std::string&, std::uint16_t,
                                                         const std::string&,
                                                         const eng::net::Hello&) override {
        return std::unique_ptr<eng::net::Session>(std::make_unique<LentSession>(sessions_.joiner()));
    }
    std::unique_ptr<eng::net::Announcer> announce(const eng::net::Hello&) override { return nullptr; }

private:
    eng::net::LinkedSessions& sessions_;
    const eng::net::ManualTime& time_;
};

// One of the two window programs: the real scene on its own headless runtime, run by its lobby.
struct Program : NetworkFlags {
    std::string name;
    std::unique_ptr<eng::HeadlessRuntime> rt;
    std::unique_ptr<Replays> replays;
    std::unique_ptr<Lobby> lobby;

    eng::Runtime& runtime() { return rt->runtime(); }
    eng::Scene& scene() { return runtime().scene(); }
    const NetMatch& match() const { return *lobby->match(); }
    bool playing() const { return lobby->match() && match().phase() == NetMatch::Phase::Playing; }
    bool ended() const { return lobby->match() && match().phase() == NetMatch::Phase::Ended; }
    std::string resultScreen() const { return joiner ? "LostCanvas/content/" : "WinCanvas/content/"; }
};

}  // namespace

// Two window programs on the real scene, paired through their lobbies over the in-process sessions,
// play a match to its result and meet again on its result screen.
class RematchTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::net::LinkedOptions options;
        options.hostHello.name = host_.name = "Ana";
        options.joinHello.name = joiner_.name = "Bo";
        // A case set up again: the lobbies let go of their sessions before the pair is made anew.
        for (Program* p : {&host_, &joiner_}) p->lobby.reset();
        sessions_.emplace(time_, options);
        for (Program* p : {&host_, &joiner_}) {
            p->joiner = p == &joiner_;
            start(*p);
        }
    }

    void TearDown() override {
        for (Program* p : {&host_, &joiner_})
            for (const auto& line : p->runtime().log().lines())
                if (line.error) ADD_FAILURE() << p->name << " logged: " << line.text;
        GameManager::isNetwork = false;
        GameManager::isJoiner = false;
    }

    void start(Program& p) {
        p.enter();
        GameManager::isRestart = false;
        InfoManager::isGuest = false;
        p.rt = std::make_unique<eng::HeadlessRuntime>(p.joiner ? 11 : 7);
        registerGameClasses(p.runtime().registry());
        ASSERT_EQ(p.runtime().loadScene("Scenes/Game.scene.json").error(), "");
        // The name the lobby's hello gives, as the linked pair's hellos do.
        InfoManager::instance(p.scene())->SelfName = p.name;
        p.replays = std::make_unique<Replays>(p.runtime(), "");
        p.lobby = std::make_unique<Lobby>(
            p.runtime(), [] { return std::string("build"); },
            std::make_unique<LinkedNetwork>(*sessions_, time_));
        p.rt->runFrames(1);
        p.leave();
    }

    // One turn of the programs' window loops (those not held), then 16 ms of the manual clock.
    void turn(bool hostRuns = true, bool joinerRuns = true) {
        for (Program* p : {&host_, &joiner_}) {
            if (!(p == &host_ ? hostRuns : joinerRuns)) continue;
            p->enter();
            p->lobby->frame();
            p->leave();
        }
        time_.advance(kFrameMs);
    }
    void turns(int n) {
        for (int i = 0; i < n; ++i) turn();
    }

    // A press and release on the object at `path` through the real pointer path: delivered in the
    // program's next frame, and only to a button that can be pressed.
    void press(Program& p, const std::string& path) {
        eng::SceneObject* target = p.scene().find(path);
        const auto* graphic = target ? target->getComponent<eng::Graphic>() : nullptr;
        ASSERT_NE(graphic, nullptr) << path;
        const eng::Rect rect = graphic->referenceRect();
        p.runtime().input().pointerDown({rect.cx, rect.cy});
        p.runtime().input().pointerUp({rect.cx, rect.cy});
    }

    // The host hosts and the joiner joins from the WIFI popup, as a player does.
    void pairThroughTheLobbies() {
        for (Program* p : {&host_, &joiner_}) press(*p, "HomeCanvas/wifiBtn");
        turns(2);
        press(host_, std::string(kLobby) + "choice/hostBtn");
        press(joiner_, std::string(kLobby) + "choice/joinBtn");
        turns(2);
        joiner_.enter();
        // The linked pair needs no address, but the lobby asks for one before it joins.
        for (const auto& [field, typed] : {std::pair{"address", "192.168.1.20"}, {"code", "123456"}}) {
            eng::SceneObject* entry = joiner_.scene().find(std::string(kLobby) + "joinPanel/" + field);
            ASSERT_NE(entry, nullptr) << field;
            entry->getComponent<eng::InputField>()->setText(typed);
        }
        joiner_.leave();
        press(joiner_, std::string(kLobby) + "joinPanel/playBtn");
        untilPlaying();
    }

    void untilPlaying() {
        for (int i = 0; i < 600 && !(host_.playing() && joiner_.playing()); ++i) turn();
        ASSERT_TRUE(host_.playing() && joiner_.playing());
    }

    // Both play `frames` frames with a tap each now and then, then the joiner's life runs out on
    // both programs at one frame (as the driver's set would end it), so both end in step.
    void playToTheHostsWin(int frames) {
        for (int i = 0; host_.playing() || joiner_.playing(); ++i) {
            ASSERT_LT(i, 5000) << "the match never ended";
            if (i == 40) tapLane(host_, 2);
            if (i == 90) tapLane(joiner_, 4);
            const bool hostRuns = !host_.playing() || host_.match().framesRun() < frames;
            const bool joinerRuns = !joiner_.playing() || joiner_.match().framesRun() < frames;
            if (!hostRuns && !joinerRuns) {
                for (Program* p : {&host_, &joiner_}) {
                    p->enter();
                    GameManager::find(p->scene())->enemyLifeValue = 0;
                    p->leave();
                }
                frames = 1 << 30;
            }
            turn(hostRuns, joinerRuns);
        }
        ASSERT_TRUE(host_.ended() && joiner_.ended());
        ASSERT_EQ(host_.match().outcome(), "win");
        ASSERT_EQ(joiner_.match().outcome(), "loss");
    }

    // HOME shows the interstitial first; the session closes at once all the same.
    void pressHome(Program& p) {
        press(p, p.resultScreen() + "HomeBtn");
        turns(2);
        EXPECT_FALSE(p.lobby->match()) << p.name << ": the session closes at once";
    }
    // The player closes the interstitial once its close button shows: the home screen.
    void closeAdvertisement(Program& p) {
        turns(static_cast<int>(eng::SimulatedAdNetwork::kCloseDelay * 1000 / kFrameMs) + 2);
        eng::SimulatedAdNetwork& ads = p.runtime().systems().find<eng::AdsSystem>()->network();
        ASSERT_TRUE(ads.showing());
        EXPECT_TRUE(ads.closeShowing());
        turns(2);
        EXPECT_TRUE(shown(p, "HomeCanvas")) << p.name;
    }

    void tapLane(Program& p, int lane) { press(p, "BattleCanvas/playArea/Lane" + std::to_string(lane)); }

    std::string words(Program& p) { return text(p, p.resultScreen() + "rematchWords"); }
    std::string text(Program& p, const std::string& path) {
        const eng::SceneObject* o = p.scene().find(path);
        const auto* t = o ? o->getComponent<eng::Text>() : nullptr;
        return t ? t->text() : "(no text at " + path + ")";
    }
    bool shown(Program& p, const std::string& path) {
        const eng::SceneObject* o = p.scene().find(path);
        return o && o->activeInHierarchy();
    }
    bool rematchPressable(Program& p) {
        const eng::SceneObject* o = p.scene().find(p.resultScreen() + "RematchBtn");
        const auto* button = o ? o->getComponent<eng::Button>() : nullptr;
        return button && o->activeInHierarchy() && button->interactable();
    }
    std::uint64_t recordedDigest(Program& p) {
        const auto& recorded = p.replays->system().lastRecorded();
        return recorded ? recorded->finalDigest : 0;
    }

    eng::net::ManualTime time_;
    std::optional<eng::net::LinkedSessions> sessions_;
    Program host_, joiner_;
};

TEST_F(RematchTest, BothPressRematchAndASecondMatchPlaysOnTheSameSession) {
    pairThroughTheLobbies();
    playToTheHostsWin(200);
    turns(2);
    for (Program* p : {&host_, &joiner_}) {
        EXPECT_TRUE(rematchPressable(*p)) << p->name;
        EXPECT_FALSE(shown(*p, p->resultScreen() + "RestartBtn")) << "REMATCH takes PLAY AGAIN's place";
        EXPECT_FALSE(shown(*p, p->resultScreen() + "WatchAgainBtn")) << "its replay would end the offer";
        EXPECT_TRUE(shown(*p, p->resultScreen() + "HomeBtn"));
    }
    press(host_, host_.resultScreen() + "RematchBtn");
    turn();
    EXPECT_EQ(words(host_), "waiting for Bo") << "the press answers at once";
    EXPECT_FALSE(rematchPressable(host_));
    turns(3);
    EXPECT_EQ(words(joiner_), "Ana wants a rematch");
    EXPECT_TRUE(host_.ended() && joiner_.ended()) << "neither starts a match alone";
    press(joiner_, joiner_.resultScreen() + "RematchBtn");
    untilPlaying();
    EXPECT_EQ(host_.match().peer().name, "Bo") << "the same session";
    playToTheHostsWin(300);
    EXPECT_NE(recordedDigest(host_), 0u);
    EXPECT_EQ(recordedDigest(host_), recordedDigest(joiner_));
    EXPECT_EQ(host_.replays->system().lastRecorded()->commands,
              joiner_.replays->system().lastRecorded()->commands);
    turns(2);
    struct Case {
        Program* program;
        const char* ownKey;
        std::string headToHeadKey;
        const char* ratio;
    };
    const Case cases[] = {{&host_, "win", "BoselfWon", "2 : 0"}, {&joiner_, "lose", "AnaselfLost", "0 : 2"}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.program->runtime().prefs().getInt(c.ownKey, 0), 2) << c.ownKey;
        EXPECT_EQ(c.program->runtime().prefs().getInt(c.headToHeadKey, 0), 2) << c.headToHeadKey;
        EXPECT_EQ(text(*c.program, c.program->resultScreen() + "records/ratio"), c.ratio);
    }
}

// The one who waits (or would press) sees the leaver's words; REMATCH can no longer be pressed,
// and HOME still leads home.
TEST_F(RematchTest, APeerThatGoesHomeTakesTheRematchAwayAndHomeStillWorks) {
    struct Case {
        bool hostGoesHome;
        bool stayerPressedFirst;
        const char* words;
    };
    const Case cases[] = {
        {false, true, "connection lost"}, {true, true, "host gone"}, {true, false, "host gone"}};
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        pairThroughTheLobbies();
        playToTheHostsWin(120);
        turns(2);
        Program& leaver = c.hostGoesHome ? host_ : joiner_;
        Program& stayer = c.hostGoesHome ? joiner_ : host_;
        if (c.stayerPressedFirst) {
            press(stayer, stayer.resultScreen() + "RematchBtn");
            turns(3);
            EXPECT_EQ(words(leaver), stayer.name + " wants a rematch");
        }
        pressHome(leaver);
        turn();
        EXPECT_EQ(words(stayer), c.words);
        EXPECT_FALSE(rematchPressable(stayer));
        EXPECT_TRUE(shown(stayer, stayer.resultScreen() + "RematchBtn")) << "greyed in its place";
        press(stayer, stayer.resultScreen() + "RematchBtn");
        turns(3);
        EXPECT_FALSE(stayer.lobby->match());
        pressHome(stayer);
        for (Program* p : {&leaver, &stayer}) closeAdvertisement(*p);
        EXPECT_FALSE(shown(stayer, stayer.resultScreen() + "RematchBtn"));
    }
}

// Nothing from the peer is trusted: its REMATCH in the middle of a match, twice, changes nothing,
// neither the match nor the next result screen.
TEST_F(RematchTest, ARematchMessageInMidMatchChangesNothing) {
    pairThroughTheLobbies();
    turns(100);
    for (int i = 0; i < 2; ++i) (void)sessions_->joiner().sendReliable(NetMatch::kRematch, {});
    turns(3);
    EXPECT_TRUE(host_.playing());
    playToTheHostsWin(200);
    EXPECT_EQ(recordedDigest(host_), recordedDigest(joiner_));
    turns(3);
    EXPECT_FALSE(host_.match().peerWantsRematch());
    EXPECT_EQ(words(host_), "");
    press(host_, host_.resultScreen() + "RematchBtn");
    turns(60);
    EXPECT_TRUE(host_.ended()) << "the host alone starts nothing";
    press(joiner_, joiner_.resultScreen() + "RematchBtn");
    untilPlaying();
}

// Leaving from the pause screen is a loss, not a result to meet again over: the session closes at
// once and the one who stayed wins by forfeit; neither is offered REMATCH.
TEST_F(RematchTest, APlayerWhoLeavesFromThePauseScreenIsOfferedNoRematch) {
    pairThroughTheLobbies();
    turns(100);
    press(joiner_, "PlayCanvas/pauseBtn");
    turns(40);
    press(joiner_, "PauseCanvas/panel/HomeBtn");
    turns(3);
    press(joiner_, "PauseCanvas/panel/leaveConfirm/LeaveBtn");
    turns(3);
    EXPECT_FALSE(joiner_.lobby->match()) << "the session closed";
    for (int i = 0; i < 10 && host_.lobby->match(); ++i) turn();
    EXPECT_FALSE(host_.lobby->match()) << "the host is told at once";
    EXPECT_EQ(host_.runtime().prefs().getInt("BoselfWon", 0), 1) << "a forfeit win";
    for (Program* p : {&host_, &joiner_}) {
        EXPECT_TRUE(shown(*p, p->resultScreen() + "RestartBtn")) << p->name;
        EXPECT_FALSE(shown(*p, p->resultScreen() + "RematchBtn")) << p->name;
    }
}
