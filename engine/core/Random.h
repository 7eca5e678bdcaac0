#pragma once

#include <cstdint>
#include <random>

namespace eng {

// The one random generator of the runtime; seedable so that tests and bug reports replay.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) : engine_(seed) {}
    void seed(std::uint64_t seed) { engine_.seed(seed); }

    // min included, max excluded; min when the range is empty.
    int range(int min, int max);
    // Both bounds included.
    float range(float min, float max);
    // 0..1, both included.
    float value() { return range(0.0f, 1.0f); }

private:
    std::mt19937_64 engine_;
};

}  // namespace eng
