/*
 * Checks the rules that let two peers run the same frames: how long a command is delayed, which
 * bytes count as commands, when a frame may run, and how diverging digests are found. The pair
 * tests carry each side's giveLocal bytes straight into the other's takeRemote, so no network is
 * needed, then read the outcome through ready and commandsOf. The last tests send a CatchUp, the
 * log of past commands with its counters, through encoded and decode, first intact and then with
 * single edits that must be refused.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "app/CatchUp.h"
#include "app/Lockstep.h"

namespace {

using Kind = NetCommand::Kind;

// The expected delays stay within 2 to 10 frames: negative times give 2, while huge or NaN ones
// give 10. With a round trip of 100 ms, the packet interval alone moves the delay from 5 (0 ms) to
// 6 (30 ms) and 7 (34 ms).
TEST(Lockstep, TheDelayFollowsTheRoundTripWithinItsBounds) {
    struct Case {
        double roundTripMs, jitterMs;
        int inputsEveryMs;
        int delay;
    };
    // A packet every other frame (30 ms) may leave an input a frame before it goes; every third
    // (34 ms), two.
    const Case cases[] = {
        {0, 0, 0, 2},        {10, 1, 0, 3},
        {100, 0, 0, 5},      {300, 20, 0, 10},
        {1000, 0, 0, 10},    {-5, -5, 0, 2},
        {1e300, 0, 0, 10},   {std::numeric_limits<double>::quiet_NaN(), 0, 0, 10},
        {0, 0, 30, 3},       {10, 1, 30, 4},
        {100, 0, 30, 6},     {100, 0, 34, 7},
        {250, 0, 30, 10},    {0, 0, -30, 2},
        {0, 0, 1 << 30, 10},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Lockstep::delayFor(c.roundTripMs, c.jitterMs, c.inputsEveryMs), c.delay)
            << c.roundTripMs << " ms, a packet every " << c.inputsEveryMs << " ms";
}

TEST(Lockstep, BytesDecodeOnlyAsTheCommandsTheyEncode) {
    struct Case {
        std::uint8_t byte;
        bool valid;
    };
    // The high hex digit selects the kind and the low one its value, so 0x13 is a Tap of 3. A Tap
    // takes 1 to 5, which is why 0x10 and 0x16 sit just outside.
    const Case cases[] = {{0x11, true}, {0x15, true},  {0x10, false}, {0x16, false}, {0x23, true},
                          {0x30, true}, {0x31, false}, {0x00, false}, {0xff, false}, {0x41, false}};
    for (const auto& c : cases) {
        const auto decoded = NetCommand::decode(c.byte);
        EXPECT_EQ(decoded.has_value(), c.valid) << int(c.byte);
        // Encoding again must give the same byte, so two different bytes cannot stand for one
        // command.
        if (decoded) {
            EXPECT_EQ(decoded->encoded(), c.byte);
        }
    }
}

// Host and joiner as the two ends of one link, the bytes passing by hand.
class LockstepPair : public ::testing::Test {
protected:
    // Both ends must use the same delay, or one input would land on different frames on the two
    // sides.
    static constexpr int kDelay = 3;
    Lockstep host_{false, kDelay};
    Lockstep joiner_{true, kDelay};
};

TEST_F(LockstepPair, ACommandTakesEffectDFramesLaterOnBothSides) {
    for (long long frame = 1; frame <= 6; ++frame) {
        std::vector<NetCommand> mine;
        if (frame == 2) mine.push_back({Kind::Tap, 4});
        std::vector<NetCommand> theirs;
        if (frame == 2) theirs.push_back({Kind::Tap, 1});
        EXPECT_EQ(joiner_.takeRemote(frame, host_.giveLocal(frame, mine)), "");
        EXPECT_EQ(host_.takeRemote(frame, joiner_.giveLocal(frame, theirs)), "");
    }
    // Both sides must list the host's command (false) before the joiner's (true), whichever
    // arrived first. Inputs given at frame 2 with a delay of 3 belong to frame 5.
    const std::vector<SidedCommand> expected{{false, {Kind::Tap, 4}}, {true, {Kind::Tap, 1}}};
    for (long long frame = 1; frame <= 9; ++frame) {
        EXPECT_TRUE(host_.ready(frame));
        EXPECT_EQ(host_.commandsOf(frame), frame == 2 + kDelay ? expected : std::vector<SidedCommand>{});
        EXPECT_EQ(joiner_.commandsOf(frame), host_.commandsOf(frame)) << "frame " << frame;
    }
    // Inputs were exchanged up to frame 6, and 6 + 3 = 9 is the last frame they cover.
    EXPECT_FALSE(host_.ready(10));
}

// An empty input still counts: frame 4 becomes ready only when both sides have given frame 1, even
// with no commands in it.
TEST_F(LockstepPair, AFrameWaitsForThePeersInputs) {
    EXPECT_TRUE(host_.ready(kDelay)) << "the first D frames have no commands";
    host_.giveLocal(1, {});
    EXPECT_FALSE(host_.ready(kDelay + 1));
    host_.takeRemote(1, std::vector<std::uint8_t>{});
    EXPECT_TRUE(host_.ready(kDelay + 1));
}

TEST_F(LockstepPair, BadInputIsDroppedAndCountedNeverTrusted) {
    struct Case {
        long long frame;
        std::vector<std::uint8_t> bytes;
        std::string refusal;
    };
    // The cases run in order on one host, since each depends on the frames already taken. After
    // frame 1 only frame 2 is acceptable, so a repeated 1 and an early 3 are both refused.
    const std::vector<Case> cases{
        {1, {0x13, 0xee, 0x00}, ""},  // one good tap, two bytes that are no command
        {1, {0x12}, "a frame already known"},
        {3, {0x12}, "a frame skipped"},
        {2, std::vector<std::uint8_t>(40, 0x11), ""},  // more than a frame may hold
    };
    for (const auto& c : cases) EXPECT_EQ(host_.takeRemote(c.frame, c.bytes), c.refusal) << c.frame;
    // Only accepted frames add to the count: two bad bytes from frame 1, and whatever frame 2 held
    // beyond kMostPerFrame. The refused 0x12 bytes are not counted, nor do they replace the Tap of
    // 3 from frame 1.
    EXPECT_EQ(host_.droppedBytes(), 2 + (40 - static_cast<long long>(Lockstep::kMostPerFrame)));
    EXPECT_EQ(host_.commandsOf(1 + kDelay), (std::vector<SidedCommand>{{true, {Kind::Tap, 3}}}));
    EXPECT_EQ(host_.commandsOf(2 + kDelay).size(), Lockstep::kMostPerFrame);
}

// A step is compared once both digests for it are known, whichever side's came first.
TEST_F(LockstepPair, DigestsThatDifferAreFoundAtTheirStep) {
    host_.noteLocalDigest(50, 7);
    host_.noteRemoteDigest(50, 7);
    EXPECT_FALSE(host_.outOfStepAt());
    host_.noteRemoteDigest(100, 9);
    EXPECT_FALSE(host_.outOfStepAt()) << "nothing to compare with yet";
    host_.noteLocalDigest(100, 8);
    EXPECT_EQ(host_.outOfStepAt(), 100);
}

}  // namespace

namespace {

// The values sit at the edge of what decode accepts: the joiner gave inputs through 498, and with
// a delay of 4 its last possible command is at frame 502. Frame 10 holds a command from each side,
// so the order within a frame is tested too.
CatchUp sampleCatchUp() {
    CatchUp c;
    c.seed = 0x1234567890abcdefULL;
    c.delay = 4;
    c.base = 3000;
    c.hostGiven = 500;
    c.joinerGiven = 498;
    c.ranThrough = 499;
    c.log[10] = {{false, {NetCommand::Kind::Tap, 2}}, {true, {NetCommand::Kind::Tap, 5}}};
    c.log[502] = {{true, {NetCommand::Kind::Tap, 1}}};
    return c;
}

}  // namespace

TEST(CatchUpTest, ALogReadsBackAsItWasSent) {
    const CatchUp sent = sampleCatchUp();
    const eng::Result<CatchUp> read = CatchUp::decode(sent.encoded());
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read.value().seed, sent.seed);
    EXPECT_EQ(read.value().delay, 4);
    EXPECT_EQ(read.value().base, 3000);
    EXPECT_EQ(read.value().hostGiven, 500);
    EXPECT_EQ(read.value().joinerGiven, 498);
    EXPECT_EQ(read.value().ranThrough, 499);
    EXPECT_EQ(read.value().log, sent.log);
}

TEST(CatchUpTest, ALogFromThePeerIsRefusedWithItsReason) {
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> edit;
        const char* says;
    };
    // The edits address bytes by offset. Commands start at byte 49 and take six bytes each: the
    // frame first, the side at 4 and the command at 5. Offset 49 + 12 is therefore the frame of
    // the third command, 502, which the edit pushes past the joiner's inputs. Dropping one byte
    // leaves a length that is not 49 plus a multiple of six.
    const std::vector<Case> cases = {
        {"cut short", [](auto& b) { b.resize(20); }, "a log of 20 bytes"},
        {"a half command", [](auto& b) { b.pop_back(); }, "which no log has"},
        {"a delay beyond the most", [](auto& b) { b[8] = 40; }, "a delay out of range"},
        {"another version", [](auto& b) { b[41] = 1; }, "a log of another version"},
        {"a side that is neither", [](auto& b) { b[49 + 4] = 7; }, "a byte that is no command"},
        {"a byte no command encodes", [](auto& b) { b[49 + 5] = 0xff; }, "a byte that is no command"},
        {"a command before the delay", [](auto& b) { b[49] = 1; }, "out of order or beyond"},
        {"a command beyond its side's inputs", [](auto& b) { b[49 + 12] = 0xff; }, "out of order or beyond"},
        {"frames run past the inputs", [](auto& b) { b[34] = 0x10; },
         "frames run without both sides' inputs"},
    };
    for (const Case& c : cases) {
        // Each case starts from fresh bytes, so a refusal comes from its own edit alone.
        std::vector<std::uint8_t> bytes = sampleCatchUp().encoded();
        c.edit(bytes);
        const eng::Result<CatchUp> read = CatchUp::decode(bytes);
        ASSERT_FALSE(read) << c.name;
        EXPECT_NE(read.error().find(c.says), std::string::npos) << c.name << ": " << read.error();
    }
}
