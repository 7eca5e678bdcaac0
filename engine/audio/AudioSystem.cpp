#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"

namespace eng {

AudioSystem::~AudioSystem() { stopAll(); }

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
    stopAll();
    backend_ = std::move(backend);
}

void AudioSystem::recordPlay(const AudioSource& source) {
    // Nobody reads the record in a plain game session; a cap keeps it from growing for hours.
    if (plays_.size() >= kMaxRecordedPlays) plays_.erase(plays_.begin());
    plays_.push_back({source.clip()->path, source.volume(), source.object().path()});
}

std::vector<AudioPlay> AudioSystem::takePlays() { return std::exchange(plays_, {}); }

void AudioSystem::render(Runtime& runtime) {
    if (!backend_) return;
    releaseFinishedVoices();
    for (AudioSource* source : runtime.scene().findObjectsOfType<AudioSource>())
        if (source->isPlaying()) mirror(*source);
}

void AudioSystem::releaseFinishedVoices() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        const Voice& voice = *it;
        const bool goesOn = voice.source && voice.source->isPlaying() &&
                            voice.source->playSerial() == voice.serial;
        if (goesOn) {
            ++it;
            continue;
        }
        backend_->stop(voice.key);
        it = voices_.erase(it);
    }
}

void AudioSystem::mirror(AudioSource& source) {
    Voice* voice = voiceOf(source);
    if (!voice) {
        start(source);
        return;
    }
    if (voice->loop != source.loop()) {
        // The device cannot change the looping of a sound under way; it starts again.
        const AudioBackend::VoiceKey key = voice->key;
        backend_->stop(key);
        std::erase_if(voices_, [key](const Voice& v) { return v.key == key; });
        start(source);
        return;
    }
    if (voice->volume != source.volume()) {
        backend_->setVolume(voice->key, source.volume());
        voice->volume = source.volume();
    }
}

void AudioSystem::start(AudioSource& source) {
    const Voice voice{nextKey_++, source.ref<AudioSource>(), source.playSerial(), source.volume(),
                      source.loop()};
    backend_->play(voice.key, *source.clip(), voice.volume, voice.loop);
    voices_.push_back(voice);
}

AudioSystem::Voice* AudioSystem::voiceOf(const AudioSource& source) {
    for (Voice& voice : voices_)
        if (voice.source.get() == &source) return &voice;
    return nullptr;
}

void AudioSystem::stopAll() {
    if (backend_)
        for (const Voice& voice : voices_) backend_->stop(voice.key);
    voices_.clear();
}

}  // namespace eng
