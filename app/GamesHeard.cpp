#include "app/GamesHeard.h"

#include <string>
#include <utility>
#include <vector>

#include "Assets/Scripts/GameManager.h"
#include "engine/net/EnetSession.h"

void GamesHeard::frame(GameManager* director) {
    if (!director || !director->lobbyListening()) {
        listener_.reset();
        return;
    }
    // Another program may hold the port: then no games are listed, and the address still works.
    if (!listener_)
        if (auto made = eng::net::GameListener::make(time_)) listener_ = std::move(made.value());
    std::vector<std::pair<std::string, std::string>> games;
    if (listener_)
        for (const eng::net::GameFound& game : listener_->poll())
            games.emplace_back(game.name, game.port == eng::net::kGamePort
                                              ? game.address
                                              : game.address + ":" + std::to_string(game.port));
    director->showGamesFound(games);
}
