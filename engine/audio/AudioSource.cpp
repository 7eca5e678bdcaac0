/*
 * Keeps a sound's state as a flag, a start time and a play count, and works out from the game
 * clock whether it still sounds. Nothing clears the flag when a clip runs out; isPlaying compares
 * the times instead.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/ClassRegistry.h"
#include "engine/audio/AudioSystem.h"

namespace eng {

void AudioSource::registerClass(ClassRegistry& registry) {
    registry.add<AudioSource>("AudioSource")
        .field("clip", &AudioSource::clip_)
        .field("volume", &AudioSource::volume_)
        .field("loop", &AudioSource::loop_)
        .field("playOnAwake", &AudioSource::playOnAwake_);
}

void AudioSource::setClip(AudioClip clip) {
    if (clip == clip_) return;
    stop();
    clip_ = std::move(clip);
}

void AudioSource::setVolume(float volume) { volume_ = std::clamp(volume, 0.0f, 1.0f); }

// Moves the start to that of the current pass, or a clip looped past its length would end at once.
// With a 3 s clip 7 s in, the start becomes 1 s ago and 2 s remain.
void AudioSource::setLoop(bool loop) {
    if (loop == loop_) return;
    if (!loop && playing_ && clipLength() > 0) {
        const double elapsed = now() - startedAt_;
        startedAt_ = now() - std::fmod(elapsed, clipLength());
    }
    loop_ = loop;
}

void AudioSource::play() {
    if (!clip_ || !isActiveAndEnabled()) return;
    playing_ = true;
    startedAt_ = now();
    ++serial_;
    if (auto* audio = system<AudioSystem>()) audio->recordPlay(*this);
}

void AudioSource::stop() { playing_ = false; }

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip_) return false;
    return loop_ || now() < startedAt_ + clipLength();
}

void AudioSource::onEnable() {
    if (playOnAwake_) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { stop(); }

}  // namespace eng
