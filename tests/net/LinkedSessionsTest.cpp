// The in-process sessions: pairing and its refusals, the input stream under delay and loss, the
// peer lost and back.
#include <map>

#include "engine/net/LinkedSessions.h"
#include "tests/net/LinkedPair.h"

using namespace eng::net;

namespace {

class LinkedSessionsTest : public LinkedPair {};

LinkedOptions withCodes(const char* host, const char* join) {
    LinkedOptions options;
    options.hostCode = host;
    options.joinCode = join;
    return options;
}

LinkedOptions withHellos(Hello host, Hello join) {
    LinkedOptions options;
    options.hostHello = std::move(host);
    options.joinHello = std::move(join);
    return options;
}

LinkedOptions withConditions(LinkConditions each, std::uint64_t seed) {
    LinkedOptions options;
    options.toHost = each;
    options.toJoiner = each;
    options.seed = seed;
    return options;
}

TEST_F(LinkedSessionsTest, TheRightCodePairsAndEachSideHasTheOthersHello) {
    pair(withHellos({"build-7", "Ana", 3}, {"build-7", "Bo", 5}));
    const Event* onHost = first(hostEvents_, EventKind::Paired);
    const Event* onJoiner = first(joinerEvents_, EventKind::Paired);
    ASSERT_TRUE(onHost && onJoiner);
    EXPECT_EQ(onHost->peer.name, "Bo");
    EXPECT_EQ(onHost->peer.avatar, 5);
    EXPECT_EQ(onJoiner->peer.name, "Ana");
    EXPECT_EQ(onJoiner->peer.avatar, 3);
}

TEST_F(LinkedSessionsTest, PairingIsRefusedWithTheWordsTheGameShows) {
    struct Case {
        const char* name;
        LinkedOptions options;
        const char* reason;
    };
    const Case cases[] = {
        {"wrong code", withCodes("111111", "222222"), kWrongCode},
        {"other build", withHellos({"build-1", "A", 0}, {"build-2", "B", 0}), kDifferentVersion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        joinerEvents_.clear();
        link(c.options);
        frames(20);
        EXPECT_EQ(joiner().state(), SessionState::Refused);
        const Event* refused = first(joinerEvents_, EventKind::Refused);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->reason, c.reason);
        EXPECT_EQ(host().state(), SessionState::Pairing);
    }
}

// Ten seconds of the joiner's inputs, a tap every 7th frame: each frame reaches the host once, in
// order, within the link's delay and a frame or two; a lost packet costs no more than the next one.
TEST_F(LinkedSessionsTest, EveryInputArrivesOnceInOrderWithoutStalls) {
    struct Case {
        const char* name;
        LinkConditions each;
        int inputsEveryMs;
        long long mostLate;       // frames later than delay, jitter, cadence and two frames
        double packetsPerSecond;  // inputs, and the pings: the host's (sending none) asks 5 a second
    };
    const Case cases[] = {
        {"no delay", {0, 0, 0}, 0, 0, 69},
        {"50 ms", {50, 0, 0}, 0, 0, 69},
        {"150 ms with jitter and 5 % loss", {150, 20, 0.05}, 0, 6, 69},
        {"every other frame", {50, 10, 0.05}, 30, 6, 38},
    };
    constexpr long long kFrames = 600;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LinkedOptions options = withConditions(c.each, 7);
        options.timing.inputsEveryMs = c.inputsEveryMs;
        pair(options);
        std::map<long long, std::int64_t> sentAt;
        long long expected = 1;
        long long late = 0;
        const Counters before = joiner().counters();
        const std::int64_t began = time_.nowMs();
        const auto bound = c.each.delayMs + c.each.jitterMs + c.inputsEveryMs + 2 * kFrameMs;
        for (long long frame = 1; expected <= kFrames && frame < 2 * kFrames; ++frame) {
            const std::uint8_t tap[] = {static_cast<std::uint8_t>(frame % 5)};
            if (frame <= kFrames) {
                ASSERT_TRUE(joiner().sendInputs(
                    frame, frame % 7 == 0 ? std::span(tap) : std::span<const std::uint8_t>()));
                sentAt[frame] = time_.nowMs();
            }
            joiner().poll();
            for (const auto& e : host().poll()) {
                if (e.kind != EventKind::InputsArrived) continue;
                ASSERT_EQ(e.firstFrame, expected);
                for (const auto& f : e.inputs) {
                    ASSERT_EQ(f.frame, expected++);
                    EXPECT_EQ(f.events.size(), f.frame % 7 == 0 ? 1u : 0u);
                    if (time_.nowMs() - sentAt[f.frame] > bound) ++late;
                }
                EXPECT_EQ(e.lastFrame, expected - 1);
            }
            time_.advance(kFrameMs);
        }
        EXPECT_EQ(expected, kFrames + 1);
        EXPECT_LE(late, c.mostLate);
        const double seconds = (time_.nowMs() - began) / 1000.0;
        EXPECT_NEAR((joiner().counters().packetsSent - before.packetsSent) / seconds, c.packetsPerSecond, 4);
        EXPECT_NEAR(host().quality().roundTripMs, 2 * c.each.delayMs + c.each.jitterMs, 40);
    }
}

