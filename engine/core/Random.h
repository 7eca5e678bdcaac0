#pragma once

#include <cstdint>
#include <memory>
#include <random>

namespace eng {

// The one random generator of the runtime; seedable so that tests and bug reports replay.
// A match two programs play together draws from a generator of its own (`match()`), split off
// with `splitMatch`: it maps the generator's bits to a range by our own arithmetic, the same on
// every standard library, and cosmetic draws (clouds, names, the prepare screen) no longer shift
// it. Until a split, `match()` is this generator itself, so ordinary matches draw as they always did.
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

    // The generator of the match's own draws.
    Random& match() { return match_ ? *match_ : *this; }
    void splitMatch(std::uint64_t seed);
    void joinMatch() { match_.reset(); }
    bool split() const { return match_ != nullptr; }
    // The generator's whole state, folded to 64 bits, so that two programs can compare it.
    std::uint64_t stateDigest() const;
    // Draws taken so far (portable generators only count them).
    std::uint64_t draws() const { return draws_; }

private:
    struct Portable {};
    Random(std::uint64_t seed, Portable) : engine_(seed), portable_(true) {}
    // A uniform integer in [0, bound) from whole 64-bit outputs, without the standard library's
    // distributions: rejection of the short last stretch keeps it exactly uniform.
    std::uint64_t below(std::uint64_t bound);

    std::mt19937_64 engine_;
    bool portable_ = false;
    std::uint64_t draws_ = 0;
    std::unique_ptr<Random> match_;
};

}  // namespace eng
