/*
 * Turns a match's start, counts and commands into a flat string of bytes and back, lowest byte
 * first. Encoding writes a fixed header, then one small record per command in ascending frame
 * order. Decoding walks the same layout with a cursor that each read moves on. It checks the
 * counts before the commands, because each command is judged by the delay and the inputs given.
 * The first rule broken ends the decoding with a reason, and no half-filled log is returned.
 */
#include "app/CatchUp.h"

#include <string>

namespace {

// The seed, the four counts and the reserve take 8 bytes each and the delay takes one: 49 bytes. A
// log of two commands is therefore 49 + 2 * 6 = 61 bytes.
constexpr std::size_t kHeader = 8 * 6 + 1;
constexpr std::size_t kPerCommand = 6;  // the frame (4 bytes), the side, the command's byte
constexpr long long kMostBase = 1LL << 40;

void put(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The loop runs from the last byte down, so the bytes 01 02 give 0x0201. Nothing here checks the
// length: decode's size test must come before the first call.
std::uint64_t take(std::span<const std::uint8_t> bytes, std::size_t& at, int count) {
    std::uint64_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = value << 8 | bytes[at + static_cast<std::size_t>(i)];
    at += static_cast<std::size_t>(count);
    return value;
}

eng::Result<void> checkCounts(const CatchUp& c) {
    if (c.delay < Lockstep::kMinDelay || c.delay > Lockstep::kMaxDelay)
        return eng::Failure{"a delay out of range"};
    if (c.base > kMostBase || c.ranThrough > CatchUp::kMostFrames)
        return eng::Failure{"a match beyond its bounds"};
    for (const long long given : {c.hostGiven, c.joinerGiven}) {
        // Neither side gives inputs beyond the frame it waits on, nor lags the frames run.
        if (given > c.ranThrough + Lockstep::kMaxDelay + 1)
            return eng::Failure{"inputs beyond the frames run"};
        // Inputs reach `delay` frames ahead: given through frame 10 with a delay of 3, frame 13
        // can have run but not 14.
        if (given + c.delay < c.ranThrough) return eng::Failure{"frames run without both sides' inputs"};
    }
    return {};
}

eng::Result<void> readCommands(std::span<const std::uint8_t> bytes, std::size_t at, CatchUp& c) {
    long long last = 0;
    while (at < bytes.size()) {
        const auto frame = static_cast<long long>(take(bytes, at, 4));
        const std::uint8_t side = bytes[at++];
        const std::optional<NetCommand> command = NetCommand::decode(bytes[at++]);
        if (side > 1 || !command) return eng::Failure{"a byte that is no command"};
        const long long given = side ? c.joinerGiven : c.hostGiven;
        // Equal frames pass, since several commands may share one. With a delay of 3 and inputs
        // given through 10, only frames 4 to 13 are accepted.
        if (frame < last || frame <= c.delay || frame > given + c.delay)
            return eng::Failure{"a command on frame " + std::to_string(frame) +
                                ", out of order or beyond its side's"};
        std::vector<SidedCommand>& commands = c.log[frame];
        if (commands.size() >= 2 * Lockstep::kMostPerFrame)
            return eng::Failure{"too many commands on a frame"};
        commands.push_back({side == 1, *command});
        last = frame;
    }
    return {};
}

}  // namespace

std::vector<std::uint8_t> CatchUp::encoded() const {
    std::vector<std::uint8_t> out;
    put(out, seed, 8);
    put(out, static_cast<std::uint64_t>(delay), 1);
    for (const long long value : {base, hostGiven, joinerGiven, ranThrough})
        put(out, static_cast<std::uint64_t>(value), 8);
    put(out, 0, 8);  // room for what a later version adds; 0 now
    for (const auto& [frame, commands] : log)
        for (const SidedCommand& c : commands) {
            put(out, static_cast<std::uint64_t>(frame), 4);
            out.push_back(c.rightSide ? 1 : 0);
            out.push_back(c.command.encoded());
        }
    return out;
}

eng::Result<CatchUp> CatchUp::decode(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kHeader || (bytes.size() - kHeader) % kPerCommand != 0)
        return eng::Failure{"a log of " + std::to_string(bytes.size()) + " bytes, which no log has"};
    CatchUp c;
    std::size_t at = 0;
    c.seed = take(bytes, at, 8);
    c.delay = static_cast<int>(take(bytes, at, 1));
    // A huge value would turn negative as a long long and slip under the upper bounds. It becomes
    // kMostBase + 1 instead, which checkCounts refuses for each of the four counts and which its
    // sums cannot overflow.
    const auto count = [&] {
        const std::uint64_t value = take(bytes, at, 8);
        return value > static_cast<std::uint64_t>(kMostBase) ? kMostBase + 1 : static_cast<long long>(value);
    };
    c.base = count();
    c.hostGiven = count();
    c.joinerGiven = count();
    c.ranThrough = count();
    if (take(bytes, at, 8) != 0) return eng::Failure{"a log of another version"};
    if (eng::Result<void> ok = checkCounts(c); !ok) return eng::Failure{ok.error()};
    if (eng::Result<void> ok = readCommands(bytes, at, c); !ok) return eng::Failure{ok.error()};
    return c;
}
