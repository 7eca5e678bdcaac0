#pragma once

#include <memory>

#include "engine/net/Discovery.h"

class GameManager;

// While the lobby's join panel is open, listens for the games hosts announce and lists them
// there; closed, it lets the port go.
class GamesHeard {
public:
    explicit GamesHeard(const eng::net::TimeSource& time) : time_(time) {}

    void frame(GameManager* director);

private:
    const eng::net::TimeSource& time_;
    std::unique_ptr<eng::net::GameListener> listener_;
};
