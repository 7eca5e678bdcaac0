#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Assets/Scripts/GameManager.h"
#include "engine/net/Discovery.h"

// While the lobby's join panel is open, listens for the games hosts announce and lists them
// there; closed, it lets the port go.
class GamesHeard {
public:
    explicit GamesHeard(const eng::net::TimeSource& time) : time_(time) {}

    void frame(GameManager* director);

    // The join panel's rows for the games heard now. The listener's order (the latest heard first)
    // changes with every announcement, so rows keep their games instead: a game stays in its row
    // while it is heard, one no longer heard leaves its row empty, and a new one takes the first
    // empty row. No row moves under the player's finger while it shows.
    std::vector<std::optional<GameManager::GameHeard>> place(const std::vector<eng::net::GameFound>& heard);

private:
    const eng::net::TimeSource& time_;
    std::unique_ptr<eng::net::GameListener> listener_;
    // The address each row shows, by which a game keeps its row.
    std::vector<std::optional<std::string>> rowAddresses_ =
        std::vector<std::optional<std::string>>(GameManager::kGamesShown);
};
