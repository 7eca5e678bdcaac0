// The network's decoders on any bytes: a packet and every body either decode and encode back to
// the same bytes (each form is canonical) or fail with a reason; and the same bytes sent to a
// paired host are dropped and counted, never taken, never a crash.
#include <cstdint>
#include <span>

#include "engine/net/Discovery.h"
#include "engine/net/LinkedSessions.h"
#include "engine/net/Wire.h"

namespace {

using namespace eng::net;

void require(bool holds) {
    if (!holds) __builtin_trap();
}

template <class T>
void roundTrips(const eng::Result<T>& decoded, std::span<const std::uint8_t> bytes) {
    if (!decoded) return require(!decoded.error().empty());
    const Bytes again = encodeBody(decoded.value());
    require(std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()));
}

void decodeEveryWay(std::span<const std::uint8_t> bytes) {
    roundTrips(decodeJoinRequest(bytes), bytes);
    roundTrips(decodeChallenge(bytes), bytes);
    roundTrips(decodeRefusal(bytes), bytes);
    roundTrips(decodeGreeting(bytes), bytes);
    roundTrips(decodeInputBatch(bytes), bytes);
    roundTrips(decodePing(bytes), bytes);
    roundTrips(decodeMessage(bytes), bytes);
    const auto announcement = decodeAnnouncement(bytes.data(), bytes.size());
    if (announcement) {
        const Bytes again = encodeAnnouncement(announcement.value().name, announcement.value().avatar,
                                               announcement.value().port);
        require(std::equal(again.begin(), again.end(), bytes.begin(), bytes.end()));
    }
}

void decodeAsPacket(std::span<const std::uint8_t> bytes) {
    const auto packet = decodePacket(bytes);
    if (!packet) return require(!packet.error().empty());
    require(packet.value().body.size() == bytes.size() - Header::kBytes);
    const Bytes header = encodeHeader(packet.value().header);
    require(std::equal(header.begin(), header.end(), bytes.begin()));
}

// One pair for the whole run: pairing costs more than a fuzz input should.
struct PairedHost {
    ManualTime time;
    LinkedSessions sessions{time, {}};
    PairedHost() {
        for (int i = 0; i < 20; ++i, time.advance(16)) {
            sessions.host().poll();
            sessions.joiner().poll();
        }
        require(sessions.host().state() == SessionState::Paired);
    }
};

void sendToHost(std::span<const std::uint8_t> bytes) {
    static PairedHost pair;
    const Counters before = pair.sessions.host().counters();
    pair.sessions.inject(true, Bytes(bytes.begin(), bytes.end()));
    for (const Event& event : pair.sessions.host().poll())
        require(event.kind != EventKind::InputsArrived && event.kind != EventKind::Message);
    pair.sessions.joiner().poll();  // takes what the host answered, so nothing piles up in flight
    const Counters after = pair.sessions.host().counters();
    require(after.packetsReceived == before.packetsReceived + 1);
    require(pair.sessions.host().state() == SessionState::Paired);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    decodeAsPacket(bytes);
    decodeEveryWay(bytes);
    sendToHost(bytes);
    return 0;
}
