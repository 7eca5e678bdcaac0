#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/System.h"
#include "engine/replay/Replay.h"
#include "engine/replay/ReplayControls.h"

namespace eng {

class Component;

// What the engine asks of the game to record and replay its matches; the program fills it in,
// since only the game knows its state and when a match begins and ends.
struct MatchRules {
    // A hash of everything that decides the match, after a fixed step.
    std::function<std::uint64_t(Scene&)> digest;
    // What the game carries into a scene load (class-wide flags, names, choices the device holds),
    // and putting it back.
    std::function<nlohmann::json(Scene&)> setup;
    std::function<void(Scene&, const nlohmann::json&)> applySetup;
    // Whether a match is being played in this frame, and its result once it has one ("" before).
    std::function<bool(Scene&)> matchBegun;
    std::function<std::string(Scene&)> result;
    // The match's art sets and names, noted when it ends.
    std::function<nlohmann::json(Scene&)> describe;
    // A recorded command of a match between two programs, put to the game as the network did.
    std::function<void(Scene&, const ReplayCommand&)> applyCommand;
};

// Where a replay first differs from its recording.
struct ReplayDrift {
    long long step = 0;
    std::string what;
};

// Records every scene load as a possible match: at each load it seeds the generator afresh (so
// that a match depends on nothing before it) and notes the clock; then every input of every frame
// and a state digest every 50 steps, until the game reports the match's result. Or it plays a
// recording back: the recorded inputs replace the live ones, frame by frame, and each digest is
// checked at its step. Added first, so that it sees a frame's input before anyone takes it: while
// a replay plays, the player's own input reaches only its controls.
class ReplaySystem : public System {
public:
    using Finished = std::function<void(const Replay&)>;

    ReplaySystem(MatchRules rules, std::string program, Finished finished);

    // The recording of the scene load about to happen, with the generator seeded by `seed`.
    void beginRecording(Scene& scene, std::uint64_t seed);
    // Plays `replay` from now on: called as the scene reloads at the replay's start, once the old
    // scene is gone.
    void beginPlayback(Scene& scene, Replay replay);

    // A command of a match between two programs for the coming frame: recorded and put to the game
    // in that frame's input phase, where a replay puts it too. Applied a moment earlier, between
    // frames, a tap's timed routines would start on the frame before's clock and end a frame apart
    // from the replay's, and the digests that count them would differ.
    void queueCommand(bool rightSide, std::uint8_t code);
    // Ends the recording under way at this frame, before the match has a result (two programs out
    // of step), `why` in the result's place. No finished match: nobody is told, and it is not the
    // one to watch again. Nothing if no recording is under way.
    std::optional<Replay> cutRecording(Scene& scene, const std::string& why);

    bool recording() const { return mode_ == Mode::Recording; }
    bool playing() const { return mode_ == Mode::Playing; }
    // The replay just played has come to its end (or drifted); cleared by the next playback.
    bool playbackEnded() const { return playbackEnded_; }
    const std::optional<ReplayDrift>& drift() const { return drift_; }
    std::uint64_t lastDigest() const { return lastDigest_; }
    const Replay& current() const { return replay_; }
    // Frames of the recording or replay run so far.
    long long playedFrames(const Scene& scene) const { return frameOf(scene); }
    // The last match recorded to its end, for watching again.
    const std::optional<Replay>& lastRecorded() const { return lastRecorded_; }

    // The game asks to watch its last match again; the program takes the request between frames.
    void requestWatchAgain() { watchAgainRequested_ = true; }
    bool takeWatchAgain() { return std::exchange(watchAgainRequested_, false); }

    // Game frames per frame the window draws while a replay plays (one of ReplayControls::kSpeeds):
    // every frame stays 1/60 s of game time, so the replay is the same at every speed.
    int speed() const { return speed_; }
    // The player leaves the replay being played (its close button, Escape); the program takes the
    // request between frames and runs the rest of the recording at once, to its result screen.
    void requestClose() { closeRequested_ = playing(); }
    bool takeClose() { return std::exchange(closeRequested_, false) && playing(); }

    void processInput(Scene& scene) override;
    void endFixedStep(Scene& scene) override;
    void beforeReload(Scene& scene) override;
    void endFrame(Scene& scene) override;
    // The controls, while a replay plays.
    const Drawable* overlay() const override;

private:
    enum class Mode { Idle, Recording, Playing };

    long long frameOf(const Scene& scene) const;
    long long stepOf(const Scene& scene) const;
    void recordInput(Scene& scene);
    void playInput(Scene& scene);
    void applyQueued(Scene& scene);
    void answer(const ReplayControls::Request& request);
    void showProgress(const Scene& scene);
    void checkDigest(long long step, std::uint64_t digest);
    void endRecording(Scene& scene, const std::string& result);
    void finishRecording(Scene& scene, const std::string& result);
    void finishPlayback(Scene& scene);

    MatchRules rules_;
    std::string program_;
    Finished finished_;
    Mode mode_ = Mode::Idle;
    Replay replay_;
    bool matchBegun_ = false;
    size_t nextInput_ = 0;
    size_t nextCommand_ = 0;
    std::vector<ReplayCommand> queued_;
    std::uint64_t nextSeed_ = 0;
    std::uint64_t lastDigest_ = 0;
    bool playbackEnded_ = false;
    std::optional<ReplayDrift> drift_;
    std::optional<Replay> lastRecorded_;
    bool watchAgainRequested_ = false;
    ReplayControls controls_;
    int speed_ = 1;
    bool closeRequested_ = false;
};

// Game-facing: whether the frame being run is a replay's (a match watched again is not played:
// it counts no result).
bool replaying(const Component& from);
// Game-facing: asks for the last match to be played again from its start.
void watchAgain(const Component& from);

}  // namespace eng
