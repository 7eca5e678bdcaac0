#include "app/Lobby.h"

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <string_view>

#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/InfoManager.h"
#include "Assets/Scripts/RematchOffer.h"
#include "Assets/Scripts/ToastMessage.h"
#include "engine/Runtime.h"
#include "engine/net/EnetSession.h"
#include "engine/net/Pairing.h"
#include "engine/replay/Replay.h"

namespace {

// The carrier's words name the network for a log or a terminal; in the lobby the player is in it.
std::string forThePlayer(const std::string& error) {
    constexpr std::string_view kPrefix = "network: ";
    return error.starts_with(kPrefix) ? error.substr(kPrefix.size()) : error;
}

bool allDigits(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A port typed after the address: digits only, 1 to 65535 (a larger number must not wrap round).
std::optional<std::uint16_t> portOf(const std::string& text) {
    if (text.empty() || text.size() > 5 || !allDigits(text)) return std::nullopt;
    const int port = std::stoi(text);
    if (port < 1 || port > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(port);
}

bool sixDigits(const std::string& code) { return code.size() == 6 && allDigits(code); }

}  // namespace

Lobby::Lobby(eng::Runtime& runtime, std::function<std::string()> fingerprint,
             std::unique_ptr<LobbyNetwork> network)
    : runtime_(runtime), makeFingerprint_(std::move(fingerprint)), network_(std::move(network)) {}

Lobby::~Lobby() { leave(); }

void Lobby::frame() {
    discover();
    const bool wasPlaying = playing();
    if (match_) match_->turn(network_->time());
    // Once the match began the scene is its own: the frame waits for the lockstep.
    if (!wasPlaying && !playing()) runtime_.frame(eng::Replay::kFrame);
    afterTick();
}

bool Lobby::playing() const { return match_ && match_->phase() == NetMatch::Phase::Playing; }

// A failure before the match shows in the lobby; one during it in a toast over the result.
// Requests are taken first: a player who left the match from the pause screen gets no REMATCH.
void Lobby::afterTick() {
    takeRequest();
    if (playing()) offering_ = false;
    if (offering_) return followOffer();
    if (!match_ || match_->phase() != NetMatch::Phase::Ended) return;
    if (match_->canRematch()) return offerRematch();
    const std::string words = match_->failure();
    const bool played = !match_->outcome().empty() || words == "out of step";
    leave();
    if (words.empty()) return;
    if (played) {
        ToastMessage::showIn(runtime_.scene(), words);
    } else if (GameManager* director = GameManager::find(runtime_.scene())) {
        director->showLobbyStatus(words);
    }
}

void Lobby::offerRematch() {
    RematchOffer* offer = RematchOffer::find(runtime_.scene());
    if (!offer) return leave();
    offer->offer(match_->peer().name);
    offering_ = true;
}

// Until the next match plays: the presses go to the match, and the peer's answer to the screen.
// A scene load that is no rematch (HOME) takes the offer away, and the session with it.
void Lobby::followOffer() {
    RematchOffer* offer = RematchOffer::find(runtime_.scene());
    if (!offer || !offer->offered()) return leave();
    if (offer->takePress()) match_->wantRematch();
    // A peer gone after the result, or while the rematch starts.
    const bool startFailed = match_->phase() == NetMatch::Phase::Ended && !match_->canRematch();
    const std::string gone = startFailed ? match_->failure() : match_->peerLeft();
    if (!gone.empty()) {
        offer->withdraw(gone);
        return leave();
    }
    if (match_->peerWantsRematch()) offer->showPeerWants();
}

void Lobby::discover() {
    if (playing()) announcer_.reset();
    if (announcer_) announcer_->poll();
    heard_.frame(GameManager::find(runtime_.scene()));
}

void Lobby::takeRequest() {
    GameManager* director = GameManager::find(runtime_.scene());
    const std::string request = director ? director->takeLobbyRequest() : "";
    if (request == "host") host();
    if (request == "join") join();
    if (request == "leave") leave();
}

eng::net::Hello Lobby::hello() {
    if (fingerprint_.empty()) fingerprint_ = makeFingerprint_();
    return NetMatch::helloFor(runtime_.scene(), fingerprint_);
}

void Lobby::host() {
    leave();
    GameManager* director = GameManager::find(runtime_.scene());
    const std::string code = eng::net::drawPairingCode();
    const eng::net::Hello mine = hello();
    auto hosted = network_->host(code, mine);
    if (!hosted) {
        if (director) director->showLobbyStatus(forThePlayer(hosted.error()));
        return;
    }
    session_ = std::move(hosted.value());
    match_.emplace(runtime_, *session_, true, NetMatch::drawNonce(), mine.name);
    if (director) director->showLobbyCode(code);
    announcer_ = network_->announce(mine);
}

void Lobby::join() {
    leave();
    GameManager* director = GameManager::find(runtime_.scene());
    if (!director) return;
    const std::string code = director->lobbyEntry("code");
    std::string address = director->lobbyEntry("address");
    std::uint16_t port = eng::net::kGamePort;
    if (const size_t colon = address.find(':'); colon != std::string::npos) {
        const std::optional<std::uint16_t> given = portOf(address.substr(colon + 1));
        if (!given) {
            director->showLobbyStatus("The port after ':' is a number from 1 to 65535");
            return;
        }
        port = *given;
        address.resize(colon);
    }
    if (address.empty()) {
        director->showLobbyStatus("Type the host's address or pick a game");
        return;
    }
    if (!sixDigits(code)) {
        director->showLobbyStatus("The code is the six digits the host shows");
        return;
    }
    const eng::net::Hello mine = hello();
    auto joined = network_->join(address, port, code, mine);
    if (!joined) {
        director->showLobbyStatus(forThePlayer(joined.error()));
        return;
    }
    session_ = std::move(joined.value());
    match_.emplace(runtime_, *session_, false, NetMatch::drawNonce(), mine.name);
}

void Lobby::leave() {
    offering_ = false;
    announcer_.reset();
    match_.reset();
    if (session_) session_->close();
    session_.reset();
}
