#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"

namespace eng {

class AudioSource;
class Scene;

// One started sound, as the automation driver reports it.
struct AudioPlay {
    std::string clip;  // asset path
    float volume = 0;
    std::string source;  // path of the source's object
};

// Records every play and, with a backend, mirrors the playing sources to its voices at the end of
// each frame. Without a backend (headless, no device) the sources behave the same, silently.
class AudioSystem : public System {
public:
    static constexpr size_t kMaxRecordedPlays = 4096;

    ~AudioSystem() override;

    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* backend() const { return backend_.get(); }

    // While silent, no sound starts on the device, for frames run faster than they could be heard
    // (a replay run to its end at once). Sounds already under way go on; of those started
    // meanwhile, the loops sound on afterwards and the rest, heard late, never.
    void setSilent(bool silent);
    bool silent() const { return silent_; }

    void recordPlay(const AudioSource& source);
    // Plays since the last call; each is handed over once.
    std::vector<AudioPlay> takePlays();

    void updateSound(Scene& scene) override;

private:
    struct Voice {
        AudioBackend::VoiceKey key;
        Ref<AudioSource> source;
        unsigned serial;
        float volume;
        bool loop;
    };

    void adoptPlayingSources(const Scene& scene, bool loopsOnly);
    void releaseFinishedVoices();
    // Volume and looping of the voices that go on.
    void followChanges();
    void start(const AudioSource& source);
    Voice voiceFor(const AudioSource& source);
    const Voice* voiceOf(const AudioSource& source) const;
    void stopAll();

    std::unique_ptr<AudioBackend> backend_;
    std::vector<Voice> voices_;  // one a sounding source
    AudioBackend::VoiceKey nextKey_ = 1;
    std::vector<Ref<AudioSource>> started_;  // played since the last frame, with a backend
    bool adoptPlaying_ = false;
    bool silent_ = false;
    bool adoptLoops_ = false;  // the loops that began while silent
    std::deque<AudioPlay> plays_;
};

}  // namespace eng
