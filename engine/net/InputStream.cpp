/*
 * Keeps input frames flowing over a link that may lose, repeat or reorder packets. The sender
 * holds each frame until it is acknowledged and repeats it in every batch until then; the receiver
 * puts frames back in order and releases them without gaps. Beside them are a sliding bitmap of
 * seen sequence numbers and a round-trip estimate.
 */
#include "engine/net/InputStream.h"

#include <algorithm>
#include <cmath>

namespace eng::net {

Result<void> InputSender::push(long long frame, std::span<const std::uint8_t> events) {
    if (frame != next_)
        return Failure{"inputs: frame " + std::to_string(frame) + " where " + std::to_string(next_) +
                       " is next"};
    if (events.size() > FrameInput::kLongestEvents) return Failure{"inputs: too many for one frame"};
    // A full backlog is refused, not trimmed, since dropping a frame would leave a gap the
    // receiver could never pass.
    if (unacked_.size() >= kMostUnacked) return Failure{"inputs: the peer acknowledges nothing"};
    unacked_.push_back({frame, Bytes(events.begin(), events.end())});
    ++next_;
    return {};
}

// Acknowledgements are cumulative: frame 7 also clears 5 and 6, and an old one changes nothing.
void InputSender::acknowledge(long long frame) {
    while (!unacked_.empty() && unacked_.front().frame <= frame) unacked_.pop_front();
}

std::optional<InputBatch> InputSender::batch(long long acked) const {
    if (unacked_.empty()) return std::nullopt;
    InputBatch batch;
    batch.acked = acked;
    batch.firstFrame = unacked_.front().frame;
    const std::size_t count = std::min(unacked_.size(), InputBatch::kMostFrames);
    batch.frames.assign(unacked_.begin(), unacked_.begin() + static_cast<std::ptrdiff_t>(count));
    return batch;
}

void InputSender::restart(long long next) {
    unacked_.clear();
    next_ = next;
}

void InputReceiver::take(InputBatch batch) {
    for (auto& frame : batch.frames) {
        // Skips frames already released or too far ahead, which bounds the memory held. A repeated
        // frame keeps its first copy.
        if (frame.frame < next_ || frame.frame >= next_ + kWindow) continue;
        waiting_.try_emplace(frame.frame, std::move(frame.events));
    }
}

// With next_ at 5 and frames 5, 6 and 8 waiting, this releases 5 to 6 and leaves 8 until 7 comes.
std::optional<Event> InputReceiver::arrived() {
    if (waiting_.empty() || waiting_.begin()->first != next_) return std::nullopt;
    Event event;
    event.kind = EventKind::InputsArrived;
    event.firstFrame = next_;
    while (!waiting_.empty() && waiting_.begin()->first == next_) {
        event.inputs.push_back({next_, std::move(waiting_.begin()->second)});
        waiting_.erase(waiting_.begin());
        ++next_;
    }
    event.lastFrame = next_ - 1;
    return event;
}

void InputReceiver::restart(long long next) {
    waiting_.clear();
    next_ = next;
}

// Only asks; a number counts as seen once mark() is called.
bool ReplayWindow::isFresh(std::uint32_t sequence) const {
    if (sequence > highest_) return true;
    const std::uint32_t age = highest_ - sequence;
    if (age >= kWidth) return false;
    return !(bits_[(sequence % kWidth) / 64] >> (sequence % 64) & 1);
}

void ReplayWindow::mark(std::uint32_t sequence) {
    // Moving the top up clears the slots of the numbers that fall out of the window.
    const std::uint64_t top = std::min<std::uint64_t>(sequence, std::uint64_t{highest_} + kWidth);
    // From 10 to 13 this clears 11, 12 and 13. The cap limits a big jump to one window's width,
    // and 64 bits keep the counter from wrapping.
    for (std::uint64_t s = std::uint64_t{highest_} + 1; s <= top; ++s)
        bits_[(s % kWidth) / 64] &= ~(std::uint64_t{1} << (s % 64));
    highest_ = std::max(highest_, sequence);
    bits_[(sequence % kWidth) / 64] |= std::uint64_t{1} << (sequence % 64);
}

void RoundTrip::sample(double ms) {
    recent_[next_] = ms;
    next_ = (next_ + 1) % kKept;
    ++quality_.samples;
    const size_t count = std::min(static_cast<size_t>(quality_.samples), kKept);
    // Sorts a copy, as recent_ must stay in ring order. Samples 10, 12 and 50 give a median of 12
    // and a jitter of (2 + 0 + 38) / 3, about 13.3.
    std::array<double, kKept> sorted = recent_;
    std::sort(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(count));
    const double median = sorted[count / 2];
    double deviation = 0;
    for (size_t i = 0; i < count; ++i) deviation += std::abs(sorted[i] - median);
    quality_.roundTripMs = median;
    quality_.jitterMs = deviation / static_cast<double>(count);
}

}  // namespace eng::net
