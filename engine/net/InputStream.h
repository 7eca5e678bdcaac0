#pragma once
// The two halves of the per-frame input stream, and what keeps the link honest: the window of
// sequence numbers already seen and the round-trip estimate.

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>

#include "engine/core/Result.h"
#include "engine/net/Wire.h"

namespace eng::net {

// This side's frames until the peer acknowledges them; each batch repeats them all (the oldest
// first, as many as a packet holds), so a lost packet is made good by the next one.
class InputSender {
public:
    // The most frames held unacknowledged: the game's lockstep never runs this far ahead.
    static constexpr std::size_t kMostUnacked = 60 * 60;

    Result<void> push(long long frame, std::span<const std::uint8_t> events);
    void acknowledge(long long frame);
    std::optional<InputBatch> batch(long long acked) const;
    void restart(long long next);
    bool empty() const { return unacked_.empty(); }

private:
    std::deque<FrameInput> unacked_;
    long long next_ = 1;
};

// The peer's frames, handed on once and in order; frames far ahead of the next one are not kept,
// so a hostile batch cannot make it hold more than the window.
class InputReceiver {
public:
    static constexpr long long kWindow = 600;

    void take(InputBatch batch);
    // The frames that now follow on with none missing, as one InputsArrived event.
    std::optional<Event> arrived();
    long long acked() const { return next_ - 1; }
    void restart(long long next);

private:
    std::map<long long, Bytes> waiting_;
    long long next_ = 1;
};

// The sequence numbers of a link's authentic packets; anything at or below one already taken, or
// older than the window, counts as replayed.
class ReplayWindow {
public:
    static constexpr std::uint32_t kWidth = 1024;

    bool isFresh(std::uint32_t sequence) const;
    void mark(std::uint32_t sequence);

private:
    std::array<std::uint64_t, kWidth / 64> bits_{1};  // 0 is never sent
    std::uint32_t highest_ = 0;
};

// The round trip as the median of the last few samples, and their mean deviation from it. A
// median, not a smoothed mean: the first trips come while a side is still busy pairing (the
// code's stretching takes tens of ms), and a mean seeded with such a trip stays inflated for
// many samples, which made the input delay come out several frames too long.
class RoundTrip {
public:
    static constexpr size_t kKept = 9;

    void sample(double ms);
    LinkQuality quality() const { return quality_; }

private:
    std::array<double, kKept> recent_{};
    size_t next_ = 0;
    LinkQuality quality_;
};

}  // namespace eng::net
