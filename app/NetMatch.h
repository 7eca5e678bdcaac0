#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/Lockstep.h"
#include "engine/net/Session.h"

namespace eng {
class Runtime;
class Scene;
}  // namespace eng

// A match between two programs over a paired session, one game frame at a time: the start (both
// nonces make the seed; the host picks the input delay from the round trip), the lockstep gate,
// the digests both sides compare, and the end (a result of its own, a forfeit, out of step).
class NetMatch {
public:
    enum class Phase { Pairing, Starting, Playing, Ended };
    // How long a frame may wait for the peer before the waiting popup shows, and before the one
    // who stayed wins.
    static constexpr long long kWaitingShownMs = 750;
    static constexpr long long kForfeitMs = 15000;
    static constexpr long long kDigestEvery = 50;
    // Round trips the host measures before it picks the input delay.
    static constexpr int kTripsForDelay = 3;

    // `selfName`: the name this side's hello gave.
    NetMatch(eng::Runtime& runtime, eng::net::Session& session, bool host, std::uint64_t nonce,
             std::string selfName);

    // A nonce from the system's generator, for the seed both sides make.
    static std::uint64_t drawNonce();
    // This player's hello: the build's fingerprint, the identity holder's name and the avatar the
    // player picked.
    static eng::net::Hello helloFor(const eng::Scene& scene, const std::string& fingerprint);

    // One turn of the program's loop: polls the session and runs the next game frame if both
    // sides' commands for it are known. `waitedMs`: wall time since the last frame ran (for the
    // waiting popup and the forfeit). True if a frame ran.
    bool tick(long long waitedMs);
    // Polls the session and takes what came (pairing, the start, inputs, the peer's end) without
    // running a frame.
    void poll();
    // One turn of a program's loop: tick() with the time since the last frame ran (or since the
    // first turn of the match). True if a frame ran.
    bool turn(const eng::net::TimeSource& time);
    // Turns until the next game frame has run, the match is no longer playing or `stop` says so;
    // the forfeit bounds the wait. True if a frame ran.
    bool nextFrame(const eng::net::TimeSource& time, const std::function<bool()>& stop);

    Phase phase() const { return phase_; }
    const std::optional<Lockstep>& lockstep() const { return lockstep_; }
    // "" while the match goes on; else "win", "loss", or the failure's words.
    const std::string& outcome() const { return outcome_; }
    // Why the match ended when no side won: "out of step", "wrong code", "connection lost", ...
    const std::string& failure() const { return failure_; }
    long long framesRun() const { return frame_ - 1; }
    long long stalledTicks() const { return stalls_; }
    bool waitingShown() const { return waitingShown_; }
    const eng::net::Hello& peer() const { return peer_; }
    std::uint64_t lastDigest() const { return lastDigest_; }
    // A test's desync: this side's digests are reported one off from here on.
    void skewDigests() { skew_ = 1; }
    // REMATCH: this player wants the next match on the same session. It begins on both programs
    // once both want it; neither side starts one alone. Only after a match with a result.
    void wantRematch();
    bool canRematch() const { return phase_ == Phase::Ended && !outcome_.empty() && failure_.empty(); }
    bool rematchWanted() const { return rematchWanted_; }
    bool peerWantsRematch() const { return peerWantsRematch_; }
    // After a match with a result, the words of a peer that left since ("host gone", ...).
    const std::string& peerLeft() const { return peerLeft_; }
    // Frames a restarted program ran headless to catch up (0 if it never did).
    long long caughtUpFrames() const { return caughtUpFrames_; }
    // Out of step: the file this side's recording of the match so far went to ("" if none).
    const std::string& outOfStepRecording() const { return outOfStepRecording_; }

    // The kinds of the reliable messages between the two programs, as they go on the wire.
    enum Message : std::uint8_t {
        kNonce = 1,
        kStart = 2,
        kDigest = 3,
        kResult = 4,
        kCatchUp = 5,
        kRematch = 6
    };

private:
    void handle(const eng::net::Event& event);
    void handleMessage(const eng::net::Event& event);
    void paired(const eng::net::Hello& peer);
    void startMatch(std::uint64_t seed, int delay);
    void sendNonce(Message kind, std::uint64_t value, int delay);
    bool runFrame();
    void stepFrame();
    void sendCatchUp();
    void takeCatchUp(const std::vector<std::uint8_t>& bytes);
    std::vector<NetCommand> localCommands();
    void applyCommands(const std::vector<SidedCommand>& commands);
    void takeInputs(const std::vector<eng::net::FrameInput>& inputs);
    void feedLockstep();
    void answerNonce();
    void checkDigest();
    void finish();
    void showWaiting(bool shown);
    void fail(const std::string& words);
    void keepOutOfStepRecording();
    void takeRematchWish();
    void rematch();
    void endNetworkRules();

    eng::Runtime& runtime_;
    eng::net::Session& session_;
    bool host_;
    std::string selfName_;
    std::uint64_t nonce_;
    std::uint64_t seed_ = 0;
    Phase phase_ = Phase::Pairing;
    eng::net::Hello peer_;
    std::optional<Lockstep> lockstep_;
    long long frame_ = 1;
    // The session numbers input frames across all matches on it; this match's frame 1 is base_ + 1.
    long long base_ = 0;
    // The peer's inputs not yet taken by the lockstep (it may start the next match first).
    std::map<long long, std::vector<std::uint8_t>> remoteInputs_;
    long long fedThrough_ = 0;
    std::optional<std::uint64_t> peerNonce_;
    long long givenThrough_ = 0;
    long long stepsAtStart_ = 0;
    long long stalls_ = 0;
    bool waitingShown_ = false;
    long long lastDigestStep_ = 0;
    std::uint64_t lastDigest_ = 0;
    std::uint64_t skew_ = 0;
    // The restarted peer's nonce asks for a match while the one it left goes on: dropped.
    bool dropNextNonce_ = false;
    long long caughtUpFrames_ = 0;
    // When the last frame ran, for turn(); unset until the first turn of a match.
    std::optional<std::int64_t> lastRanMs_;
    std::string outcome_;
    std::string failure_;
    std::string outOfStepRecording_;
    bool rematchWanted_ = false;
    bool peerWantsRematch_ = false;
    std::string peerLeft_;
};
