// What a stranger on the network can do to a pair of sessions, on the in-process link where the
// test sees and injects datagrams: nothing it sends is taken, everything is counted.
#include "engine/net/Endpoint.h"
#include "engine/net/Pairing.h"
#include "engine/net/Wire.h"
#include "tests/net/LinkedPair.h"

using namespace eng::net;
using eng::Result;

namespace {

// Adds input traffic to the linked pair. Its two helpers go together: one sends frames from the
// joiner and lets them travel, the other picks the resulting datagrams out of the link's record so
// that a test can alter or repeat them.
class PairingTest : public LinkedPair {
protected:
    // The input batches the joiner sent, in order.
    std::vector<Bytes> inputsToHost() {
        std::vector<Bytes> batches;
        for (const Bytes& datagram : sessions().sentTo(true)) {
            // Decoding needs no key, since the header travels in clear; the whole sealed datagram
            // is kept, ready to be injected again.
            Result<Packet> packet = decodePacket(datagram);
            if (packet && packet.value().header.type == PacketType::Inputs) batches.push_back(datagram);
        }
        // Callers take front() and back(), which need at least one element. An ASSERT cannot stand
        // here, as it returns void.
        EXPECT_FALSE(batches.empty());
        return batches;
    }

    void sendSomeInputs(long long count) {
        for (long long i = 0; i < count; ++i) ASSERT_TRUE(joiner().sendInputs(nextFrame_++, {}));
        frames(5);
    }

