/*
 * Records a match as inputs, commands and state digests, and plays such a recording back while
 * checking that the state still agrees. replay_ serves both directions: it is filled while
 * recording and read while playing. Frames and steps are counted from the clock in replay_.start.
 * The numbering counts on processInput running before a frame's fixed steps and endFrame after
 * them, where a run is found to be over. A mismatch is kept in drift_, which ends playback.
 */
#include "engine/replay/ReplaySystem.h"

#include <algorithm>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Services.h"

namespace eng {

namespace {

// The seed of the next scene load, from the last one: every match of a run follows from the
// program's seed, and each stands on its own.
std::uint64_t nextSeedAfter(std::uint64_t seed) {
    // The addition comes first because the xors and multiplications alone would turn a seed of 0
    // into 0 again.
    std::uint64_t z = seed + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

// Each function in the rules, and finished itself, may be empty and is tested before its call.
// Without matchBegun a recording never finishes through endFrame.
ReplaySystem::ReplaySystem(MatchRules rules, std::string program, Finished finished)
    : rules_(std::move(rules)), program_(std::move(program)), finished_(std::move(finished)) {}

void ReplaySystem::beginRecording(Scene& scene, std::uint64_t seed) {
    mode_ = Mode::Recording;
    replay_ = {};
    replay_.program = program_;
    replay_.seed = seed;
    replay_.start = scene.services().clock;
    replay_.setup = rules_.setup ? rules_.setup(scene) : nlohmann::json::object();
    matchBegun_ = false;
    nextSeed_ = nextSeedAfter(seed);
    // Seeded after setup has run, so numbers drawn there cannot shift those the load gets.
    scene.services().random.seed(seed);
}

// Neither the clock nor the generator is set here directly, yet frames are counted from
// replay_.start, so the scene's clock has to match it for the inputs to meet their frames.
void ReplaySystem::beginPlayback(Scene& scene, Replay replay) {
    mode_ = Mode::Playing;
    replay_ = std::move(replay);
    nextInput_ = 0;
    nextCommand_ = 0;
    playbackEnded_ = false;
    drift_.reset();
    speed_ = 1;
    closeRequested_ = false;
    controls_.reset();
    showProgress(scene);
    if (rules_.applySetup) rules_.applySetup(scene, replay_.setup);
}

void ReplaySystem::queueCommand(bool rightSide, std::uint8_t code) {
    queued_.push_back({0, rightSide, code});
}

void ReplaySystem::applyQueued(Scene& scene) {
    // The queue is emptied before the loop, so a command queued by applyCommand waits for the next
    // call instead of growing the list being walked.
    for (ReplayCommand& command : std::exchange(queued_, {})) {
        command.frame = frameOf(scene);
        if (mode_ == Mode::Recording) replay_.commands.push_back(command);
        if (rules_.applyCommand) rules_.applyCommand(scene, command);
    }
}

long long ReplaySystem::frameOf(const Scene& scene) const {
    return scene.services().clock.frames - replay_.start.frames;
}

long long ReplaySystem::stepOf(const Scene& scene) const {
    return scene.services().clock.fixedSteps - replay_.start.fixedSteps;
}

void ReplaySystem::processInput(Scene& scene) {
    applyQueued(scene);
    if (mode_ == Mode::Recording) recordInput(scene);
    if (mode_ == Mode::Playing) playInput(scene);
}

// Pointer moves change nothing a match depends on (presses and releases carry their own point).
void ReplaySystem::recordInput(Scene& scene) {
    // Input comes before the frame's fixed steps, so it takes effect on the next one: with 120
    // steps done it is noted for step 121.
    const long long frame = frameOf(scene), step = stepOf(scene) + 1;
    for (const InputEvent& event : scene.services().input.pending())
        if (event.kind != InputEvent::Kind::PointerMove) replay_.inputs.push_back({frame, step, event});
}

// The player's own taps do not reach a match being watched: only its controls see them.
void ReplaySystem::playInput(Scene& scene) {
    Input& input = scene.services().input;
    // The player's events must be taken out before the recorded ones are pushed, or the controls
    // would get those too.
    for (const InputEvent& event : input.take()) answer(controls_.handle(event));
    const long long frame = frameOf(scene);
    // The cursor moves only on an exact match, so inputs must be in frame order and no frame may
    // be skipped. With frames 3, 3 and 7, frame 3 pushes two and the cursor waits for 7.
    for (; nextInput_ < replay_.inputs.size() && replay_.inputs[nextInput_].frame == frame; ++nextInput_)
        input.push(replay_.inputs[nextInput_].event);
    for (; nextCommand_ < replay_.commands.size() && replay_.commands[nextCommand_].frame == frame;
         ++nextCommand_)
        if (rules_.applyCommand) rules_.applyCommand(scene, replay_.commands[nextCommand_]);
}

void ReplaySystem::answer(const ReplayControls::Request& request) {
    if (request.kind == ReplayControls::Request::Kind::Speed) speed_ = request.speed;
    if (request.kind == ReplayControls::Request::Kind::Close) requestClose();
}

// The match's own time: the frames before it (the home screen) are run at once.
void ReplaySystem::showProgress(const Scene& scene) {
    const auto matchTime = [&](long long frames) {
        // The match's first frame counts as one: with matchFrame 121 and a length of 720 that is
        // 600 frames, or 10 seconds.
        return static_cast<double>(std::max(0LL, frames - replay_.matchFrame + 1)) * Replay::kFrame;
    };
    controls_.show({replay_.result, matchTime(frameOf(scene)), matchTime(replay_.frames), speed_});
}

const Drawable* ReplaySystem::overlay() const { return playing() ? &controls_ : nullptr; }

void ReplaySystem::endFixedStep(Scene& scene) {
    if (mode_ == Mode::Idle || !rules_.digest) return;
    const long long step = stepOf(scene);
    if (step % Replay::kDigestEvery != 0) return;
    lastDigest_ = rules_.digest(scene);
    if (mode_ == Mode::Recording) replay_.digests.push_back({step, lastDigest_});
    if (mode_ == Mode::Playing) checkDigest(step, lastDigest_);
}

void ReplaySystem::checkDigest(long long step, std::uint64_t digest) {
    // Digests must lie 50 steps apart without gaps: step 50 is entry 0 and step 150 entry 2. Only
    // the first mismatch is kept, so the message names the earliest step.
    const auto index = static_cast<size_t>(step / Replay::kDigestEvery) - 1;
    if (drift_ || index >= replay_.digests.size()) return;
    const std::uint64_t recorded = replay_.digests[index].value;
    if (digest == recorded) return;
    drift_ = ReplayDrift{step, "the state digest after step " + std::to_string(step) + " is " +
                                   digestText(digest) + "; the recording has " + digestText(recorded)};
}

void ReplaySystem::beforeReload(Scene& scene) {
    if (mode_ == Mode::Playing) {
        // stepOf needs the old replay_.start, so the drift is noted before beginRecording replaces
        // it. beginRecording leaves drift_ alone.
        if (!drift_) drift_ = ReplayDrift{stepOf(scene), "the scene reloaded before the recording's end"};
        mode_ = Mode::Idle;
        playbackEnded_ = true;
    }
    beginRecording(scene, nextSeed_);
}

void ReplaySystem::endFrame(Scene& scene) {
    // The frame of a load belongs to the recording before it.
    if (mode_ == Mode::Idle || frameOf(scene) == 0) return;
    if (mode_ == Mode::Playing) {
        showProgress(scene);
        if (frameOf(scene) >= replay_.frames || drift_) finishPlayback(scene);
        return;
    }
    if (!matchBegun_ && rules_.matchBegun && rules_.matchBegun(scene)) {
        matchBegun_ = true;
        replay_.matchFrame = frameOf(scene);
    }
    const std::string result = matchBegun_ && rules_.result ? rules_.result(scene) : std::string();
    if (!result.empty()) finishRecording(scene, result);
}

void ReplaySystem::endRecording(Scene& scene, const std::string& result) {
    replay_.frames = frameOf(scene);
    replay_.steps = stepOf(scene);
    replay_.result = result;
    replay_.finalDigest = rules_.digest ? rules_.digest(scene) : 0;
    lastDigest_ = replay_.finalDigest;
    if (rules_.describe) replay_.match = rules_.describe(scene);
    mode_ = Mode::Idle;
}

void ReplaySystem::finishRecording(Scene& scene, const std::string& result) {
    endRecording(scene, result);
    lastRecorded_ = replay_;
    if (finished_) finished_(replay_);
}

std::optional<Replay> ReplaySystem::cutRecording(Scene& scene, const std::string& why) {
    if (mode_ != Mode::Recording) return std::nullopt;
    // The reason takes the result's place, and neither finished_ nor lastRecorded_ gets this
    // recording.
    endRecording(scene, why);
    replay_.cutShort = true;
    return replay_;
}

// The end state must agree as well: the digest, the result, the art sets and the names.
void ReplaySystem::finishPlayback(Scene& scene) {
    mode_ = Mode::Idle;
    playbackEnded_ = true;
    lastRecorded_ = replay_;
    lastDigest_ = rules_.digest ? rules_.digest(scene) : 0;
    if (drift_) return;
    // The checks run in order and the first mismatch is the one reported. A recording cut short
    // holds a reason as its result, so there the rules must report an empty result instead.
    const long long step = stepOf(scene);
    if (lastDigest_ != replay_.finalDigest)
        drift_ = ReplayDrift{step, "the final state digest is " + digestText(lastDigest_) +
                                       "; the recording has " + digestText(replay_.finalDigest)};
    else if (const std::string ends = replay_.cutShort ? "" : replay_.result;
             rules_.result && rules_.result(scene) != ends)
        drift_ = ReplayDrift{
            step, "the match ends in '" + rules_.result(scene) + "'; the recording in '" + ends + "'"};
    else if (rules_.describe && rules_.describe(scene) != replay_.match)
        drift_ = ReplayDrift{step, "the match shows " + rules_.describe(scene).dump() + "; the recording " +
                                       replay_.match.dump()};
}

// False as well where the component finds no ReplaySystem.
bool replaying(const Component& from) {
    const ReplaySystem* replays = from.system<ReplaySystem>();
    return replays && replays->playing();
}

void watchAgain(const Component& from) {
    if (ReplaySystem* replays = from.system<ReplaySystem>()) replays->requestWatchAgain();
}

}  // namespace eng
