#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One command of a match between two programs, as it goes on the wire: one byte, its kind in the
// high half and its value in the low half.
struct NetCommand {
    enum class Kind : std::uint8_t { Tap = 1, Emotion = 2, Forfeit = 3 };
    Kind kind = Kind::Tap;
    std::uint8_t value = 0;  // the lane (1 to 5), the emotion's number (1 to 5), 0 for a forfeit

    std::uint8_t encoded() const { return static_cast<std::uint8_t>(static_cast<int>(kind) << 4 | value); }
    // Nothing from the peer is trusted: a byte no command encodes is no command.
    static std::optional<NetCommand> decode(std::uint8_t byte);
    bool operator==(const NetCommand&) const = default;
};

// A command of either side on the frame it takes effect, in the order both programs apply them.
struct SidedCommand {
    bool rightSide = false;
    NetCommand command;
    bool operator==(const SidedCommand&) const = default;
};

// The frame gate of deterministic lockstep: a command given on frame F takes effect on frame
// F + delay on both programs, and a frame runs only once both sides' commands for it are known.
// Frames up to `delay` have none. It also keeps the match's whole command log (for catch-up and
// the recording) and compares the two sides' digests.
class Lockstep {
public:
    static constexpr int kMinDelay = 2;
    static constexpr int kMaxDelay = 10;
    // The most commands one side gives in a frame (the wire carries 64 bytes a frame).
    static constexpr std::size_t kMostPerFrame = 16;

    // Half the round trip plus the jitter, in frames rounded up, plus two for the frame's own
    // work, plus the frames an input may wait for its packet (`inputsEveryMs`, the sessions'
    // pace), within kMinDelay..kMaxDelay.
    static int delayFor(double roundTripMs, double jitterMs, int inputsEveryMs = 0);

    Lockstep(bool rightSide, int delay);

    bool rightSide() const { return rightSide_; }
    int delay() const { return delay_; }

    // This side's commands given while frame `frame` is about to run; they take effect on
    // frame + delay. The bytes to send as that frame's inputs. Extra commands beyond the frame's
    // limit are dropped.
    std::vector<std::uint8_t> giveLocal(long long frame, std::vector<NetCommand> commands);
    // The peer's inputs given on its frame `frame` (taking effect on frame + delay). Bad bytes are dropped
    // (and counted); a frame already known or outside what the peer can have sent yet is refused with the
    // reason.
    std::string takeRemote(long long frame, std::span<const std::uint8_t> bytes);
    long long droppedBytes() const { return droppedBytes_; }

    // Whether both sides' commands of `frame` are known.
    bool ready(long long frame) const;
    // The left side's commands, then the right side's.
    std::vector<SidedCommand> commandsOf(long long frame) const;
    // Every frame with a command, both sides, for a program catching up or a recording.
    std::map<long long, std::vector<SidedCommand>> log() const;
    // The last frame both sides' commands are known for.
    long long knownThrough() const;
    // The last frame one side's commands are known for.
    long long knownThrough(bool rightSide) const { return (rightSide ? right_ : left_).knownThrough; }
    // A restarted program takes up the match where the log of the one who stayed has it: every
    // command, and each side's commands known through the frame given (at least the delay).
    void restore(const std::map<long long, std::vector<SidedCommand>>& log, long long leftThrough,
                 long long rightThrough);

    // Digests after a step, this side's and the peer's; the first step where they differ.
    void noteLocalDigest(long long step, std::uint64_t digest);
    void noteRemoteDigest(long long step, std::uint64_t digest);
    std::optional<long long> outOfStepAt() const { return outOfStepAt_; }

private:
    struct Side {
        std::map<long long, std::vector<NetCommand>> byFrame;
        long long knownThrough = 0;
    };
    Side& local() { return rightSide_ ? right_ : left_; }
    Side& remote() { return rightSide_ ? left_ : right_; }
    void compare(long long step);

    bool rightSide_;
    int delay_;
    Side left_, right_;
    long long droppedBytes_ = 0;
    std::map<long long, std::uint64_t> localDigests_, remoteDigests_;
    std::optional<long long> outOfStepAt_;
};
