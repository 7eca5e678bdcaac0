/*
 * Checks how an AudioSource behaves against the game clock, without a sound device. Silent WAV
 * files of a known length are written, loaded as clips and given to sources, and the clock is then
 * run to chosen times at which isPlaying() is compared. Further tests read the plays the audio
 * system records, with clip, volume and source, and check that a scene file can start a source by
 * itself. The audio types must be registered with the runtime before a source or a scene uses
 * them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"

namespace {

// A WAV file of `seconds` of silence: 8 kHz, mono, 8 bit.
std::string silentWav(double seconds) {
    // One byte is one sample, so 0.5 s gives 4000 samples; a fraction of a sample is dropped.
    const auto samples = static_cast<std::uint32_t>(seconds * 8000);
    auto le = [](std::uint32_t v, int bytes) {
        std::string out;
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
        return out;
    };
    // The 36 counts all that follows the size field except the samples: 4 for "WAVE", 8 + 16 for
    // the format chunk and 8 for the data header. 128 is the silent middle of unsigned 8-bit
    // samples.
    return "RIFF" + le(36 + samples, 4) + "WAVE" + "fmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) +
           le(8000, 4) + le(1, 2) + le(8, 2) + "data" + le(samples, 4) +
           std::string(samples, static_cast<char>(128));
}

class AudioSourceTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        eng::registerAudio(runtime_->registry(), runtime_->systems());
    }

    // The file is named by its length in milliseconds, so 0.3 s becomes Audio/clip300.wav. Equal
    // lengths share a path and different ones do not, which the case with a new clip needs.
    eng::AudioClip clip(double seconds) {
        const std::string path = "Audio/clip" + std::to_string(static_cast<int>(seconds * 1000)) + ".wav";
        write(path, silentWav(seconds));
        return runtime_->assets().clip(path).value();
    }

    // The object takes over ownership; the pointer returned stays usable only as long as the
    // object keeps the component.
    eng::AudioSource* addSource(eng::SceneObject* object) {
        auto source = std::make_unique<eng::AudioSource>();
        return static_cast<eng::AudioSource*>(object->addComponent(std::move(source)));
    }

    // Turns a point on the game clock into a span to run. A time already reached runs nothing, so
    // a check at the moment of the last step sees the source just as that step left it.
    void runTo(double time) {
        const double now = runtime_->clock().now;
        if (time > now) runtime_->runSeconds(time - now);
    }

    eng::AudioSystem& audio() { return *runtime_->system<eng::AudioSystem>(); }
};

TEST_F(AudioSourceTest, IsPlayingFollowsTheGameClock) {
    enum class Act { Play, Stop, Deactivate, Activate, LoopOn, LoopOff, NewClip };
    struct Step {
        double at;
        Act act;
    };
    struct Case {
        const char* name;
        double length;  // 0: no clip
        bool loop;
        // The steps must be in order of time, because runTo() cannot go back.
        std::vector<Step> steps;
        double checkAt;
        bool playing;
    };
    // Replayed at 0.9, the clip of 1 s lasts until 1.9, so it still plays at 1.7 although the
    // first play would have ended at 1.1. For the loop switched off, passes of 0.4 s from 0.1 end
    // at 0.5, 0.9 and 1.3: switched off at 1.1, it plays on at 1.2 and is over at 1.4.
    const std::vector<Case> cases{
        {"right after play", 1.0, false, {{0.5, Act::Play}}, 0.5, true},
        {"before the clip's end", 1.0, false, {{0.5, Act::Play}}, 1.4, true},
        {"after the clip's end", 1.0, false, {{0.5, Act::Play}}, 1.6, false},
        {"looping, long after", 0.3, true, {{0.1, Act::Play}}, 5.0, true},
        {"stopped", 1.0, false, {{0.1, Act::Play}, {0.2, Act::Stop}}, 0.3, false},
        {"object deactivated", 1.0, true, {{0.1, Act::Play}, {0.2, Act::Deactivate}}, 0.3, false},
        {"reactivated without playOnAwake",
         1.0,
         true,
         {{0.1, Act::Play}, {0.2, Act::Deactivate}, {0.3, Act::Activate}},
         0.4,
         false},
        {"no clip", 0, false, {{0.1, Act::Play}}, 0.2, false},
        {"played while inactive", 1.0, false, {{0.1, Act::Deactivate}, {0.2, Act::Play}}, 0.3, false},
        {"replayed: measured from the last play",
         1.0,
         false,
         {{0.1, Act::Play}, {0.9, Act::Play}},
         1.7,
         true},
        {"looping switched off: the pass under way ends",
         0.4,
         true,
         {{0.1, Act::Play}, {1.1, Act::LoopOff}},
         1.2,
         true},
        {"looping switched off: then it stops",
         0.4,
         true,
         {{0.1, Act::Play}, {1.1, Act::LoopOff}},
         1.4,
         false},
        {"looping switched on after the end", 0.2, false, {{0.1, Act::Play}, {0.2, Act::LoopOn}}, 2.0, true},
        {"a new clip stops the old sound", 1.0, false, {{0.1, Act::Play}, {0.2, Act::NewClip}}, 0.3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The steps are given in absolute times, so each case needs a clock that starts anew. The
        // audio types registered in SetUp() belonged to the runtime replaced here and have to be
        // registered again.
        makeRuntime();
        eng::registerAudio(runtime_->registry(), runtime_->systems());
        eng::SceneObject* object = scene().createObject("Speaker");
        eng::AudioSource* source = addSource(object);
        // A length of 0 leaves the source without a clip, so that play() has nothing to start.
        if (c.length > 0) source->setClip(clip(c.length));
        source->setLoop(c.loop);
        for (const Step& step : c.steps) {
            runTo(step.at);
            switch (step.act) {
                case Act::Play:
                    source->play();
                    break;
                case Act::Stop:
                    source->stop();
                    break;
                case Act::Deactivate:
                    object->setActive(false);
                    break;
                case Act::Activate:
                    object->setActive(true);
                    break;
                case Act::LoopOn:
                    source->setLoop(true);
                    break;
                case Act::LoopOff:
                    source->setLoop(false);
                    break;
                case Act::NewClip:
                    // No case uses a clip of 2 s, so this is a different file from the one
                    // playing.
                    source->setClip(clip(2.0));
                    break;
            }
        }
        runTo(c.checkAt);
        EXPECT_EQ(source->isPlaying(), c.playing);
    }
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsAtEveryActivationFromTheSceneFile) {
    write("Audio/music.wav", silentWav(0.5));
    // Both sources ask to play on awake, but the object "Quiet" is inactive, so loading starts
    // only "Music".
    write("Scenes/s.scene.json", R"({"objects": [
        {"name": "Music", "components": [
            {"type": "AudioSource", "clip": "Audio/music.wav", "volume": 0.2, "loop": true, "playOnAwake": true}]},
        {"name": "Quiet", "active": false, "components": [
            {"type": "AudioSource", "clip": "Audio/music.wav", "playOnAwake": true}]}]})");
    ASSERT_EQ(runtime_->loadScene("Scenes/s.scene.json").error(), "");
    auto* music = scene().find("Music")->getComponent<eng::AudioSource>();
    auto* quiet = scene().find("Quiet")->getComponent<eng::AudioSource>();
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FLOAT_EQ(music->volume(), 0.2f);
    EXPECT_FALSE(quiet->isPlaying());

    runTo(1.0);
    scene().find("Quiet")->setActive(true);
    EXPECT_TRUE(quiet->isPlaying());
    // The start is the moment of activation at 1.0, not the moment the scene was loaded.
    EXPECT_NEAR(quiet->playStartedAt(), runtime_->clock().now, 1e-9);

    // The plays come in the order in which they started, and taking them empties the record, so
    // the second call below finds none. The size is asserted before the elements are used.
    const auto plays = audio().takePlays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].clip, "Audio/music.wav");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.2f);
    EXPECT_EQ(plays[0].source, "Music");
    EXPECT_EQ(plays[1].source, "Quiet");
    EXPECT_TRUE(audio().takePlays().empty());
}

TEST_F(AudioSourceTest, EveryPlayIsRecordedWithTheVolumeItStartedAt) {
    eng::SceneObject* manager = scene().createObject("SoundManager");
    eng::SceneObject* temporary = scene().createObject("Temp", manager);
    eng::AudioSource* main = addSource(manager);
    eng::AudioSource* extra = addSource(temporary);
    main->setClip(clip(0.3));
    extra->setClip(clip(0.3));
    main->setVolume(0.5f);
    main->play();
    extra->setVolume(0.8f);
    extra->play();
    // Changed after play(), so the record must still say 0.5: the volume is noted when the sound
    // starts.
    main->setVolume(1.0f);
    eng::AudioSource* silent = addSource(scene().createObject("NoClip"));
    // A source without a clip starts nothing and so leaves no record, which is why two plays are
    // expected and not three.
    silent->play();

    const auto plays = audio().takePlays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].source, "SoundManager");
    EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
    // A child object is named by its path from the root, so sources on objects of the same name
    // can be told apart.
    EXPECT_EQ(plays[1].source, "SoundManager/Temp");
    EXPECT_FLOAT_EQ(plays[1].volume, 0.8f);
}

}  // namespace
