#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"

namespace eng {

AudioSystem::~AudioSystem() { stopAll(); }

void AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
    stopAll();
    backend_ = std::move(backend);
    adoptPlaying_ = backend_ != nullptr;
}

void AudioSystem::setSilent(bool silent) {
    if (silent_ && !silent) adoptLoops_ = true;
    silent_ = silent;
}

void AudioSystem::recordPlay(const AudioSource& source) {
    // Nobody reads the record in a plain game session; a cap keeps it from growing for hours.
    if (plays_.size() >= kMaxRecordedPlays) plays_.pop_front();
    plays_.push_back({source.clip()->path, source.volume(), source.object().path()});
    if (backend_) started_.push_back(source.ref<AudioSource>());
}

std::vector<AudioPlay> AudioSystem::takePlays() {
    std::vector<AudioPlay> out(plays_.begin(), plays_.end());
    plays_.clear();
    return out;
}

// Every sound starts with a play, which the system is told of; so only the voices and the plays
// since the last frame need a look, not the whole scene.
void AudioSystem::updateSound(Scene& scene) {
    if (!backend_) return;
    if (std::exchange(adoptPlaying_, false)) adoptPlayingSources(scene, false);
    if (!silent_ && std::exchange(adoptLoops_, false)) adoptPlayingSources(scene, true);
    releaseFinishedVoices();
    followChanges();
    const std::vector<Ref<AudioSource>> started = std::exchange(started_, {});
    if (silent_) return;
    for (const Ref<AudioSource>& source : started)
        if (source && source->isPlaying() && !voiceOf(*source)) start(*source);
}

// Sources that were already playing when the device came, or the loops that began while silent.
void AudioSystem::adoptPlayingSources(const Scene& scene, bool loopsOnly) {
    for (AudioSource* source : scene.findObjectsOfType<AudioSource>())
        if (source->isPlaying() && (!loopsOnly || source->loop()))
            started_.push_back(source->ref<AudioSource>());
}

void AudioSystem::releaseFinishedVoices() {
    for (auto it = voices_.begin(); it != voices_.end();) {
        const Voice& voice = *it;
        const bool goesOn =
            voice.source && voice.source->isPlaying() && voice.source->playSerial() == voice.serial;
        if (goesOn) {
            ++it;
            continue;
        }
        backend_->stop(voice.key);
        it = voices_.erase(it);
    }
}

void AudioSystem::followChanges() {
    for (Voice& voice : voices_) {
        const AudioSource& source = *voice.source;
        if (voice.loop != source.loop()) {
            // The device cannot change the looping of a sound under way; it starts again.
            backend_->stop(voice.key);
            voice = voiceFor(source);
            backend_->play(voice.key, *source.clip(), voice.volume, voice.loop);
            continue;
        }
        if (voice.volume == source.volume()) continue;
        backend_->setVolume(voice.key, source.volume());
        voice.volume = source.volume();
    }
}

void AudioSystem::start(const AudioSource& source) {
    const Voice voice = voiceFor(source);
    backend_->play(voice.key, *source.clip(), voice.volume, voice.loop);
    voices_.push_back(voice);
}

AudioSystem::Voice AudioSystem::voiceFor(const AudioSource& source) {
    return {nextKey_++, source.ref<AudioSource>(), source.playSerial(), source.volume(), source.loop()};
}

const AudioSystem::Voice* AudioSystem::voiceOf(const AudioSource& source) const {
    for (const Voice& voice : voices_)
        if (voice.source.get() == &source) return &voice;
    return nullptr;
}

void AudioSystem::stopAll() {
    if (backend_)
        for (const Voice& voice : voices_) backend_->stop(voice.key);
    voices_.clear();
}

}  // namespace eng
