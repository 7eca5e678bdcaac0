#pragma once
// A session over any carrier: the host's or the joiner's handshake, then the sealed link with its
// input stream, pings, messages, and the watch on the peer's silence.

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "engine/net/Carrier.h"
#include "engine/net/InputStream.h"
#include "engine/net/Pairing.h"
#include "engine/net/Session.h"

namespace eng::net {

enum class Role { Host, Joiner };

struct EndpointSetup {
    Role role = Role::Host;
    std::string code;
    Hello hello;
    SessionTiming timing;
    PairingCost cost;  // the host's choice; a joiner takes the host's
};

// A sealed link: one handshake's keys, its session id and both directions' sequence numbers.
struct SealedLink {
    PeerId peer = 0;
    std::uint64_t session = 0;
    SessionKeys keys;
    std::uint32_t sent = 0;
    ReplayWindow seen;
};

// The host's half of a handshake under way.
struct HostAttempt {
    SealedLink link;
    std::int64_t startedMs = 0;
};

class Endpoint final : public Session {
public:
    // How many wrong codes a host takes before it refuses every joiner: guessing stays hopeless.
    static constexpr int kWrongCodesAllowed = 10;
    // Handshakes a host keeps open at once; a flood of join requests pushes out the oldest.
    static constexpr std::size_t kMostAttempts = 8;
    static constexpr int kReconnectEveryMs = 500;
    static constexpr int kAttemptTimeoutMs = 3000;
    static constexpr int kQuickPings = 10;

    // A host stretches its code here, once for all the joiners it meets.
    static Result<std::unique_ptr<Endpoint>> make(std::unique_ptr<Carrier> carrier, EndpointSetup setup,
                                                  const TimeSource& time);
    ~Endpoint() override;

    std::vector<Event> poll() override;
    Result<void> sendReliable(std::uint8_t kind, std::span<const std::uint8_t> bytes) override;
    Result<void> sendUnreliable(std::uint8_t kind, std::span<const std::uint8_t> bytes) override;
    Result<void> sendInputs(long long frame, std::span<const std::uint8_t> events) override;
    void paceInputs(bool paced) override { paced_ = paced; }
    void restartInputs(long long nextSent, long long nextReceived) override;
    SessionState state() const override { return state_; }
    long long silenceMs() const override;
    LinkQuality quality() const override;
    Counters counters() const override { return counters_; }
    void close() override;

private:
    using Link = SealedLink;
    using Attempt = HostAttempt;

    Endpoint(std::unique_ptr<Carrier> carrier, EndpointSetup setup, const TimeSource& time);

    void handle(CarrierEvent& event);
    void onConnected(PeerId peer);
    void onDisconnected(PeerId peer);
    void onPacket(PeerId peer, std::span<const std::uint8_t> bytes);
    void onOtherVersion(PeerId peer);

    // The host's handshake.
    void onJoinRequest(PeerId peer, const Packet& packet);
    void onHello(PeerId peer, const Packet& packet);
    void refuse(PeerId peer, RefusalReason reason);
    void countWrongCode(PeerId peer);
    bool seatTaken(const Greeting& greeting) const;
    void accept(Attempt attempt, const Greeting& greeting);
    Attempt* attemptOf(PeerId peer);
    void forgetAttempt(PeerId peer);

    // The joiner's handshake.
    void onChallenge(PeerId peer, const Packet& packet);
    Result<void> answerChallenge(PeerId peer, const Packet& packet, const Challenge& challenge);
    void onWelcome(const Packet& packet);
    void onRefusal(PeerId peer, const Packet& packet);
    void paired(const Hello& peer, bool resumed);
    void dropAttempt();

    // The sealed link.
    std::optional<Bytes> openSealed(Link& link, PeerId peer, const Packet& packet);
    void onLinkPacket(PeerId peer, const Packet& packet);
    void dispatch(PacketType type, const Bytes& body);
    void onInputs(const Bytes& body);
    void onPing(const Bytes& body);
    void onMessage(const Bytes& body);
    void onBye();

    // The watch, each poll.
    void watchPairing();
    void watchLink();
    void watchWindow();
    void reconnect();
    void loseLink();
    void end(SessionState state, const char* reason);

    Result<void> sendMessage(std::uint8_t kind, std::span<const std::uint8_t> bytes, bool reliable);
    void sendDue();
    int pingInterval() const;
    bool inputsFlow() const;
    bool inputsDue() const;
    void sendInputBatch();
    void sendPing(PingKind kind, std::uint32_t stamp);
    void sendSealed(Link& link, PacketType type, const Bytes& body, bool reliable);
    void sendClear(PeerId peer, PacketType type, std::uint64_t session, const Bytes& body);
    void transmit(PeerId peer, const Bytes& packet, bool reliable);
    // The decoded value, or nothing with the packet counted as malformed.
    template <class T>
    std::optional<T> wellFormed(Result<T> decoded) {
        if (decoded) return std::move(decoded.value());
        ++counters_.malformed;
        return std::nullopt;
    }
    void emit(Event event) { events_.push_back(std::move(event)); }
    std::int64_t now() const { return time_.nowMs(); }
    bool linkUsable() const;

    std::unique_ptr<Carrier> carrier_;
    EndpointSetup setup_;
    const TimeSource& time_;
    SessionState state_ = SessionState::Pairing;
    std::vector<Event> events_;
    Counters counters_;

    // The code stretched with the salt it was stretched with (the host's own, or the last host's).
    std::optional<SecretKey> codeKey_;
    Salt salt_{};

    std::deque<Attempt> attempts_;
    int wrongCodes_ = 0;

    KeyPair joinerPair_;
    PeerId hostPeer_ = 0;
    std::optional<Link> pending_;  // the joiner's link until the host's welcome
    bool connecting_ = false;
    bool awaitingChallenge_ = false;
    std::int64_t attemptStartedMs_ = 0;
    std::int64_t nextConnectMs_ = 0;
    std::int64_t pairingStartedMs_ = 0;
    std::optional<RefusalReason> lastRefusal_;  // why the last try failed, for the timeout

    std::optional<Link> link_;
    std::optional<SecretKey> resumeToken_;  // of the last pairing: offered (joiner), checked (host)
    bool everPaired_ = false;
    Hello peerHello_;
    std::int64_t lastHeardMs_ = 0;
    std::int64_t lastPingMs_ = 0;
    long long ackSent_ = 0;
    bool inputsSentThisPoll_ = false;
    bool paced_ = true;
    std::int64_t lastInputsMs_ = 0;

    InputSender sender_;
    InputReceiver receiver_;
    RoundTrip roundTrip_;
};

}  // namespace eng::net
