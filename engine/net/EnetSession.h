#pragma once
// Sessions over ENet on the local network: a host that waits on a UDP port for one player, and a
// joiner that connects to an address the player typed or discovery found.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "engine/net/Session.h"

namespace eng::net {

inline constexpr std::uint16_t kGamePort = 47815;

struct NetOptions {
    SessionTiming timing;
    PairingCost cost;
    std::string bindAddress;  // the host's: one local address (tests take 127.0.0.1); empty: all
};

struct HostedSession {
    std::unique_ptr<Session> session;
    std::uint16_t port = 0;  // the one bound (port 0 asks the system for a free one)
};

Result<HostedSession> hostSession(std::uint16_t port, const std::string& code, const Hello& hello,
                                  const TimeSource& time, const NetOptions& options = {});
// `address` is a numeric IPv4 address; nothing is looked up by name.
Result<std::unique_ptr<Session>> joinSession(const std::string& address, std::uint16_t port,
                                             const std::string& code, const Hello& hello,
                                             const TimeSource& time, const NetOptions& options = {});

}  // namespace eng::net
