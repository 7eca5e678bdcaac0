#pragma once
// What carries a session's packets: ENet on the local network, a linked pair in one process, a
// relay one day. It moves opaque datagrams on two channels and reports connections; it trusts and
// reads nothing, since every packet is checked above it.

#include <cstdint>
#include <span>
#include <vector>

namespace eng::net {

// One connection of the carrier; a joiner's carrier has one at a time, a host's one per caller.
using PeerId = std::uint32_t;

struct CarrierEvent {
    enum class Kind { Connected, Received, Disconnected };

    Kind kind = Kind::Received;
    PeerId peer = 0;
    std::vector<std::uint8_t> bytes;  // Received
};

class Carrier {
public:
    virtual ~Carrier() = default;

    // Reliable: in order and never lost while the connection lasts; else it may be lost or reorder.
    virtual void send(PeerId peer, std::span<const std::uint8_t> packet, bool reliable) = 0;
    // What came in since the last call; never blocks.
    virtual std::vector<CarrierEvent> poll() = 0;
    // The joiner's: (re)connect to the host it was made for; Connected or Disconnected of the
    // returned connection follows.
    virtual PeerId connect() = 0;
    // Ends one connection (what was sent reliably before still goes).
    virtual void disconnect(PeerId peer) = 0;
};

}  // namespace eng::net
