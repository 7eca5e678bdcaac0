#pragma once

#include "engine/assets/AssetStore.h"
#include "engine/core/Component.h"

namespace eng {

class ClassRegistry;

// A sound player on a scene object. Whether it plays is measured on the game clock against the
// clip's length, so it reads the same with a sound device, without one and under a manual clock.
class AudioSource : public Component {
public:
    static void registerClass(ClassRegistry& registry);

    const AudioClip& clip() const { return clip_; }
    // A new clip stops what was playing, as the sound it belonged to is gone.
    void setClip(AudioClip clip);
    float volume() const { return volume_; }
    void setVolume(float volume);
    bool loop() const { return loop_; }
    // Switching looping off lets the current pass of the clip finish.
    void setLoop(bool loop);
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool playOnAwake) { playOnAwake_ = playOnAwake; }

    // Plays the clip from its start; nothing without a clip or while the source is inactive.
    void play();
    void stop();
    bool isPlaying() const;
    double playStartedAt() const { return startedAt_; }
    // Counts the plays, so that a mirror can tell a restart from a sound that goes on.
    unsigned playSerial() const { return serial_; }

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    double clipLength() const { return clip_ ? clip_->length : 0; }

    AudioClip clip_;
    float volume_ = 1;
    bool loop_ = false;
    bool playOnAwake_ = false;

    bool playing_ = false;
    double startedAt_ = 0;
    unsigned serial_ = 0;
};

}  // namespace eng
