#include "engine/audio/Audio.h"

#include <memory>

#include "engine/Runtime.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

namespace eng {

void registerAudio(Runtime& runtime) {
    AudioSource::registerClass(runtime.registry());
    runtime.addSystem(std::make_unique<AudioSystem>());
}

}  // namespace eng
