/*
 * Runs sessions over ENet by wrapping one ENet host in a Carrier that an Endpoint then owns and
 * drives. The Endpoint knows connections only by PeerId; each id is kept both in the ENet peer's
 * data pointer and in a map, and the two must change together. Sends are only queued: polling puts
 * them on the wire and turns ENet's events into carrier events. ENet must have started before a
 * host is created, and the two functions at the end turn every failed step into a Failure.
 */
#include "engine/net/EnetSession.h"

#include <enet/enet.h>

#include <map>

#include "engine/net/Carrier.h"
#include "engine/net/Endpoint.h"

namespace eng::net {

namespace {

constexpr std::size_t kHostPeers = 8;  // a few callers at once; more wait
// A joiner's old connections linger while they close; new ones need slots of their own.
constexpr std::size_t kJoinerPeers = 4;
// ENet keeps order within a channel, so a lost reliable packet being resent does not hold up the
// unreliable ones on the other. Both numbers must stay below the channel count of 2 given to ENet.
constexpr enet_uint8 kReliableChannel = 0;
constexpr enet_uint8 kUnreliableChannel = 1;
// ENet would otherwise let one peer make it hold 32 MiB of fragments.
constexpr std::size_t kMostWaitingData = 4 * kLongestPacket;

// The static runs ENet's start once, on the first call; a failure is remembered and not retried.
bool enetReady() {
    static const bool ready = enet_initialize() == 0;
    return ready;
}

// Empty text keeps ENET_HOST_ANY, which suits a bind but not a target, so joinSession checks for
// that itself.
Result<ENetAddress> addressOf(const std::string& text, std::uint16_t port) {
    ENetAddress address{};
    address.host = ENET_HOST_ANY;
    address.port = port;
    if (!text.empty() && enet_address_set_host_ip(&address, text.c_str()) != 0)
        return Failure{"network: \"" + text + "\" is not an IPv4 address"};
    return address;
}

// One ENet host: the listening one of a host, or a joiner's with one outgoing connection at a time.
class EnetCarrier final : public Carrier {
public:
    static Result<std::unique_ptr<EnetCarrier>> make(const ENetAddress* bind, std::size_t peers,
                                                     std::optional<ENetAddress> remote,
                                                     const SessionTiming& timing) {
        if (!enetReady()) return Failure{"network: ENet cannot start"};
        // A null bind leaves the choice of local port to the system; the two zeros set no
        // bandwidth limit.
        ENetHost* host = enet_host_create(bind, peers, 2, 0, 0);
        if (!host) return Failure{"network: cannot open the UDP port (in use?)"};
        host->maximumPacketSize = kLongestPacket;
        host->maximumWaitingData = kMostWaitingData;
        return std::unique_ptr<EnetCarrier>(new EnetCarrier(host, remote, timing));
    }

    ~EnetCarrier() override {
        // Destroying the host drops whatever is still queued, so last packets are sent first.
        // Nothing waits for their acknowledgement.
        enet_host_flush(host_);
        enet_host_destroy(host_);
    }

    std::uint16_t port() const { return host_->address.port; }

