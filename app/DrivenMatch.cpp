/*
 * Plays a networked match for a driver that asks for one frame at a time. Opening makes the
 * session from the program's options and builds the match on it; after that the match's phase
 * decides what a call does. Until play begins, polling carries the pairing and the start, while
 * frames asked for may still run on the runtime alone. During play a frame runs only through the
 * match, which may wait for the peer. The state answer is put together afresh from the match and
 * the session's counters.
 */
#include "app/DrivenMatch.h"

#include <chrono>
#include <thread>

#include "app/DriverRequest.h"
#include "app/ProgramOptions.h"
#include "engine/Runtime.h"
#include "engine/replay/Replay.h"

namespace {

using Json = nlohmann::json;

// The session reads it for as long as it lives; it keeps no state of its own.
const eng::net::TimeSource& wallClock() {
    static const eng::net::SteadyTime time;
    return time;
}

const char* phaseName(NetMatch::Phase phase) {
    switch (phase) {
        case NetMatch::Phase::Pairing:
            return "pairing";
        case NetMatch::Phase::Starting:
            return "starting";
        case NetMatch::Phase::Playing:
            return "playing";
        case NetMatch::Phase::Ended:
            return "ended";
    }
    // Reached only by a value outside the four phases, so that each path returns a string.
    return "";
}

// Each command applied through `ranThrough`, as [frame, "left" or "right", its byte]: both
// sides' lists are the same (one side's own may already hold some for frames to come).
Json commandsOf(const Lockstep& lockstep, long long ranThrough) {
    // A frame past `ranThrough` adds an empty list: with 120 frames run, a command logged for
    // frame 123 stays out until that frame has run.
    Json list = Json::array();
    for (const auto& [frame, commands] : lockstep.log())
        for (const SidedCommand& c : frame <= ranThrough ? commands : std::vector<SidedCommand>())
            list.push_back(Json::array({frame, c.rightSide ? "right" : "left", c.command.encoded()}));
    return list;
}

}  // namespace

eng::Result<std::unique_ptr<DrivenMatch>> DrivenMatch::open(eng::Runtime& runtime,
                                                            const eng::ProgramOptions& options,
                                                            const std::string& fingerprint) {
    const eng::net::Hello hello = NetMatch::helloFor(runtime.scene(), fingerprint);
    eng::Result<NetworkSession> opened = openNetworkSession(options, hello, wallClock());
    if (!opened) return eng::Failure{opened.error()};
    // The constructor is private, so std::make_unique could not call it. The session is moved in,
    // and the match owns it from here on.
    return std::unique_ptr<DrivenMatch>(
        new DrivenMatch(runtime, std::move(opened.value()), options.hostPort.has_value(), hello.name));
}

// Members are built in the order the class declares them, so opened_ must stay declared before
// match_: the session has to be in place when match_ is given it. They are destroyed in reverse,
// match_ first.
DrivenMatch::DrivenMatch(eng::Runtime& runtime, NetworkSession opened, bool host, const std::string& selfName)
    : runtime_(runtime),
      opened_(std::move(opened)),
      host_(host),
      match_(runtime, *opened_.session, host, NetMatch::drawNonce(), selfName) {}

// The goodbye reaches the peer, so that it ends at once instead of after the forfeit's wait.
DrivenMatch::~DrivenMatch() { opened_.session->close(); }

// The turn that begins the match may run its first frame.
std::string DrivenMatch::frame(const std::function<bool()>& stop) {
    // One request is worth one frame. When tick returns true the call ends here, so that no second
    // frame follows. Otherwise the phase is read again, since tick may have changed it, and
    // decides between the runtime's frame and the match's.
    if (match_.phase() != NetMatch::Phase::Playing && match_.tick(0)) return {};
    if (match_.phase() != NetMatch::Phase::Playing) {
        runtime_.runFrames(1);
        return {};
    }
    // A wait cut short by `stop` returns "" too, so that it is not reported as a lost peer.
    if (match_.nextFrame(wallClock(), stop) || stop()) return {};
    return "the match ended waiting for the peer: " + match_.failure() +
           (match_.outcome().empty() ? "" : " (a " + match_.outcome() + " for this side)");
}

Json DrivenMatch::state(eng::DriverRequest& request, const std::function<bool()>& stop) {
    const std::optional<double> wait = request.optionalSeconds("wait");
    if (request.failed()) return {};
    if (wait && *wait > kLongestWait) {
        request.fail("\"wait\" is at most " + std::to_string(static_cast<int>(kLongestWait)) + " seconds");
        return {};
    }
    // Without "wait" the state is told at once, whatever the phase. A wait of 0 fails while the
    // match is still pairing or starting.
    if (wait && !waitForStart(*wait, stop)) {
        request.fail(
            std::string("no match began within the wait: ") +
            (match_.phase() == NetMatch::Phase::Pairing ? "no player has paired" : "the start has not come"));
        return {};
    }
    return describe();
}

// Pairing and the start are messages only: no game frame runs before the match begins.
bool DrivenMatch::waitForStart(double seconds, const std::function<bool()>& stop) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // An ended match leaves the loop as well and counts as success: the caller then reads the
    // outcome and failure from the state instead of sitting out the wait.
    while (match_.phase() == NetMatch::Phase::Pairing || match_.phase() == NetMatch::Phase::Starting) {
        if (stop() || std::chrono::steady_clock::now() >= until) return false;
        match_.poll();
        // The pause keeps the loop from taking a whole processor core while it polls.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void DrivenMatch::idle() { match_.poll(); }

Json DrivenMatch::describe() const {
    Json out = {{"ok", true}};
    out["phase"] = phaseName(match_.phase());
    out["host"] = host_;
    if (host_) {
        out["port"] = opened_.port;
        out["code"] = opened_.code;
    }
    out["peer"] = match_.peer().name;
    out["outcome"] = match_.outcome();
    out["failure"] = match_.failure();
    // Without a lockstep there is no delay to tell: it is null, and the commands below are an
    // empty list.
    out["delay"] = match_.lockstep() ? Json(match_.lockstep()->delay()) : Json(nullptr);
    out["frames"] = match_.framesRun();
    out["digest"] = eng::digestText(match_.lastDigest());
    out["stalls"] = match_.stalledTicks();
    out["waiting"] = match_.waitingShown();
    out["caughtUp"] = match_.caughtUpFrames();
    out["commands"] = match_.lockstep() ? commandsOf(*match_.lockstep(), match_.framesRun()) : Json::array();
    const eng::net::Counters counted = opened_.session->counters();
    out["dropped"] = {{"malformed", counted.malformed},
                      {"otherSession", counted.otherSession},
                      {"replayed", counted.replayed},
                      {"forged", counted.forged}};
    return out;
}
