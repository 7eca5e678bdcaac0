// Sessions over ENet on the loopback address through the seeded proxy: pairing and its refusals,
// the input stream at several latencies and with loss, the peer lost, back and restarted.
#include "engine/net/EnetSession.h"
#include "tests/net/EnetLink.h"

using namespace eng::net;

namespace {

class EnetSessionTest : public EnetLink {};

// One row of the latency table; the name also becomes the end of the test's name.
struct LatencyCase {
    const char* name;
    proxy::Impairment each;
};

// EnetLink is already a gtest Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class EnetLatencyTest : public EnetLink, public ::testing::WithParamInterface<LatencyCase> {};

// At 16 ms a frame this is about 3.8 seconds of play.
constexpr long long kFramesSent = 240;

// Both sides send a frame of inputs every frame, a tap every 7th, for a few seconds of play.
TEST_P(EnetLatencyTest, EveryInputArrivesOnceInOrderWithoutStalls) {
    startHost();
    // Set after startHost, which creates the proxy, and before the joiner starts, so pairing has
    // to get through the same delay and loss.
    proxy_->toTarget = GetParam().each;
    proxy_->toCaller = GetParam().each;
    startJoiner();
    ASSERT_TRUE(runUntil([&] { return paired(); }, 400));

    // When each frame was sent, by frame number. Both sides send a frame in the same call, but
    // only the arrivals at the host are checked against it.
    std::map<long long, std::chrono::steady_clock::time_point> sentAt;
    long long next = 1;
    long long late = 0;
    long long expected = 1;
    // The longest trip to expect without loss. For the garbled case it is 20 + 10 = 30 ms, so a
    // frame there is late after 130 ms.
    const auto oneWay = std::chrono::milliseconds(GetParam().each.delayMs + GetParam().each.jitterMs);
    const auto sendFrame = [&] {
        // Sending stops after frame 240 while the frames go on, which gives the last inputs time
        // to arrive.
        if (next > kFramesSent) return;
        const std::uint8_t tap[] = {static_cast<std::uint8_t>(next % 5)};
        const std::span<const std::uint8_t> events =
            next % 7 == 0 ? std::span(tap) : std::span<const std::uint8_t>();
        ASSERT_TRUE(joiner_->sendInputs(next, events));
        ASSERT_TRUE(host_->sendInputs(next, events));
        sentAt[next++] = std::chrono::steady_clock::now();
    };
    const auto checkArrivals = [&] {
        // Takes events off the front so that each is checked once; continue still runs the erase,
        // so events of other kinds are dropped as well.
        for (; !hostEvents_.empty(); hostEvents_.erase(hostEvents_.begin())) {
            const Event& e = hostEvents_.front();
            if (e.kind != EventKind::InputsArrived) continue;
            for (const auto& f : e.inputs) {
                // One comparison covers loss, repeats and order: a gap, a duplicate or a swap
                // would each give a number other than the next one.
                ASSERT_EQ(f.frame, expected++);
                EXPECT_EQ(f.events.size(), f.frame % 7 == 0 ? 1u : 0u);
                // A lost packet is made good by the next one, a frame later: well inside 100 ms.
                if (std::chrono::steady_clock::now() - sentAt[f.frame] >
                    oneWay + std::chrono::milliseconds(100))
                    ++late;
            }
        }
    };
    // The 200 frames beyond those sent leave at least 3.2 seconds for stragglers.
    runUntil([&] { return expected > kFramesSent; }, static_cast<int>(kFramesSent) + 200,
             [&] {
                 sendFrame();
                 checkArrivals();
             });
    // The step given to runUntil comes before the polls, so events from the last frame are still
    // unread if the limit was reached.
    checkArrivals();
    EXPECT_EQ(expected, kFramesSent + 1);
    // 240 / 40 allows six late frames.
    EXPECT_LE(late, kFramesSent / 40) << "frames that came late";
    EXPECT_GT(host_->quality().samples, 0);
    // The round trip crosses the delay twice, with a fifth taken off as tolerance: a delay of 150
    // ms must measure at least 240 ms.
    EXPECT_GE(host_->quality().roundTripMs, 2.0 * GetParam().each.delayMs * 0.8);
}

// Impairments that are not named keep their defaults. The case names become part of the test
// names, so they must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Latencies, EnetLatencyTest,
                         ::testing::Values(LatencyCase{"none", {}}, LatencyCase{"ms50", {.delayMs = 50}},
                                           LatencyCase{"ms150", {.delayMs = 150}},
                                           LatencyCase{"ms150loss5", {.delayMs = 150, .loss = 0.05}},
                                           LatencyCase{"garbled",
                                                       {.delayMs = 20,
                                                        .jitterMs = 10,
                                                        .loss = 0.02,
                                                        .duplicate = 0.05,
                                                        .reorder = 0.05,
                                                        .garbage = 0.05}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnetSessionTest, PairingGivesEachSideTheOthersHelloOrTheReasonItFailed) {
    struct Case {
        const char* name;
        std::string joinCode;
        std::string joinBuild;
        const char* refusal;  // nullptr: pairs
    };
    const Case cases[] = {
        {"right code", "424242", "build", nullptr},
        {"wrong code", "424243", "build", kWrongCode},
        {"other build", "424242", "build-2", kDifferentVersion},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The lists outlive a case, and first would otherwise find the events of the one before.
        joinerEvents_.clear();
        hostEvents_.clear();
        startHost();
        startJoiner(c.joinCode, {c.joinBuild, "Joiner", 2});
        // A refusal shows on the joiner's side only, so waiting for paired alone would run to the
        // limit in the failing cases.
        const auto settled = [&] { return paired() || joiner_->state() == SessionState::Refused; };
        ASSERT_TRUE(runUntil(settled, 300));
        if (!c.refusal) {
            ASSERT_TRUE(first(hostEvents_, EventKind::Paired));
            EXPECT_EQ(first(hostEvents_, EventKind::Paired)->peer.name, "Joiner");
            EXPECT_EQ(first(joinerEvents_, EventKind::Paired)->peer.avatar, 1);
            continue;
        }
        const Event* refused = first(joinerEvents_, EventKind::Refused);
        ASSERT_TRUE(refused);
        EXPECT_EQ(refused->reason, c.refusal);
        // A refused joiner does not use up the host, which goes on waiting for another.
        EXPECT_EQ(host_->state(), SessionState::Pairing);
    }
}

TEST_F(EnetSessionTest, APeerCutOffIsLostThenBackAndItsInputsGoOn) {
    startHost();
    startJoiner();
    ASSERT_TRUE(runUntil([&] { return paired(); }, 300));
    long long next = 1;
    const auto send = [&] { ASSERT_TRUE(joiner_->sendInputs(next++, {})); };
    // The condition never holds, so this simply plays ten frames with inputs before the cut.
    runUntil([] { return false; }, 10, send);
    proxy_->toTarget.blocked = proxy_->toCaller.blocked = true;
    // Inputs go on being sent during the cut, and sendInputs must accept them even then. Loss is
    // due after 1500 ms, about 94 of the 200 frames.
    ASSERT_TRUE(runUntil(
        [&] { return first(hostEvents_, EventKind::PeerLost) && first(joinerEvents_, EventKind::PeerLost); },
        200, send));
    EXPECT_TRUE(first(hostEvents_, EventKind::PeerSilent));
    proxy_->toTarget.blocked = proxy_->toCaller.blocked = false;
    ASSERT_TRUE(runUntil([&] { return paired(); }, 300, send));
    const Event* back = first(hostEvents_, EventKind::PeerBack);
    ASSERT_TRUE(back);
    // The same session object came back, unlike in the next test, where a new one takes its place.
    EXPECT_FALSE(back->peerRestarted);
    EXPECT_EQ(back->peer.name, "Joiner");
    // next is the number not yet sent, so the last one sent is one less. Nothing more is sent
    // below, which keeps the target fixed.
    const long long sent = next - 1;
    long long arrived = 0;
    ASSERT_TRUE(runUntil(
        [&] {
            // Reads the whole list each time, so arrived ends up as the last frame of the newest
            // arrival. Reaching sent means the stream also got past the frames sent during the
            // cut.
            for (const auto& e : hostEvents_)
                if (e.kind == EventKind::InputsArrived) arrived = e.lastFrame;
            return arrived == sent;
        },
        200));
}

TEST_F(EnetSessionTest, ARestartedJoinerIsBackAsRestartedAndAPeerGoneForGoodIsGone) {
    startHost();
    startJoiner();
    ASSERT_TRUE(runUntil([&] { return paired(); }, 300));
    joiner_.reset();  // killed: no goodbye
    // A new session with the same code through the same proxy: the host has to tell it from the
    // old one coming back.
    startJoiner();
    ASSERT_TRUE(runUntil([&] { return first(hostEvents_, EventKind::PeerBack) != nullptr; }, 300));
    EXPECT_TRUE(first(hostEvents_, EventKind::PeerBack)->peerRestarted);
    joiner_.reset();
    // Being lost and then the rejoin window take 1500 + 6000 ms, about 469 frames, so 600 leaves
    // some room.
    ASSERT_TRUE(runUntil([&] { return host_->state() == SessionState::Gone; }, 600));
    EXPECT_EQ(first(hostEvents_, EventKind::PeerGone)->reason, kConnectionLost);
}

// Two devices with the code must not take the seat from each other by turns.
TEST_F(EnetSessionTest, ASecondJoinerWithTheCodeWaitsWhileTheFirstPlaysAndHearsHostBusy) {
    startHost();
    startJoiner();
    ASSERT_TRUE(runUntil([&] { return paired(); }, 300));
    // Only the second joiner gets the short timeout, so its refusal falls within the 200 frames
    // below, which last at least 3.2 seconds.
    NetOptions impatient = options_;
    impatient.timing.pairingTimeoutMs = 1500;
    // Kept out of joiner_, which would replace the first joiner. frame does not know this session,
    // so the step below has to poll it.
    auto second =
        joinSession("127.0.0.1", proxy_->port(), "424242", {"build", "Second", 3}, time_, impatient);
    ASSERT_TRUE(second);
    std::vector<Event> secondEvents;
    long long next = 1;
    ASSERT_TRUE(runUntil([&] { return second.value()->state() != SessionState::Pairing; }, 200,
                         [&] {
                             ASSERT_TRUE(joiner_->sendInputs(next++, {}));
                             for (auto& e : second.value()->poll()) secondEvents.push_back(std::move(e));
                         }));
    EXPECT_EQ(second.value()->state(), SessionState::Refused);
    ASSERT_FALSE(secondEvents.empty());
    EXPECT_EQ(secondEvents.back().reason, kHostBusy);
    EXPECT_TRUE(paired());
    // A PeerBack at the host would mean that the second joiner had been taken for the first and
    // given its seat.
    EXPECT_FALSE(first(hostEvents_, EventKind::PeerBack));
}

TEST_F(EnetSessionTest, AJoinerWhoseHostClosesHearsHostGone) {
    startHost();
    startJoiner();
    ASSERT_TRUE(runUntil([&] { return paired(); }, 300));
    // The host object stays and is still polled, unlike after a reset. The reason tells this close
    // from a connection that merely went quiet, which ends in kConnectionLost.
    host_->close();
    ASSERT_TRUE(runUntil([&] { return joiner_->state() == SessionState::Gone; }, 100));
    EXPECT_EQ(first(joinerEvents_, EventKind::PeerGone)->reason, kHostGone);
}

}  // namespace
