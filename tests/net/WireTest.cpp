// The wire format: every body comes back as it went, and bytes that are not one of ours are
// refused with a reason, whatever they claim.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/net/InputStream.h"
#include "engine/net/Pairing.h"
#include "engine/net/Wire.h"

using namespace eng::net;
using eng::Result;

namespace {

// Takes the first part by value, so the caller's bytes stay as they were and a braced list can be
// passed directly.
Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Thirty frames from 70000 on, of which those at places 3, 12 and 21 hold three bytes and the rest
// are empty, so both kinds of frame go through the coding. The two large numbers need varints of
// three bytes each.
InputBatch sampleBatch() {
    InputBatch batch;
    batch.acked = 1234567;
    batch.firstFrame = 70000;
    for (long long f = 0; f < 30; ++f)
        batch.frames.push_back(
            {batch.firstFrame + f, f % 9 == 3 ? Bytes{1, 2, static_cast<std::uint8_t>(f)} : Bytes{}});
    return batch;
}

TEST(WireTest, EveryBodyRoundTrips) {
    struct Case {
        const char* name;
        std::function<bool()> roundTrips;
    };
    const Case cases[] = {
        {"join request",
         [] {
             JoinRequest r;
             // A nonzero fill, so that a key left at its default by the decoder would not compare
             // equal.
             r.joinerKey.fill(7);
             return decodeJoinRequest(encodeBody(r)).value().joinerKey == r.joinerKey;
         }},
        {"challenge",
         [] {
             // The cost has to lie within the accepted range, because the decoder refuses a
             // challenge outside it.
             Challenge c{drawSalt(), {3, 1 << 20}, {}};
             c.hostKey.fill(9);
             const Challenge back = decodeChallenge(encodeBody(c)).value();
             return back.salt == c.salt && back.cost.opsLimit == 3 && back.cost.memLimit == (1u << 20) &&
                    back.hostKey == c.hostKey;
         }},
        {"refusal",
         [] {
             return decodeRefusal(encodeBody(Refusal{RefusalReason::DifferentVersion})).value().reason ==
                    RefusalReason::DifferentVersion;
         }},
        {"greeting",
         [] {
             // The name holds a letter of two bytes in UTF-8, and 513 does not fit in one byte:
             // cut to eight bits it would come back as 1. Key{} engages the optional, which the
             // fill on the next line relies on.
             Greeting g{{"fp-01", "Zoë the Bull", 513}, Key{}, true};
             g.resumeToken->fill(3);
             const Greeting back = decodeGreeting(encodeBody(g)).value();
             return back.hello.fingerprint == "fp-01" && back.hello.name == "Zoë the Bull" &&
                    back.hello.avatar == 513 && back.resumeToken == g.resumeToken && back.resumed;
         }},
        {"inputs",
         [] {
             const InputBatch batch = sampleBatch();
             const InputBatch back = decodeInputBatch(encodeBody(batch)).value();
             if (back.acked != batch.acked || back.firstFrame != batch.firstFrame ||
                 back.frames.size() != batch.frames.size())
                 return false;
             for (std::size_t i = 0; i < batch.frames.size(); ++i)
                 if (back.frames[i].frame != batch.frames[i].frame ||
                     back.frames[i].events != batch.frames[i].events)
                     return false;
             return true;
         }},
        {"ping",
         [] {
             // The stamp has its top bit set, so a decoder that treated it as signed or dropped
             // the high byte would show.
             const Ping back = decodePing(encodeBody(Ping{PingKind::Reply, 0xfedcba98u, 99})).value();
             return back.kind == PingKind::Reply && back.stampMs == 0xfedcba98u && back.acked == 99;
         }},
        {"message",
         [] {
             const MessageBody back = decodeMessage(encodeBody(MessageBody{200, Bytes(3000, 0xab)})).value();
             return back.kind == 200 && back.bytes == Bytes(3000, 0xab);
         }},
        {"header",
         [] {
             // The bytes of the session number all differ, so a swapped byte order cannot go
             // unnoticed.
             const Header h{kWireVersion, PacketType::Message, 0x0123456789abcdefULL, 0xfffffffeu};
             // A message is a sealed type and needs room for a tag to be accepted. Here the tag is
             // all that follows the header, and decoding leaves it in the body.
             const Bytes packet = concat(encodeHeader(h), Bytes(kTagBytes, 0));
             const Packet back = decodePacket(packet).value();
             return back.header.session == h.session && back.header.sequence == h.sequence &&
                    back.header.type == h.type && back.body.size() == kTagBytes;
         }},
    };
    for (const auto& c : cases) EXPECT_TRUE(c.roundTrips()) << c.name;
}

// An empty frame costs nothing but its place: a second of quiet frames stays a few bytes.
TEST(WireTest, QuietFramesTakeNoRoom) {
    InputBatch batch;
    batch.acked = 100;
    batch.firstFrame = 101;
    for (long long f = 0; f < 60; ++f) batch.frames.push_back({101 + f, {}});
    // Acknowledged frame 100, first frame 101, count 60 and no filled frames: each is below 128
    // and fits in one varint byte, four in all.
    EXPECT_LE(encodeBody(batch).size(), 4u);
}

TEST(WireTest, BytesThatAreNotOursAreRefused) {
    const Bytes inputs = encodeBody(sampleBatch());
    // Without a resume token the encoding ends in its flags byte, which the rows below overwrite
    // through back().
    const Bytes greeting = encodeBody(Greeting{{"fp", "Ann", 1}, std::nullopt, false});
    struct Case {
        const char* name;
        std::function<Result<int>()> decode;
    };
    // Brings the decoders' different result types down to one, so that a single table can hold
    // them. The decoded value is dropped, the error text kept for the check at the end.
    const auto as = [](auto result) {
        return result ? Result<int>(0) : Result<int>(eng::Failure{result.error()});
    };
    // Encodes the strings just as given, so the refusal has to come from the decoder. Among them,
    // \xc3 opens a two-byte character that never ends, and \xc0\xaf is a slash spelled in two
    // bytes instead of one.
    const auto greetingWith = [&](std::string fingerprint, std::string name) {
        return as(decodeGreeting(
            encodeBody(Greeting{{std::move(fingerprint), std::move(name), 0}, std::nullopt, false})));
    };
    // The handwritten input batches read in this order: acknowledged frame, first frame, number of
    // frames, number of filled frames, then for a filled frame its place, the length of its events
    // and the events.
    const Case cases[] = {
        {"header cut short", [&] { return as(decodePacket(Bytes(Header::kBytes - 1, 1))); }},
        {"unknown type",
         [&] {
             // The version is right and twelve bytes stand in for the session and sequence number,
             // so only the type 0 can be at fault.
             return as(decodePacket(concat({kWireVersion, 0}, Bytes(12, 0))));
         }},
        {"sealed type without a tag",
         [&] {
             // One byte less than the header row above that is accepted with exactly a tag behind
             // it.
             return as(decodePacket(
                 concat(encodeHeader({kWireVersion, PacketType::Inputs, 1, 1}), Bytes(kTagBytes - 1, 0))));
         }},
        {"longer than any packet", [&] { return as(decodePacket(Bytes(kLongestPacket + 1, 1))); }},
        {"inputs cut short", [&] { return as(decodeInputBatch(Bytes(inputs.begin(), inputs.end() - 1))); }},
        {"inputs with bytes after", [&] { return as(decodeInputBatch(concat(inputs, {0}))); }},
        {"overlong varint",
         [&] {
             // 0x80 0x00 spells zero in two bytes where one would do. Refusing it leaves a number
             // only one spelling.
             return as(decodeInputBatch(Bytes{0x80, 0x00, 1, 0, 0}));
         }},
        {"varint past 63 bits", [&] { return as(decodeInputBatch(Bytes(10, 0xff))); }},
        {"more frames than a batch holds",
         [&] {
             // The count 0xf1 0x01 is 113 + 128 = 241 frames.
             return as(decodeInputBatch(Bytes{0, 1, 0xf1, 0x01, 0}));
         }},
        {"more filled frames than frames",
         [&] {
             // Two frames, of which three are said to be filled.
             return as(decodeInputBatch(Bytes{0, 1, 2, 3}));
         }},
        {"filled frames out of order",
         [&] {
             return as(decodeInputBatch(Bytes{0, 1, 3, 2, 1, 9, 1, 1, 9}));
         }},
        {"a filled frame with no events",
         [&] {
             // An empty frame is told by leaving it out of the filled ones, so a listed frame of
             // length 0 is refused.
             return as(decodeInputBatch(Bytes{0, 1, 3, 1, 1, 0}));
         }},
        {"a frame with too many events",
         [&] {
             // All 65 bytes are there, so the refusal is for the number of events and not for a
             // body cut short.
             return as(decodeInputBatch(concat({0, 1, 3, 1, 1, 65}, Bytes(65, 1))));
         }},
        {"a frame far past any match",
         [&] {
             // Seven varint bytes with all 49 value bits set give 2^49 - 1. That is a well-formed
             // number, so it is the limit on frames that must refuse it.
             return as(decodeInputBatch(Bytes{0, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f, 0, 0}));
         }},
        {"greeting with bytes after", [&] { return as(decodeGreeting(concat(greeting, {0}))); }},
        {"greeting with unknown flags",
         [&] {
             Bytes g = greeting;
             // The value 4 sets a flag bit the decoder does not know.
             g.back() = 4;
             return as(decodeGreeting(g));
         }},
        {"greeting claiming a token it lacks",
         [&] {
             Bytes g = greeting;
             // Flag 1 announces a token, but the body ends right here.
             g.back() = 1;
             return as(decodeGreeting(g));
         }},
        {"a name with a control character", [&] { return greetingWith("fp", "Ann\n"); }},
        {"a name that is not UTF-8", [&] { return greetingWith("fp", "Ann\xc3"); }},
        {"a name of an overlong encoding", [&] { return greetingWith("fp", "\xc0\xaf"); }},
        {"a fingerprint with a space", [&] { return greetingWith("f p", "Ann"); }},
        {"a name longer than a name may be",
         [&] { return greetingWith("fp", std::string(Hello::kLongestName + 1, 'a')); }},
        {"an unknown refusal", [&] { return as(decodeRefusal(Bytes{9})); }},
        {"a ping of no kind",
         [&] {
             // The stamp and the acknowledged frame are both present, so only the kind 3 is wrong.
             return as(decodePing(Bytes{3, 0, 0, 0, 0, 0}));
         }},
        {"a cost beyond a device's",
         [&] {
             // Only the operations go past their limit; the memory is the amount the round trip
             // above accepts. The host names this cost, so without a limit it could keep a
             // joiner's device busy at will.
             Challenge c{drawSalt(), {kMostOps + 1, 1 << 20}, {}};
             return as(decodeChallenge(encodeBody(c)));
         }},
        {"a cost below the least",
         [&] {
             // Too little memory would make the code cheap to guess from what was overheard.
             Challenge c{drawSalt(), {1, 1024}, {}};
             return as(decodeChallenge(encodeBody(c)));
         }},
        {"a message past the longest",
         [&] { return as(decodeMessage(Bytes(Session::kLongestMessage + 2, 1))); }},
    };
    for (const auto& c : cases) {
        const Result<int> decoded = c.decode();
        EXPECT_FALSE(decoded) << c.name;
        // error() is read only after a failure. An empty text fails too, since a refusal has to
        // come with its reason.
        EXPECT_FALSE(!decoded && decoded.error().empty()) << c.name;
    }
}

TEST(ReplayWindowTest, EachSequenceNumberIsTakenOnceAndOldOnesNever) {
    ReplayWindow window;
    // Asking and marking are separate steps, so a session can check the seal between them and a
    // forged packet need not use up a number.
    const auto take = [&](std::uint32_t s) {
        const bool fresh = window.isFresh(s);
        if (fresh) window.mark(s);
        return fresh;
    };
    struct Case {
        std::uint32_t sequence;
        bool fresh;
    };
    // The rows share one window, so their order matters. Once 2000 is taken, 977 is 1023 behind
    // and still fresh, while 976 is 1024 behind and too old. After 0xffffffff the same edge lies
    // between 0xfffffc00 and 0xfffffbff. Zero is never fresh.
    const Case cases[] = {
        {0, false},
        {1, true},
        {1, false},
        {3, true},
        {2, true},
        {2, false},
        {2000, true},
        {1000, true},
        {977, true},
        {977, false},
        {976, false},
        {1999, true},
        {0xffffffffu, true},
        {0xffffffffu, false},
        {0xfffffbffu, false},
        {0xfffffc00u, true},
    };
    for (const auto& c : cases) EXPECT_EQ(take(c.sequence), c.fresh) << c.sequence;
}

TEST(InputStreamTest, AReceiverKeepsNoMoreThanItsWindowWhateverABatchClaims) {
    InputReceiver receiver;
    InputBatch far;
    far.firstFrame = 2;
    // The frames run from kWindow - 100 to kWindow + 139, across the window's end, and do not
    // match the first frame the batch claims.
    for (long long f = 0; f < 240; ++f) far.frames.push_back({InputReceiver::kWindow - 100 + f, {1}});
    receiver.take(far);
    InputBatch missing;
    // Frame 1 closes the gap at the start, but frame 2 is still missing, so the run handed over
    // and the acknowledgement both stop at 1.
    missing.frames.push_back({1, {}});
    receiver.take(missing);
    const auto arrived = receiver.arrived();
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->firstFrame, 1);
    EXPECT_EQ(arrived->lastFrame, 1);
    EXPECT_EQ(receiver.acked(), 1);
}

