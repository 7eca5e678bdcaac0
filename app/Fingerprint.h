#pragma once

#include <string>

namespace eng {
struct RuntimeOptions;
}

// The build's fingerprint for the hello of a network match: the version and the final digest of a
// short built-in match between two sides' scripted taps. Two builds that would play a match
// differently (another compiler, Box2D build or rule) have different ones and refuse each other
// before the match starts. It plays on the game's class-wide flags as a fresh start has them, and
// puts back what they held.
std::string buildFingerprint(const eng::RuntimeOptions& options, const std::string& version);
