#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/GamesHeard.h"
#include "app/LobbyNetwork.h"
#include "app/NetMatch.h"
#include "engine/net/Discovery.h"
#include "engine/net/Session.h"

namespace eng {
class Runtime;
}

// The program's side of the WIFI lobby in the window: it takes the lobby's requests between
// frames (host, join, leave), opens the session, and runs each game frame through the match
// while one is on; before it the home screen runs as usual. A failure's words go to the lobby
// (before the match) or to a toast (during it). After a match with a result the session stays
// open for REMATCH until the player goes home or the peer leaves.
class Lobby {
public:
    // `fingerprint` gives the build's, asked for at the first host or join (it plays a match).
    Lobby(eng::Runtime& runtime, std::function<std::string()> fingerprint,
          std::unique_ptr<LobbyNetwork> network = LobbyNetwork::local());
    ~Lobby();

    // One game frame of the window's loop.
    void frame();
    // The match on the open session, if any.
    const std::optional<NetMatch>& match() const { return match_; }

private:
    void takeRequest();
    void host();
    void join();
    void leave();
    void afterTick();
    void offerRematch();
    void followOffer();
    bool playing() const;
    void discover();
    eng::net::Hello hello();

    eng::Runtime& runtime_;
    std::function<std::string()> makeFingerprint_;
    std::string fingerprint_;
    std::unique_ptr<LobbyNetwork> network_;
    std::unique_ptr<eng::net::Session> session_;
    std::optional<NetMatch> match_;
    // Hosting announces the game until it starts.
    std::unique_ptr<eng::net::Announcer> announcer_;
    GamesHeard heard_{network_->time()};
    // The result screen offers REMATCH on the match's session, until the next match plays.
    bool offering_ = false;
};
