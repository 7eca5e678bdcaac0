/*
 * Opens real ENet sessions for the lobby, as host or joiner, and the announcer that advertises a
 * hosted game on the port it listens on. Sessions and announcer are all made with the one steady
 * clock that time() also returns, so the lobby and its match read the same time.
 */
#include "app/LobbyNetwork.h"

#include "engine/net/EnetSession.h"

namespace {

class LocalNetwork final : public LobbyNetwork {
public:
    const eng::net::TimeSource& time() const override { return time_; }

    eng::Result<std::unique_ptr<eng::net::Session>> host(const std::string& code,
                                                         const eng::net::Hello& mine) override {
        auto hosted = eng::net::hostSession(eng::net::kGamePort, code, mine, time_);
        if (!hosted) return eng::Failure{hosted.error()};
        return std::move(hosted.value().session);
    }

    eng::Result<std::unique_ptr<eng::net::Session>> join(const std::string& address, std::uint16_t port,
                                                         const std::string& code,
                                                         const eng::net::Hello& mine) override {
        return eng::net::joinSession(address, port, code, mine, time_);
    }

    std::unique_ptr<eng::net::Announcer> announce(const eng::net::Hello& mine) override {
        auto made = eng::net::Announcer::make(mine.name, mine.avatar, eng::net::kGamePort, time_);
        // A failed announcer is no error here: the lobby tests for nullptr, and the hosted game
        // can still be joined by typing the address.
        return made ? std::move(made.value()) : nullptr;
    }

private:
    eng::net::SteadyTime time_;
};

}  // namespace

std::unique_ptr<LobbyNetwork> LobbyNetwork::local() { return std::make_unique<LocalNetwork>(); }
