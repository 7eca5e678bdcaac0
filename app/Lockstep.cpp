/*
 * Schedules both sides' commands a fixed number of frames ahead and tells when a frame may run.
 * Local and remote inputs are stored under the frame they take effect on, and each side's
 * knownThrough advances even when a frame has no commands. The gate is the lower of the two.
 * Digests go into two maps by step, and a step is compared once both have it.
 */
#include "app/Lockstep.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFrameMs = 1000.0 / 60.0;
constexpr int kWorkFrames = 2;
// Digests are compared for a while, then forgotten: a match is long, memory is not.
constexpr std::size_t kDigestsKept = 64;

// The maps are ordered by step, so the lowest steps go first.
template <class Map>
void keepLast(Map& map, std::size_t count) {
    while (map.size() > count) map.erase(map.begin());
}

}  // namespace

// Lane 3 tapped is 0x13; 0x16 (value out of range) and 0x31 (a forfeit with a value) are refused.
std::optional<NetCommand> NetCommand::decode(std::uint8_t byte) {
    const int kind = byte >> 4, value = byte & 0x0f;
    switch (kind) {
        case static_cast<int>(Kind::Tap):
        case static_cast<int>(Kind::Emotion):
            if (value < 1 || value > 5) return std::nullopt;
            return NetCommand{static_cast<Kind>(kind), static_cast<std::uint8_t>(value)};
        case static_cast<int>(Kind::Forfeit):
            if (value != 0) return std::nullopt;
            return NetCommand{Kind::Forfeit, 0};
        default:
            return std::nullopt;
    }
}

int Lockstep::delayFor(double roundTripMs, double jitterMs, int inputsEveryMs) {
    if (!std::isfinite(roundTripMs) || !std::isfinite(jitterMs)) return kMaxDelay;
    // A 50 ms round trip with 5 ms jitter is 30 ms, so 2 frames; with the 2 work frames that makes
    // 4, and packets every 40 ms add 2 more.
    const double frames = std::ceil((std::max(roundTripMs, 0.0) / 2 + std::max(jitterMs, 0.0)) / kFrameMs);
    // A packet every n frames leaves a frame's inputs up to n - 1 frames before they go.
    const double paceFrames = std::max(0.0, std::ceil(std::clamp(inputsEveryMs, 0, 1000) / kFrameMs) - 1);
    return static_cast<int>(
        std::clamp(frames + kWorkFrames + paceFrames, double(kMinDelay), double(kMaxDelay)));
}

Lockstep::Lockstep(bool rightSide, int delay)
    : rightSide_(rightSide), delay_(std::clamp(delay, kMinDelay, kMaxDelay)) {
    // Without this head start both sides would wait for inputs that cannot exist. At delay 4,
    // frames 1 to 4 run at once and frame 1's inputs act on frame 5.
    left_.knownThrough = right_.knownThrough = delay_;
}

std::vector<std::uint8_t> Lockstep::giveLocal(long long frame, std::vector<NetCommand> commands) {
    if (commands.size() > kMostPerFrame) commands.resize(kMostPerFrame);
    std::vector<std::uint8_t> bytes;
    for (const NetCommand& c : commands) bytes.push_back(c.encoded());
    Side& side = local();
    const long long effect = frame + delay_;
    if (!commands.empty()) side.byFrame[effect] = std::move(commands);
    side.knownThrough = std::max(side.knownThrough, effect);
    return bytes;
}

std::string Lockstep::takeRemote(long long frame, std::span<const std::uint8_t> bytes) {
    Side& side = remote();
    const long long effect = frame + delay_;
    // Inputs must come in order without gaps: at delay 4 the first accepted frame is 1, then 2.
    if (effect != side.knownThrough + 1)
        return effect <= side.knownThrough ? "a frame already known" : "a frame skipped";
    std::vector<NetCommand> commands;
    for (const std::uint8_t byte : bytes) {
        const std::optional<NetCommand> command = NetCommand::decode(byte);
        if (command && commands.size() < kMostPerFrame)
            commands.push_back(*command);
        else
            ++droppedBytes_;
    }
    if (!commands.empty()) side.byFrame[effect] = std::move(commands);
    // The frame counts as known even if bytes were dropped, so a bad byte cannot stall the match.
    side.knownThrough = effect;
    return "";
}

bool Lockstep::ready(long long frame) const { return frame <= knownThrough(); }

long long Lockstep::knownThrough() const { return std::min(left_.knownThrough, right_.knownThrough); }

std::vector<SidedCommand> Lockstep::commandsOf(long long frame) const {
    std::vector<SidedCommand> out;
    // Left before right whichever side is local, so both programs apply the same order.
    for (const Side* side : {&left_, &right_}) {
        const auto it = side->byFrame.find(frame);
        if (it == side->byFrame.end()) continue;
        for (const NetCommand& c : it->second) out.push_back({side == &right_, c});
    }
    return out;
}

std::map<long long, std::vector<SidedCommand>> Lockstep::log() const {
    std::map<long long, std::vector<SidedCommand>> out;
    // Collects the frames either side has; the next loop fills them in the order of commandsOf.
    for (const Side* side : {&left_, &right_})
        for (const auto& [frame, commands] : side->byFrame) out[frame];
    for (auto& [frame, commands] : out) commands = commandsOf(frame);
    return out;
}

void Lockstep::noteLocalDigest(long long step, std::uint64_t digest) {
    localDigests_[step] = digest;
    keepLast(localDigests_, kDigestsKept);
    compare(step);
}

void Lockstep::noteRemoteDigest(long long step, std::uint64_t digest) {
    remoteDigests_[step] = digest;
    keepLast(remoteDigests_, kDigestsKept);
    compare(step);
}

// Runs after either digest arrives; a step missing on one side is no mismatch. The first
// difference found stays.
void Lockstep::compare(long long step) {
    const auto mine = localDigests_.find(step), theirs = remoteDigests_.find(step);
    if (mine == localDigests_.end() || theirs == remoteDigests_.end() || mine->second == theirs->second)
        return;
    if (!outOfStepAt_) outOfStepAt_ = step;
}

// The log's frames are already those of effect, so no delay is added to them.
void Lockstep::restore(const std::map<long long, std::vector<SidedCommand>>& log, long long leftThrough,
                       long long rightThrough) {
    left_ = {};
    right_ = {};
    for (const auto& [frame, commands] : log)
        for (const SidedCommand& c : commands)
            (c.rightSide ? right_ : left_).byFrame[frame].push_back(c.command);
    left_.knownThrough = std::max<long long>(leftThrough, delay_);
    right_.knownThrough = std::max<long long>(rightThrough, delay_);
}
