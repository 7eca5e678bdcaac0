/*
 * Opens the session the options ask for and drives a single NetMatch over it, without a window,
 * until enough matches have ended, a stop signal comes or the network fails. Each pass of the loop
 * lets the bot act, gives the match one turn, takes the screenshot if it is due, and only then
 * deals with a match that has ended. Later matches are rematches on the same NetMatch and session.
 * `opened` owns the session and the match holds a reference to it, so `opened` has to outlive the
 * match.
 */
#include "app/NetRun.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <thread>

#include "Assets/Scripts/InfoManager.h"
#include "app/Autoplay.h"
#include "app/NetMatch.h"
#include "app/ProgramOptions.h"
#include "app/StopSignals.h"
#include "engine/Runtime.h"
#include "engine/backend/sdl/RasterCache.h"
#include "engine/backend/sdl/Screenshot.h"
#include "engine/net/EnetSession.h"
#include "engine/net/Pairing.h"

namespace {

// The usage text in ProgramOptions.cpp gives this exit status as 5; the two change together.
constexpr int kNetworkFailed = 5;

// The result screen comes in over a moment: the picture waits for it.
constexpr int kResultShown = 90;

// Returns true even when the write failed, so the caller's `shot` is set and the picture is tried
// once, not again on every turn.
bool takeScreenshot(eng::Runtime& runtime, const eng::ProgramOptions& options, int framesFirst = 0) {
    for (int i = 0; i < framesFirst; ++i) runtime.frame(eng::Runtime::kFrame);
    const eng::Result<void> written =
        eng::writeScreenshot(runtime.scene(), options.screenshot, eng::rasterCacheFolder(options.dataDir));
    if (!written) std::fprintf(stderr, "screenshot: %s\n", written.error().c_str());
    return true;
}

// Frames count 60 to the second: 5400 frames print as 90.0 s. A match won by forfeit has a failure
// as well as an outcome, and it follows after "; ".
void printMatch(const NetMatch& match, int number) {
    const double seconds = static_cast<double>(match.framesRun()) / 60.0;
    std::printf("match %d: %s after %.1f s of game time against %s%s%s\n", number, match.outcome().c_str(),
                seconds, match.peer().name.c_str(), match.failure().empty() ? "" : "; ",
                match.failure().c_str());
    std::fflush(stdout);
}

// The carrier's own words may already name the network; the line says it once.
eng::Failure networkFailure(const std::string& error) {
    // rfind from position 0 can match only at the start: "wrong code" gains the prefix, "network:
    // wrong code" stays as it is.
    return {error.rfind("network: ", 0) == 0 ? error : "network: " + error};
}

}  // namespace

eng::Result<NetworkSession> openNetworkSession(const eng::ProgramOptions& options,
                                               const eng::net::Hello& hello,
                                               const eng::net::TimeSource& time) {
    // The optional is tested, not its number, so --host 0 still hosts.
    if (!options.hostPort) {
        auto joined = eng::net::joinSession(options.joinAddress, static_cast<std::uint16_t>(options.joinPort),
                                            options.code, hello, time);
        if (!joined) return networkFailure(joined.error());
        return NetworkSession{std::move(joined.value()), options.joinPort, options.code};
    }
    const std::string code = options.code.empty() ? eng::net::drawPairingCode() : options.code;
    eng::Result<eng::net::HostedSession> hosted =
        eng::net::hostSession(static_cast<std::uint16_t>(*options.hostPort), code, hello, time);
    if (!hosted) return networkFailure(hosted.error());
    // The port that was bound, since the one asked for may be 0.
    return NetworkSession{std::move(hosted.value().session), hosted.value().port, code};
}

int runNetworkMatches(eng::Runtime& runtime, Autoplay* bot, const eng::ProgramOptions& options,
                      const std::string& fingerprint) {
    eng::net::SteadyTime time;
    const eng::net::Hello hello = NetMatch::helloFor(runtime.scene(), fingerprint);
    auto opened = openNetworkSession(options, hello, time);
    if (!opened) {
        std::fprintf(stderr, "%s\n", opened.error().c_str());
        return kNetworkFailed;
    }
    if (options.hostPort) {
        std::printf("hosting on port %d with code %s: waiting for a player\n", opened.value().port,
                    opened.value().code.c_str());
        std::fflush(stdout);
    }
    eng::net::Session& session = *opened.value().session;
    NetMatch match(runtime, session, options.hostPort.has_value(), NetMatch::drawNonce(), hello.name);
    const int matches = options.matches.value_or(1);
    int played = 0;
    bool playing = false, shot = options.screenshot.empty();
    while (played < matches && !eng::StopSignals::received()) {
        // `playing` still holds the phase of the pass before, so this runs on a change into
        // Playing and not on every frame. The bot's clock restarts ahead of its first
        // beforeFrame().
        if (!playing && match.phase() == NetMatch::Phase::Playing) {
            std::printf("playing against %s\n", match.peer().name.c_str());
            std::fflush(stdout);
            if (bot) bot->clockRestarted();
        }
        playing = match.phase() == NetMatch::Phase::Playing;
        if (bot && playing) bot->beforeFrame();
        // No frame ran, so the loop rests a moment instead of spinning while it waits for the
        // peer.
        if (!match.turn(time)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // --after 2.5 comes due once 150 frames have run.
        if (!shot && match.framesRun() >= std::llround(options.after * 60))
            shot = takeScreenshot(runtime, options);
        if (match.phase() != NetMatch::Phase::Ended) continue;
        if (!shot) shot = takeScreenshot(runtime, options, kResultShown);
        // An empty outcome means no side won, and the match's own failure counts. With an outcome
        // only the peer's leaving does, so a forfeit win is printed below instead of ending with
        // status 5.
        const std::string& failure = match.outcome().empty() ? match.failure() : match.peerLeft();
        if (!failure.empty()) {
            std::fprintf(stderr, "network: %s\n", failure.c_str());
            session.close();
            runtime.quit();
            return kNetworkFailed;
        }
        // Waiting for the peer's REMATCH: the match is printed once.
        if (match.rematchWanted()) continue;
        printMatch(match, ++played);
        // A forfeit: the peer is gone, no match follows.
        if (!match.failure().empty()) break;
        // With --matches 3 this asks after matches 1 and 2; the third ends the loop.
        if (played < matches) match.wantRematch();
    }
    // The last inputs and the goodbye reach the peer before the program ends.
    for (int i = 0; i < 20; ++i) {
        // Twenty rounds of 5 ms keep the session polled for about a tenth of a second.
        session.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    session.close();
    runtime.quit();
    return 0;
}