    // Numbering starts at 1 and goes on across calls, because an input sender refuses a first
    // frame of 2 or a repeated one.
    long long nextFrame_ = 1;
};

TEST_F(PairingTest, StrangePacketsAreDroppedEachCountedForItsReason) {
    pair();
    sendSomeInputs(3);
    // One that never arrived: its sequence number is still fresh when the forgery of it comes.
    sessions().cut();
    sendSomeInputs(1);
    sessions().mend();
    const Bytes genuine = inputsToHost().back();
    // XOR with a nonzero mask is certain to change the byte, and working on a copy leaves the
    // genuine datagram whole for the last step.
    const auto tampered = [&](std::size_t at) {
        Bytes copy = genuine;
        copy[at] ^= 0x5a;
        return copy;
    };
    struct Case {
        const char* name;
        Bytes datagram;
        // A pointer to member lets each row name the counter that must rise.
        long long Counters::*counter;
    };
    // The altered byte decides how far a datagram gets: 0 is the version, 1 the type, 2 lies in
    // the session and the header's last byte in the sequence number. A changed sequence number
    // must count as forged, so the seal has to cover the header too.
    const Case cases[] = {
        {"empty", {}, &Counters::malformed},
        {"shorter than a header", Bytes(genuine.begin(), genuine.begin() + 5), &Counters::malformed},
        {"unknown type",
         [&] {
             Bytes b = genuine;
             b[1] = 42;
             return b;
         }(),
         &Counters::malformed},
        {"other version", tampered(0), &Counters::malformed},
        {"sealed without a tag", Bytes(genuine.begin(), genuine.begin() + Header::kBytes + 3),
         &Counters::malformed},
        {"another session", tampered(2), &Counters::otherSession},
        {"body forged", tampered(genuine.size() - 1), &Counters::forged},
        {"sequence moved on", tampered(Header::kBytes - 1), &Counters::forged},
        {"replayed", inputsToHost().front(), &Counters::replayed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Counters before = host().counters();
        sessions().inject(true, c.datagram);
        frames(1);
        // Its own counter and the total both rise by exactly one, so no datagram is counted under
        // two reasons.
        EXPECT_EQ(host().counters().*(c.counter), before.*(c.counter) + 1);
        EXPECT_EQ(host().counters().dropped(), before.dropped() + 1);
        EXPECT_EQ(host().state(), SessionState::Paired);
    }
    const Counters before = host().counters();
    // The forged body carried this same sequence number. Had the host marked the number before
    // checking the seal, the genuine datagram would now be dropped as a replay.
    sessions().inject(true, genuine);
    frames(1);
    EXPECT_EQ(host().counters().dropped(), before.dropped()) << "the genuine one still counts";
}

TEST_F(PairingTest, PacketsOfAnotherPairAreAnotherSession) {
    pair();
    ManualTime otherTime;
    LinkedSessions other(otherTime, {});
    // The fixture drives only its own sessions, so this second pair, on its own clock, is polled
    // by hand until it has paired.
    for (int i = 0; i < 20; ++i, otherTime.advance(kFrameMs)) {
        other.host().poll();
        other.joiner().poll();
    }
    ASSERT_TRUE(other.joiner().sendInputs(1, {}));
    for (const Bytes& datagram : other.sentTo(true)) sessions().inject(true, datagram);
    frames(2);
    EXPECT_EQ(host().state(), SessionState::Paired);
    EXPECT_GE(host().counters().otherSession, 1);
    for (const auto& e : hostEvents_) EXPECT_NE(e.kind, EventKind::InputsArrived);
}

TEST_F(PairingTest, ReplayedInputsAreCountedAndDeliveredOnlyOnce) {
    pair();
    sendSomeInputs(4);
    const std::size_t arrivedBefore = hostEvents_.size();
    // Walks a copy, so that injecting into the same sessions cannot disturb the list.
    for (const Bytes& datagram : std::vector<Bytes>(sessions().sentTo(true)))
        sessions().inject(true, datagram);
    frames(2);
    EXPECT_GE(host().counters().replayed, 4);
    for (std::size_t i = arrivedBefore; i < hostEvents_.size(); ++i)
        EXPECT_NE(hostEvents_[i].kind, EventKind::InputsArrived);
}

// A listener learns nothing: no datagram holds the code, the names or the inputs in clear.
TEST_F(PairingTest, NothingSecretGoesInClear) {
    LinkedOptions options;
    options.hostCode = options.joinCode = "908172";
    options.joinHello = {"build", "Zanzibar", 0};
    pair(options);
    // Printable bytes, so that the search below would find them if they went out unsealed.
    const std::uint8_t tap[] = {'T', 'A', 'P', 'P', 'E', 'D'};
    ASSERT_TRUE(joiner().sendInputs(1, tap));
    frames(3);
    for (bool side : {true, false})
        for (const Bytes& datagram : sessions().sentTo(side)) {
            const std::string text(datagram.begin(), datagram.end());
            for (const char* secret : {"908172", "Zanzibar", "TAPPED"})
                EXPECT_EQ(text.find(secret), std::string::npos);
        }
}

TEST_F(PairingTest, AHostRefusesEveryoneOnceItsCodeMetTooManyWrongOnes) {
    LinkedOptions options;
    options.joinCode = "000000";
    link(options);
    for (int i = 0; i < Endpoint::kWrongCodesAllowed; ++i) {
        frames(20);
        ASSERT_EQ(joiner().state(), SessionState::Refused);
        // The first wrong try comes from link(), the others from restarts, and the last restart
        // brings the right code. With a limit of 3 that makes link, two wrong restarts, then the
        // right one, which must be refused as well.
        sessions().restartJoiner(i + 1 == Endpoint::kWrongCodesAllowed ? options.hostCode : "000000");
    }
    frames(20);
    EXPECT_EQ(host().counters().wrongCodes, Endpoint::kWrongCodesAllowed);
    EXPECT_EQ(host().state(), SessionState::Refused);
    ASSERT_TRUE(first(hostEvents_, EventKind::Refused));
    EXPECT_EQ(first(hostEvents_, EventKind::Refused)->reason, kTooManyTries);
    // The last refusal is the one to check, as earlier ones came from wrong codes.
    EXPECT_EQ(last(joinerEvents_, EventKind::Refused)->reason, kTooManyTries);
}

TEST(PairingKeys, OnlyTheSameCodeAndSaltGiveTheSameKey) {
    ASSERT_TRUE(cryptoReady());
    const Salt salt = drawSalt();
    // The same low cost for each key keeps the test quick and leaves code and salt as the only
    // differences.
    const PairingCost cheap = PairingCost::cheapest();
    const SecretKey a = stretchCode("123456", salt, cheap).value();
    EXPECT_EQ(a.bytes(), stretchCode("123456", salt, cheap).value().bytes());
    EXPECT_NE(a.bytes(), stretchCode("123457", salt, cheap).value().bytes());
    EXPECT_NE(a.bytes(), stretchCode("123456", drawSalt(), cheap).value().bytes());
}

TEST(PairingKeys, DrawnCodesAreSixDigits) {
    for (int i = 0; i < 20; ++i) {
        const std::string code = drawPairingCode();
        // Leading zeros must be kept: a drawn 42 has to read 000042.
        ASSERT_EQ(code.size(), 6u);
        EXPECT_TRUE(std::all_of(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; }));
    }
}

}  // namespace
