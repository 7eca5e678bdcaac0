#pragma once

// The mix's headroom: what every sounding voice can add at its loudest stays under full scale, so
// that no combination of sounds ever clips.

#include <cstdint>
#include <map>

namespace eng {

// Each voice can reach its clip's peak times its volume; the sum of those, for all the voices at
// once, is the most the mix can reach (sounds started together peak together). While that sum
// stays under the ceiling every voice plays at its own volume; past it every voice is turned down
// by one gain, so that the balance between them holds.
class Headroom {
public:
    using Key = std::uint64_t;

    static constexpr float kCeiling = 0.89f;  // 1 dB under full scale
    static constexpr int kFullLevel = 128;    // a mixer level at full volume (SDL_mixer's)

    // A voice sounds, or changes its volume; `peak` is its clip's loudest sample, 0 to 1.
    void set(Key key, float peak, float volume);
    // False for a voice not set.
    bool setVolume(Key key, float volume);
    void remove(Key key);

    // The gain every voice gets now, 0 to 1.
    float gain() const;
    // The mixer level a voice gets now, rounded down so that the sum stays under the ceiling.
    int level(Key key) const;
    // The mixer level of a sound at `volume` under `gain`.
    static int levelOf(float volume, float gain);

private:
    struct Voice {
        float peak = 0;
        float volume = 0;
    };
    std::map<Key, Voice> voices_;
};

}  // namespace eng