TEST(InputStreamTest, ASenderRefusesFramesOutOfOrderOrTooLarge) {
    InputSender sender;
    // The stream starts at frame 1, so 2 cannot come first.
    EXPECT_FALSE(sender.push(2, {}));
    EXPECT_TRUE(sender.push(1, {}));
    EXPECT_FALSE(sender.push(1, {}));
    EXPECT_FALSE(sender.push(2, Bytes(FrameInput::kLongestEvents + 1, 1)));
    // The same frame at the largest size goes through: the refused push before it did not use up
    // the number.
    EXPECT_TRUE(sender.push(2, Bytes(FrameInput::kLongestEvents, 1)));
    sender.acknowledge(1);
    ASSERT_TRUE(sender.batch(0));
    // Acknowledging frame 1 removed it, and asking for a batch does not: repeated calls still give
    // frame 2.
    EXPECT_EQ(sender.batch(0)->firstFrame, 2);
    EXPECT_EQ(sender.batch(0)->frames.size(), 1u);
}

}  // namespace

TEST(RoundTripTest, AnEarlySlowTripDoesNotInflateTheEstimate) {
    struct Case {
        const char* name;
        std::vector<double> samples;
        // The round trip must match exactly, while the jitter has only an upper bound.
        double roundTrip, mostJitter;
    };
    // Sorted, the second row is 99, 100, 101, 190. The expected 101 is the upper of the middle
    // two, where the mean would be 122.5, so one slow trip hardly moves the estimate.
    const std::vector<Case> cases = {
        {"one trip", {100}, 100, 0},
        {"a slow first trip while pairing", {190, 100, 101, 99}, 101, 25},
        {"a steady link", {100, 100, 100, 100, 100, 100, 100, 100, 100, 100}, 100, 0},
        {"jitter of 10 ms", {95, 105, 100, 95, 105, 100, 95, 105, 100}, 100, 5},
    };
    for (const Case& c : cases) {
        // A new estimator for each row, as samples add up within one.
        eng::net::RoundTrip trip;
        for (double ms : c.samples) trip.sample(ms);
        EXPECT_DOUBLE_EQ(trip.quality().roundTripMs, c.roundTrip) << c.name;
        EXPECT_LE(trip.quality().jitterMs, c.mostJitter) << c.name;
        EXPECT_EQ(trip.quality().samples, static_cast<int>(c.samples.size())) << c.name;
    }
}
