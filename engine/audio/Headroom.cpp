/*
 * Keeps peak and volume by voice and derives the shared gain afresh on each query, so a set or
 * removed voice shifts the levels of the others too.
 */
#include "engine/audio/Headroom.h"

#include <algorithm>
#include <cmath>

namespace eng {

void Headroom::set(Key key, float peak, float volume) {
    voices_[key] = {std::clamp(peak, 0.0f, 1.0f), std::clamp(volume, 0.0f, 1.0f)};
}

bool Headroom::setVolume(Key key, float volume) {
    const auto found = voices_.find(key);
    if (found == voices_.end()) return false;
    found->second.volume = std::clamp(volume, 0.0f, 1.0f);
    return true;
}

void Headroom::remove(Key key) { voices_.erase(key); }

// Two voices at peak 1 and volume 1 reach 2, so the gain is 0.445 and each level 56 of 128. With
// no voices the reach is 0 and the division is skipped.
float Headroom::gain() const {
    float reach = 0;
    for (const auto& [key, voice] : voices_) reach += voice.peak * voice.volume;
    return reach > kCeiling ? kCeiling / reach : 1.0f;
}

int Headroom::level(Key key) const {
    const auto found = voices_.find(key);
    return found == voices_.end() ? 0 : levelOf(found->second.volume, gain());
}

int Headroom::levelOf(float volume, float gain) {
    return static_cast<int>(std::floor(std::clamp(volume * gain, 0.0f, 1.0f) * kFullLevel));
}

}  // namespace eng
