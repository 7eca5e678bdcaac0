#include "engine/core/Random.h"

namespace eng {

int Random::range(int min, int max) {
    if (max <= min) return min;
    return std::uniform_int_distribution<int>(min, max - 1)(engine_);
}

float Random::range(float min, float max) {
    if (max <= min) return min;
    // Closed interval: draw on a fine integer grid so that both ends can come up.
    constexpr std::uint32_t kSteps = 1u << 24;
    const std::uint32_t step = std::uniform_int_distribution<std::uint32_t>(0, kSteps)(engine_);
    return min + (max - min) * (static_cast<float>(step) / static_cast<float>(kSteps));
}

}  // namespace eng
