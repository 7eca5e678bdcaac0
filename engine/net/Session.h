#pragma once
// The game's face of a link to one other player: pairing, messages, and the per-frame input stream.
// Whatever carries the packets (ENet on the local network, two linked ends in one process, a relay
// one day) sits behind this interface, so the game never names it.

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace eng::net {

// Milliseconds on the clock a session reads; tests give a manual one.
class TimeSource {
public:
    virtual ~TimeSource() = default;
    virtual std::int64_t nowMs() const = 0;
};

class SteadyTime final : public TimeSource {
public:
    std::int64_t nowMs() const override {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

// Moves only when told: the in-process sessions run on it, so their tests need no sleeping.
class ManualTime final : public TimeSource {
public:
    std::int64_t nowMs() const override { return now_; }
    void advance(std::int64_t ms) { now_ += ms; }

private:
    std::int64_t now_ = 0;
};

// What a player tells the other at pairing. The fingerprint is the build's (the caller's digest of
// a built-in replay): two builds that may simulate differently never play each other.
struct Hello {
    static constexpr std::size_t kLongestFingerprint = 64;
    static constexpr std::size_t kLongestName = 64;
    static constexpr int kLastAvatar = 0xffff;

    std::string fingerprint;
    std::string name;
    int avatar = 0;  // 0..kLastAvatar
};

// The words of a refusal or an end, shown to the player as they are.
inline constexpr const char* kWrongCode = "wrong code";
inline constexpr const char* kDifferentVersion = "different version";
inline constexpr const char* kHostGone = "host gone";
inline constexpr const char* kConnectionLost = "connection lost";
inline constexpr const char* kTooManyTries = "too many wrong codes";
inline constexpr const char* kHostBusy = "host busy";

// One game frame's inputs as the game encoded them (often none).
struct FrameInput {
    static constexpr std::size_t kLongestEvents = 64;

    long long frame = 0;
    std::vector<std::uint8_t> events;
};

enum class EventKind {
    Paired,         // the peer proved the code and sent `peer`
    Refused,        // pairing failed for `reason`; on the host: the code met too many wrong ones
    Message,        // the peer's `messageKind` with `bytes`, `reliable` or not
    InputsArrived,  // `inputs`: frames firstFrame..lastFrame, each once, in order, none skipped
    PeerSilent,     // nothing authentic from the peer for `silentMs` (each poll while it lasts)
    PeerLost,       // the link broke; the session tries to get the peer back within the window
    PeerBack,       // the peer is back (`peer`), within the window
    PeerGone,       // the window ended without it (`reason`: "host gone" or "connection lost")
};

struct Event {
    EventKind kind = EventKind::Message;
    Hello peer;                       // Paired, PeerBack
    bool peerRestarted = false;       // PeerBack: the peer paired afresh; restartInputs() is due
    std::string reason;               // Refused, PeerGone
    std::uint8_t messageKind = 0;     // Message
    std::vector<std::uint8_t> bytes;  // Message
    bool reliable = true;             // Message
    long long firstFrame = 0;         // InputsArrived
    long long lastFrame = 0;          // InputsArrived
    std::vector<FrameInput> inputs;   // InputsArrived
    long long silentMs = 0;           // PeerSilent
};

// Packets and bytes each way (as they go on the wire), and what was dropped and why.
struct Counters {
    long long packetsSent = 0;
    long long packetsReceived = 0;
    long long bytesSent = 0;
    long long bytesReceived = 0;
    long long malformed = 0;     // did not decode
    long long otherSession = 0;  // well formed, for another session
    long long replayed = 0;      // a sequence number already seen (or too old to tell)
    long long forged = 0;        // failed authentication
    long long wrongCodes = 0;    // pairing attempts with another code (not dropped packets: refused)

    long long dropped() const { return malformed + otherSession + replayed + forged; }
};

// Round trip and its jitter (mean deviation) from the pings, for the game's choice of input delay.
struct LinkQuality {
    double roundTripMs = 0;
    double jitterMs = 0;
    int samples = 0;  // 0: no estimate yet
    // The pace this side's input packets keep while paced (SessionTiming::inputsEveryMs): a frame's
    // inputs may wait for the next packet, and the delay must cover that too.
    int inputsEveryMs = 0;
};

enum class SessionState { Pairing, Paired, Lost, Refused, Gone, Closed };

// The session's clocks, in milliseconds.
struct SessionTiming {
    int pingEveryMs = 200;          // also the keep-alive while no inputs flow
    int settledPingEveryMs = 1000;  // once the round trip is known and inputs flow
    int silentAfterMs = 250;        // PeerSilent from here on
    int lostAfterMs = 5000;         // silence this long (or the carrier's disconnect) is PeerLost
    int rejoinWindowMs = 15000;     // from the peer's last packet: PeerBack within it, PeerGone after
    int pairingTimeoutMs = 10000;
    // Input packets no closer than this: 0 sends one each frame; 30 one every other frame at 60 a
    // second, half the packets for up to a frame more delay. Every other frame keeps a match under
    // 4 KB/s each way on the wire, headers included; a packet each frame does not.
    int inputsEveryMs = 30;
};

// What the code is stretched with before it keys the session (libsodium's crypto_pwhash limits);
// the host chooses, the joiner follows within bounds. Tests take the minimum to stay fast.
struct PairingCost {
    unsigned long long opsLimit = 2;          // crypto_pwhash_OPSLIMIT_INTERACTIVE
    std::size_t memLimit = 64 * 1024 * 1024;  // crypto_pwhash_MEMLIMIT_INTERACTIVE
    static PairingCost cheapest() { return {1, 8192}; }
};

class Session {
public:
    static constexpr std::size_t kLongestMessage = 64 * 1024;

    virtual ~Session() = default;

    // Sends what is due (inputs not yet acknowledged, pings) and gives what happened since the
    // last call. Call once a frame; never blocks.
    virtual std::vector<Event> poll() = 0;
    // A message in order, never lost while the link lasts (start, result, catch-up log, digests).
    virtual Result<void> sendReliable(std::uint8_t kind, std::span<const std::uint8_t> bytes) = 0;
    // A message that may be lost or come out of order (emotions, say).
    virtual Result<void> sendUnreliable(std::uint8_t kind, std::span<const std::uint8_t> bytes) = 0;
    // This side's inputs of one frame; frames go in order with none skipped (an empty `events` for a
    // frame without input). Every frame the peer has not acknowledged goes again in each input
    // packet, so losses cost no stall.
    virtual Result<void> sendInputs(long long frame, std::span<const std::uint8_t> events) = 0;
    // Whether input packets keep to SessionTiming::inputsEveryMs (the default) or go each frame: a
    // game whose input delay has no room left for the pace's extra frame sends each frame.
    virtual void paceInputs(bool paced) = 0;
    // Where the two input streams go on (after a peer that restarted has caught up): the next frame
    // this side sends and the next one it expects; what was queued either way is dropped.
    virtual void restartInputs(long long nextSent, long long nextReceived) = 0;

    virtual SessionState state() const = 0;
    // Milliseconds since the last authentic packet from the peer (0 before pairing).
    virtual long long silenceMs() const = 0;
    virtual LinkQuality quality() const = 0;
    virtual Counters counters() const = 0;
    // Says goodbye to the peer and stops; later sends fail.
    virtual void close() = 0;
};

}  // namespace eng::net
