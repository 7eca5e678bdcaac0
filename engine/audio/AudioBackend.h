#pragma once

#include <cstdint>

#include "engine/assets/AssetStore.h"

namespace eng {

// A sound device behind the audio module: one voice per playing source, known by a key that the
// audio system hands out.
class AudioBackend {
public:
    using VoiceKey = std::uint64_t;

    virtual ~AudioBackend() = default;
    // Starts the clip from its beginning on the key's voice, replacing what that voice played.
    virtual void play(VoiceKey key, const ClipAsset& clip, float volume, bool loop) = 0;
    virtual void stop(VoiceKey key) = 0;
    virtual void setVolume(VoiceKey key, float volume) = 0;
};

}  // namespace eng
