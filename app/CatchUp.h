#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "app/Lockstep.h"
#include "engine/core/Result.h"

// What the one who stayed sends a peer whose program restarted mid-match: the match's start (seed,
// delay, where its input frames begin on the session), how far each side's inputs reached, the
// frame it has run to, and every command. The restarted program replays it headless to that frame.
struct CatchUp {
    // The longest match a log may describe, in frames (an hour of game time, as a replay file).
    static constexpr long long kMostFrames = 3600 * 60;

    std::uint64_t seed = 0;
    int delay = Lockstep::kMinDelay;
    long long base = 0;       // the session's input frame before this match's first
    long long hostGiven = 0;  // the last frame each side gave inputs on
    long long joinerGiven = 0;
    long long ranThrough = 0;  // the frame the one who stayed has run to
    std::map<long long, std::vector<SidedCommand>> log;

    std::vector<std::uint8_t> encoded() const;
    // Nothing from the peer is trusted: counts within a match's bounds, frames in order and within
    // what each side has given, only bytes that are commands; else the reason it is refused.
    static eng::Result<CatchUp> decode(std::span<const std::uint8_t> bytes);
};
