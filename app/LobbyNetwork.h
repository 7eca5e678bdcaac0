#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "engine/net/Discovery.h"
#include "engine/net/Session.h"

// Where the window's lobby gets its sessions and the clock they run on: the local network (ENet,
// the steady clock, broadcast announcements), or a test's pair linked in one process.
class LobbyNetwork {
public:
    virtual ~LobbyNetwork() = default;

    static std::unique_ptr<LobbyNetwork> local();

    virtual const eng::net::TimeSource& time() const = 0;
    virtual eng::Result<std::unique_ptr<eng::net::Session>> host(const std::string& code,
                                                                 const eng::net::Hello& mine) = 0;
    virtual eng::Result<std::unique_ptr<eng::net::Session>> join(const std::string& address,
                                                                 std::uint16_t port, const std::string& code,
                                                                 const eng::net::Hello& mine) = 0;
    // Tells the network of the game just hosted until it starts; nullptr when none can.
    virtual std::unique_ptr<eng::net::Announcer> announce(const eng::net::Hello& mine) = 0;
};
