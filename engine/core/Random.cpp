#include "engine/core/Random.h"

#include <sstream>

namespace eng {

namespace {

constexpr std::uint32_t kFloatSteps = 1u << 24;

}  // namespace

int Random::range(int min, int max) {
    if (max <= min) return min;
    if (!portable_) return std::uniform_int_distribution<int>(min, max - 1)(engine_);
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(below(span)));
}

float Random::range(float min, float max) {
    if (max <= min) return min;
    // Closed interval: draw on a fine integer grid so that both ends can come up.
    const std::uint32_t step = portable_
                                   ? static_cast<std::uint32_t>(below(kFloatSteps + 1ull))
                                   : std::uniform_int_distribution<std::uint32_t>(0, kFloatSteps)(engine_);
    return min + (max - min) * (static_cast<float>(step) / static_cast<float>(kFloatSteps));
}

std::uint64_t Random::below(std::uint64_t bound) {
    ++draws_;
    // The largest multiple of `bound` that fits: outputs at or above it would favour low values.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % bound;
    std::uint64_t bits = engine_();
    while (bits >= limit) bits = engine_();
    return bits % bound;
}

void Random::splitMatch(std::uint64_t seed) { match_.reset(new Random(seed, Portable{})); }

// The engine's text form is its whole state, and is defined by the standard for this engine.
std::uint64_t Random::stateDigest() const {
    std::ostringstream text;
    text << engine_;
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text.str()) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ULL;
    return hash ^ draws_;
}

}  // namespace eng