    // A packet for an unknown, unfinished or closing connection is dropped without an error.
    void send(PeerId peer, std::span<const std::uint8_t> packet, bool reliable) override {
        ENetPeer* to = peerOf(peer);
        if (!to || to->state != ENET_PEER_STATE_CONNECTED) return;
        ENetPacket* out =
            enet_packet_create(packet.data(), packet.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
        // ENet takes ownership of the packet only when the send succeeds; otherwise it is still
        // ours to free.
        if (enet_peer_send(to, reliable ? kReliableChannel : kUnreliableChannel, out) != 0)
            enet_packet_destroy(out);
    }

    std::vector<CarrierEvent> poll() override {
        std::vector<CarrierEvent> events;
        // Connects that failed at once are reported here, and the exchange empties the list so
        // each is told only once.
        for (PeerId failed : std::exchange(failed_, {}))
            events.push_back({CarrierEvent::Kind::Disconnected, failed, {}});
        // The zero timeout keeps the loop from blocking; it ends when no event is left or ENet
        // reports an error.
        ENetEvent event;
        while (enet_host_service(host_, &event, 0) > 0) take(event, events);
        enet_host_flush(host_);
        return events;
    }

    // Needs a carrier made with a remote address. An id comes back even when ENet has no free
    // slot, and the next poll then reports that id as disconnected.
    PeerId connect() override {
        ENetPeer* peer = enet_host_connect(host_, &*remote_, 2, 0);
        const PeerId id = nextId_++;
        if (!peer) {
            failed_.push_back(id);
            return id;
        }
        // Adopting before the handshake ends lets connected() find the id already set and keep it.
        adopt(peer, id);
        return id;
    }

    // A connection not yet up is dropped at once (ENet would reset it without an event).
    void disconnect(PeerId peer) override {
        ENetPeer* p = peerOf(peer);
        if (!p) return;
        // Queued packets still go out first, and the id stays known until ENet's disconnect event.
        // A second call meanwhile finds another state and resets the peer at once.
        if (p->state == ENET_PEER_STATE_CONNECTED) return enet_peer_disconnect_later(p, 0);
        forget(p);
        enet_peer_reset(p);
    }

private:
    EnetCarrier(ENetHost* host, std::optional<ENetAddress> remote, const SessionTiming& timing)
        : host_(host), remote_(remote), timing_(timing) {}

    void take(ENetEvent& event, std::vector<CarrierEvent>& events) {
        switch (event.type) {
            case ENET_EVENT_TYPE_CONNECT:
                return connected(event.peer, events);
            case ENET_EVENT_TYPE_RECEIVE:
                return received(event, events);
            case ENET_EVENT_TYPE_DISCONNECT:
                return disconnected(event.peer, events);
            case ENET_EVENT_TYPE_NONE:
                return;
        }
    }

    // An incoming peer has no data yet and gets its id here. With lostAfterMs at 5000, ENet itself
    // gives up no sooner than 5000 ms and at about 6000 ms at the latest.
    void connected(ENetPeer* peer, std::vector<CarrierEvent>& events) {
        if (!peer->data) adopt(peer, nextId_++);
        // ENet's own timeout stays behind the session's watch, which decides when a peer is lost.
        enet_peer_timeout(peer, 0, static_cast<enet_uint32>(timing_.lostAfterMs),
                          static_cast<enet_uint32>(timing_.lostAfterMs + 1000));
        events.push_back({CarrierEvent::Kind::Connected, idOf(peer), {}});
    }

    void received(ENetEvent& event, std::vector<CarrierEvent>& events) {
        const auto* data = static_cast<const std::uint8_t*>(event.packet->data);
        // The bytes are copied because the packet, ours since the event, is destroyed just below.
        events.push_back(
            {CarrierEvent::Kind::Received, idOf(event.peer), Bytes(data, data + event.packet->dataLength)});
        enet_packet_destroy(event.packet);
    }

    void disconnected(ENetPeer* peer, std::vector<CarrierEvent>& events) {
        if (!peer->data) return;
        // Read the id before forget() clears it, or the event would carry 0.
        const PeerId id = idOf(peer);
        forget(peer);
        events.push_back({CarrierEvent::Kind::Disconnected, id, {}});
    }

    // The id itself is stored as the pointer's value, so there is nothing to allocate or free.
    void adopt(ENetPeer* peer, PeerId id) {
        peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
        peers_[id] = peer;
    }

    // ENet reuses peer slots, so data left behind would give a new caller the old id. The erase
    // needs that data and must come first.
    void forget(ENetPeer* peer) {
        peers_.erase(idOf(peer));
        peer->data = nullptr;
    }

    static PeerId idOf(const ENetPeer* peer) {
        return static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(peer->data));
    }

    ENetPeer* peerOf(PeerId id) const {
        auto found = peers_.find(id);
        return found == peers_.end() ? nullptr : found->second;
    }

    // Owned; the destructor frees it.
    ENetHost* host_;
    std::optional<ENetAddress> remote_;
    SessionTiming timing_;
    std::map<PeerId, ENetPeer*> peers_;
    std::vector<PeerId> failed_;
    // Starts at 1 because an id of 0 would be stored as null, which marks a peer without an id.
    PeerId nextId_ = 1;
};

}  // namespace

Result<HostedSession> hostSession(std::uint16_t port, const std::string& code, const Hello& hello,
                                  const TimeSource& time, const NetOptions& options) {
    Result<ENetAddress> bind = addressOf(options.bindAddress, port);
    if (!bind) return Failure{bind.error()};
    Result<std::unique_ptr<EnetCarrier>> carrier =
        EnetCarrier::make(&bind.value(), kHostPeers, std::nullopt, options.timing);
    if (!carrier) return Failure{carrier.error()};
    // Read before the carrier is moved away; for port 0 this is the port the system picked.
    const std::uint16_t bound = carrier.value()->port();
    Result<std::unique_ptr<Endpoint>> endpoint = Endpoint::make(
        std::move(carrier.value()), {Role::Host, code, hello, options.timing, options.cost}, time);
    if (!endpoint) return Failure{endpoint.error()};
    return HostedSession{std::move(endpoint.value()), bound};
}

Result<std::unique_ptr<Session>> joinSession(const std::string& address, std::uint16_t port,
                                             const std::string& code, const Hello& hello,
                                             const TimeSource& time, const NetOptions& options) {
    Result<ENetAddress> remote = addressOf(address, port);
    if (!remote) return Failure{remote.error()};
    // The second test also catches a typed 0.0.0.0.
    if (address.empty() || remote.value().host == ENET_HOST_ANY)
        return Failure{"network: no address to join"};
    Result<std::unique_ptr<EnetCarrier>> carrier =
        EnetCarrier::make(nullptr, kJoinerPeers, remote.value(), options.timing);
    if (!carrier) return Failure{carrier.error()};
    Result<std::unique_ptr<Endpoint>> endpoint = Endpoint::make(
        std::move(carrier.value()), {Role::Joiner, code, hello, options.timing, options.cost}, time);
    if (!endpoint) return Failure{endpoint.error()};
    return std::unique_ptr<Session>(std::move(endpoint.value()));
}

}  // namespace eng::net