// A program polls its session several times a frame, and one that waits for its peer gives its
// frames in bursts, so everything it sent is often acknowledged when the peer's next packet comes.
// While its inputs flow, its acknowledgement rides on its next input packet: no packet of its own
// for every packet heard.
TEST_F(LinkedSessionsTest, WhileBothSendInputsNoPacketGoesOnlyToAcknowledge) {
    LinkedOptions options = withConditions({0, 0, 0}, 7);
    options.timing.inputsEveryMs = 30;
    pair(options);
    constexpr long long kFrames = 600;
    constexpr int kPollsPerFrame = 4, kBurst = 4;
    const Counters hostBefore = host().counters(), joinerBefore = joiner().counters();
    const std::int64_t began = time_.nowMs();
    for (long long frame = 1; frame <= kFrames; ++frame) {
        ASSERT_TRUE(joiner().sendInputs(frame, {}));
        for (long long burst = frame - kBurst + 1; frame % kBurst == 0 && burst <= frame; ++burst)
            ASSERT_TRUE(host().sendInputs(burst, {}));
        for (int i = 0; i < kPollsPerFrame; ++i) {
            joiner().poll();
            host().poll();
            time_.advance(kFrameMs / kPollsPerFrame);
        }
    }
    const double seconds = (time_.nowMs() - began) / 1000.0;
    // The host: a packet a burst and its repeat while unacknowledged (31 a second), a ping or two;
    // with a packet to acknowledge each of the joiner's, some 50. The joiner: 33 at the pace.
    EXPECT_LT((host().counters().packetsSent - hostBefore.packetsSent) / seconds, 40);
    EXPECT_LT((joiner().counters().packetsSent - joinerBefore.packetsSent) / seconds, 36);
}

TEST_F(LinkedSessionsTest, APeerCutOffIsLostThenBackWithinTheWindow) {
    pair();
    sessions().cut();
    frames(6000 / kFrameMs);
    EXPECT_TRUE(saw(hostEvents_, EventKind::PeerSilent));
    EXPECT_TRUE(saw(hostEvents_, EventKind::PeerLost));
    EXPECT_TRUE(saw(joinerEvents_, EventKind::PeerLost));
    sessions().mend();
    frames(200);
    EXPECT_EQ(host().state(), SessionState::Paired);
    EXPECT_EQ(joiner().state(), SessionState::Paired);
    const Event* back = first(hostEvents_, EventKind::PeerBack);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->peerRestarted);
}

// The window runs from the peer's last packet: the game's 15 s without the peer.
TEST_F(LinkedSessionsTest, APeerGoneForTheWholeWindowIsGone) {
    pair();
    sessions().cut();
    frames(14500 / kFrameMs);
    EXPECT_EQ(host().state(), SessionState::Lost);
    EXPECT_EQ(joiner().state(), SessionState::Lost);
    frames(1000 / kFrameMs);
    EXPECT_EQ(host().state(), SessionState::Gone);
    EXPECT_EQ(joiner().state(), SessionState::Gone);
    for (const auto* events : {&hostEvents_, &joinerEvents_}) {
        const Event* gone = first(*events, EventKind::PeerGone);
        ASSERT_TRUE(gone);
        EXPECT_EQ(gone->reason, kConnectionLost);
    }
}

TEST_F(LinkedSessionsTest, AJoinerGetsARestartedHostBackAsRestarted) {
    pair();
    sessions().restartHost("123456");
    frames(7000 / kFrameMs);
    EXPECT_EQ(joiner().state(), SessionState::Paired);
    EXPECT_EQ(host().state(), SessionState::Paired);
    const Event* back = first(joinerEvents_, EventKind::PeerBack);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->peerRestarted);
    EXPECT_EQ(back->peer.name, "Host");
}

TEST_F(LinkedSessionsTest, ARestartedJoinerIsBackAsRestarted) {
    pair();
    sessions().restartJoiner("123456");
    frames(60);
    const Event* back = first(hostEvents_, EventKind::PeerBack);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->peerRestarted);
    EXPECT_TRUE(saw(joinerEvents_, EventKind::Paired));
}

}  // namespace
