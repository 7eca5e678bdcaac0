/*
 * Keeps the join panel's list of games up to date, one call a frame. frame() owns the listener's
 * life and passes what it hears to place(), which gives each game a row. The row addresses
 * remembered between calls are what hold a game in place.
 */
#include "app/GamesHeard.h"

#include <algorithm>
#include <utility>

#include "engine/net/EnetSession.h"

namespace {

// As the player would type it: the port only when it is not the game's own.
std::string addressOf(const eng::net::GameFound& game) {
    // The result is also the key a game is known by in place(), so two games at one address on
    // different ports count as two.
    if (game.port == eng::net::kGamePort) return game.address;
    return game.address + ":" + std::to_string(game.port);
}

}  // namespace

void GamesHeard::frame(GameManager* director) {
    if (!director || !director->lobbyListening()) {
        listener_.reset();
        // Forgets the games but keeps the length, from which place() takes its number of rows.
        rowAddresses_.assign(GameManager::kGamesShown, std::nullopt);
        return;
    }
    // Another program may hold the port: then no games are listed, and the address still works.
    if (!listener_)
        if (auto made = eng::net::GameListener::make(time_)) listener_ = std::move(made.value());
    director->showGamesFound(place(listener_ ? listener_->poll() : std::vector<eng::net::GameFound>()));
}

// Known games go back first, newcomers fill the gaps: with rows A, B, empty and C, B heard, the
// result is C, B, empty.
std::vector<std::optional<GameManager::GameHeard>> GamesHeard::place(
    const std::vector<eng::net::GameFound>& heard) {
    std::vector<std::optional<GameManager::GameHeard>> rows(rowAddresses_.size());
    std::vector<GameManager::GameHeard> newcomers;
    for (const eng::net::GameFound& game : heard) {
        GameManager::GameHeard shown{game.name, addressOf(game), game.avatar};
        const auto kept = std::ranges::find(rowAddresses_, std::optional<std::string>(shown.address));
        if (kept == rowAddresses_.end())
            newcomers.push_back(std::move(shown));
        else
            rows[static_cast<std::size_t>(kept - rowAddresses_.begin())] = std::move(shown);
    }
    for (GameManager::GameHeard& game : newcomers) {
        const auto free = std::ranges::find_if(rows, [](const auto& row) { return !row; });
        // Newcomers beyond the free rows are dropped for now and get another chance at the next
        // call.
        if (free == rows.end()) break;
        *free = std::move(game);
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        rowAddresses_[i] = rows[i] ? std::optional<std::string>(rows[i]->address) : std::nullopt;
    return rows;
}
