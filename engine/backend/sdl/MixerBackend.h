#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/Headroom.h"

struct Mix_Chunk;

namespace eng {

class Log;
struct MixerLibrary;

// Sound through SDL_mixer: one reserved mixer channel per voice, one decoded chunk per clip file.
// The channels' levels keep the mix's headroom: however many sounds play at once, none clips.
class MixerBackend : public AudioBackend {
public:
    // Opens the sound device; without one the backend stays closed and `create` gives nothing.
    static std::unique_ptr<MixerBackend> create(Log& log);
    ~MixerBackend() override;
    MixerBackend(const MixerBackend&) = delete;
    MixerBackend& operator=(const MixerBackend&) = delete;

    void play(VoiceKey key, const ClipAsset& clip, float volume, bool loop) override;
    void stop(VoiceKey key) override;
    void setVolume(VoiceKey key, float volume) override;

private:
    MixerBackend(Log& log, const MixerLibrary& mix) : log_(log), mix_(mix) {}

    struct Decoded {
        Mix_Chunk* chunk = nullptr;  // nullptr: the file could not be decoded
        float peak = 0;              // its loudest sample, 0 to 1
    };
    struct Channel {
        int number = -1;
        int level = 0;  // the mixer level it was given last
    };

    const Decoded& decoded(const ClipAsset& clip);
    int channelFor(VoiceKey key);
    int freeChannel();
    // Gives every channel the level the headroom asks for: first those that go down, then those
    // that go up, so that the mix never passes the ceiling in between.
    void relevel();

    Log& log_;
    const MixerLibrary& mix_;
    std::map<std::string, Decoded> chunks_;
    std::map<VoiceKey, Channel> channels_;
    Headroom headroom_;
    std::set<int> reserved_;
    int allocated_ = 0;
};

}  // namespace eng
