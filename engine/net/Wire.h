#pragma once
// The packets two sessions exchange, and their binary form. Every packet starts with the same
// clear header (version, type, session id, sequence number); the bodies of the sealed types are
// encrypted and authenticated under the session's keys with the header as associated data.
// Decoding takes any bytes from the network: it checks every length and bound, allocates only
// what the packet's size allows, and fails with a reason instead of guessing.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/net/Session.h"

namespace eng::net {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kWireVersion = 1;
// No packet of ours is larger; anything larger is malformed before it is read.
inline constexpr std::size_t kLongestPacket = Session::kLongestMessage + 256;
inline constexpr std::size_t kKeyBytes = 32;
inline constexpr std::size_t kSaltBytes = 16;
inline constexpr std::size_t kTagBytes = 16;

enum class PacketType : std::uint8_t {
    JoinRequest = 1,  // clear, joiner -> host: the joiner's key-exchange key
    Challenge = 2,    // clear, host -> joiner: the attempt's session id, salt, cost and host key
    Refusal = 3,      // clear: why pairing stops (or, busy, waits)
    Hello = 4,        // sealed, joiner -> host
    Welcome = 5,      // sealed, host -> joiner
    Inputs = 6,       // sealed, unreliable
    Ping = 7,         // sealed, unreliable
    Message = 8,      // sealed
    Bye = 9,          // sealed, reliable
};
bool isSealed(PacketType type);

struct Header {
    static constexpr std::size_t kBytes = 1 + 1 + 8 + 4;

    std::uint8_t version = kWireVersion;
    PacketType type = PacketType::JoinRequest;
    std::uint64_t session = 0;
    std::uint32_t sequence = 0;
};

using Key = std::array<std::uint8_t, kKeyBytes>;
using Salt = std::array<std::uint8_t, kSaltBytes>;

struct JoinRequest {
    Key joinerKey{};
};

struct Challenge {
    Salt salt{};
    PairingCost cost;
    Key hostKey{};
};

enum class RefusalReason : std::uint8_t { WrongCode = 1, DifferentVersion = 2, TooManyTries = 3, Busy = 4 };
const char* refusalText(RefusalReason reason);

struct Refusal {
    RefusalReason reason = RefusalReason::WrongCode;
};

// Hello and Welcome: the player's hello; `resumeToken` (joiner) claims the session it was in,
// `resumed` (host) answers whether it was taken.
struct Greeting {
    Hello hello;
    std::optional<Key> resumeToken;
    bool resumed = false;
};

// Inputs: every frame from `firstFrame` the peer has not acknowledged, and this side's
// acknowledgement of the peer's frames (the last one it holds with none missing before).
struct InputBatch {
    static constexpr std::size_t kMostFrames = 240;

    long long acked = 0;
    long long firstFrame = 0;
    std::vector<FrameInput> frames;  // firstFrame, firstFrame + 1, ...
};

// Ask wants a Reply (the round trip); Ack only carries the acknowledgement, for a side that
// receives inputs while it sends none.
enum class PingKind : std::uint8_t { Ask = 0, Reply = 1, Ack = 2 };

struct Ping {
    PingKind kind = PingKind::Ask;
    std::uint32_t stampMs = 0;  // the asker's clock, echoed back by the reply
    long long acked = 0;        // as in InputBatch
};

struct MessageBody {
    std::uint8_t kind = 0;
    Bytes bytes;
};

// A header and the rest of the packet, split; the rest is still sealed for the sealed types.
struct Packet {
    Header header;
    std::span<const std::uint8_t> body;
};

Bytes encodeHeader(const Header& header);
Result<Packet> decodePacket(std::span<const std::uint8_t> bytes);

Bytes encodeBody(const JoinRequest& body);
Bytes encodeBody(const Challenge& body);
Bytes encodeBody(const Refusal& body);
Bytes encodeBody(const Greeting& body);
Bytes encodeBody(const InputBatch& body);
Bytes encodeBody(const Ping& body);
Bytes encodeBody(const MessageBody& body);

Result<JoinRequest> decodeJoinRequest(std::span<const std::uint8_t> body);
// The joiner refuses a cost beyond what a player's device should spend (a hostile host's).
Result<Challenge> decodeChallenge(std::span<const std::uint8_t> body);
Result<Refusal> decodeRefusal(std::span<const std::uint8_t> body);
Result<Greeting> decodeGreeting(std::span<const std::uint8_t> body);
Result<InputBatch> decodeInputBatch(std::span<const std::uint8_t> body);
Result<Ping> decodePing(std::span<const std::uint8_t> body);
Result<MessageBody> decodeMessage(std::span<const std::uint8_t> body);

// Whether a name from the network may go on the screen: UTF-8 without control characters.
bool isShowableText(const std::string& text);

// The bounds a challenge's cost must keep.
inline constexpr unsigned long long kMostOps = 4;
inline constexpr std::size_t kMostMemory = 256u * 1024 * 1024;

}  // namespace eng::net
