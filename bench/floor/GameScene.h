#pragma once

#include <cstdint>
#include <memory>

#include "engine/HeadlessRuntime.h"

namespace bench {

constexpr const char* kScene = "Scenes/Game.scene.json";

// The game's classes on a fresh headless runtime, with the class-wide state of an earlier one
// cleared; `load` also loads the real scene (nullptr when it does not load).
std::unique_ptr<eng::HeadlessRuntime> freshGame(std::uint64_t seed, bool load = true);
// The home screen after one frame, then (when `match`) a match started and `frames` frames run.
std::unique_ptr<eng::HeadlessRuntime> gameAt(std::uint64_t seed, bool match, int frames);
// Clears the class-wide state a runtime leaves behind.
void forgetGame();

}  // namespace bench
