/*
 * Wires sound into the engine: the component class goes to the registry, the system that follows
 * its plays to the systems.
 */
#include "engine/audio/Audio.h"

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

namespace eng {

void registerAudio(ClassRegistry& registry, Systems& systems) {
    AudioSource::registerClass(registry);
    systems.add(std::make_unique<AudioSystem>());
}

}  // namespace eng
