#pragma once
// Finding games on the local network: a host announces itself by UDP broadcast on one port every
// second (its player's name and avatar and its game port; nothing secret), and a listener keeps
// the games it heard from lately. An announcement is only a hint: joining still needs the code.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Result.h"
#include "engine/net/Session.h"

namespace eng::net {

inline constexpr std::uint16_t kDiscoveryPort = 47816;

struct GameFound {
    std::string address;  // numeric IPv4, as the announcement came from
    std::uint16_t port = 0;
    std::string name;
    int avatar = 0;
    std::int64_t heardMs = 0;
};

// Announcements: their binary form, checked as strictly as a session's packets.
std::vector<std::uint8_t> encodeAnnouncement(const std::string& name, int avatar, std::uint16_t port);
Result<GameFound> decodeAnnouncement(const std::uint8_t* data, std::size_t size);

class Announcer {
public:
    static constexpr int kEveryMs = 1000;

    // `to`: where announcements go (the broadcast address on a network; tests give 127.0.0.1).
    static Result<std::unique_ptr<Announcer>> make(const std::string& name, int avatar,
                                                   std::uint16_t gamePort, const TimeSource& time,
                                                   const std::string& to = "255.255.255.255",
                                                   std::uint16_t discoveryPort = kDiscoveryPort);
    ~Announcer();
    Announcer(const Announcer&) = delete;
    Announcer& operator=(const Announcer&) = delete;

    // Announces if a second has passed since the last time; never blocks.
    void poll();

private:
    Announcer(int socket, std::vector<std::uint8_t> announcement, std::uint32_t to, std::uint16_t port,
              const TimeSource& time);

    int socket_;
    std::vector<std::uint8_t> announcement_;
    std::uint32_t to_;
    std::uint16_t port_;
    const TimeSource& time_;
    std::int64_t lastMs_ = 0;
    bool announced_ = false;
};

class GameListener {
public:
    static constexpr int kForgetAfterMs = 3500;  // three announcements missed
    static constexpr std::size_t kMostGames = 32;

    // `bind`: the local address to listen on (empty: all); port 0 asks for a free one (tests).
    static Result<std::unique_ptr<GameListener>> make(const TimeSource& time,
                                                      std::uint16_t port = kDiscoveryPort,
                                                      const std::string& bind = "");
    ~GameListener();
    GameListener(const GameListener&) = delete;
    GameListener& operator=(const GameListener&) = delete;

    std::uint16_t port() const { return port_; }
    // Reads what came; the games heard within kForgetAfterMs, the latest first.
    std::vector<GameFound> poll();
    long long malformed() const { return malformed_; }

private:
    GameListener(int socket, std::uint16_t port, const TimeSource& time);
    void keep(GameFound game);

    int socket_;
    std::uint16_t port_;
    const TimeSource& time_;
    std::map<std::pair<std::string, std::uint16_t>, GameFound> games_;
    long long malformed_ = 0;
};

}  // namespace eng::net
