#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace eng {

class Log;
struct MixerLibrary;

// Sound through SDL_mixer: one reserved mixer channel per voice, one decoded chunk per clip file.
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

    Mix_Chunk* chunkFor(const ClipAsset& clip);
    int channelFor(VoiceKey key);
    int freeChannel();

    Log& log_;
    const MixerLibrary& mix_;
    std::map<std::string, Mix_Chunk*> chunks_;  // nullptr: the file could not be decoded
    std::map<VoiceKey, int> channels_;
    std::set<int> reserved_;
    int allocated_ = 0;
};

}  // namespace eng
