/*
 * Checks what the audio system asks of a sound device as sources play, change and stop. A
 * recording backend stands in for the device and writes each request as a line of text into a list
 * held by the fixture. Tests change the sources, run a frame and compare the lines, because the
 * system brings its voices in line with the sources when a frame runs. A voice is known by a key
 * that counts upwards, so a sound started anew shows up under a new number.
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

// Writes down what the audio system asks of the device: "play 1 Audio/a.wav 0.5 once", ...
class RecordingBackend : public eng::AudioBackend {
public:
    // Only a reference to the list is kept. The system owns the backend, while the test goes on
    // reading the lines from its own list.
    explicit RecordingBackend(std::vector<std::string>& calls) : calls_(calls) {}
    void play(VoiceKey key, const eng::ClipAsset& clip, float volume, bool loop) override {
        calls_.push_back("play " + std::to_string(key) + " " + clip.path + " " + number(volume) +
                         (loop ? " loop" : " once"));
    }
    void stop(VoiceKey key) override { calls_.push_back("stop " + std::to_string(key)); }
    void setVolume(VoiceKey key, float volume) override {
        calls_.push_back("volume " + std::to_string(key) + " " + number(volume));
    }

private:
    // std::to_string gives six decimals, and the zeros at the end are cut off but not the point:
    // 0.2 becomes "0.2", 1 becomes "1." and 0 becomes "0.", as the expected lines spell them.
    static std::string number(float v) {
        std::string text = std::to_string(v);
        return text.substr(0, text.find_last_not_of('0') + 1);
    }
    std::vector<std::string>& calls_;
};

class AudioSystemTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        eng::registerAudio(runtime_->registry(), runtime_->systems());
        runtime_->system<eng::AudioSystem>()->setBackend(std::make_unique<RecordingBackend>(calls_));
    }

    // The clip is built in memory with just a path and a length, so no sound file is needed.
    // Volume and loop keep their defaults, which show up in the expected lines as "1." and "once".
    eng::AudioSource* speaker(const std::string& name, double length) {
        auto clip = std::make_shared<eng::ClipAsset>();
        clip->path = "Audio/" + name + ".wav";
        clip->length = length;
        auto source = std::make_unique<eng::AudioSource>();
        auto* added =
            static_cast<eng::AudioSource*>(scene().createObject(name)->addComponent(std::move(source)));
        added->setClip(clip);
        return added;
    }

    // Takes the lines out and leaves the list empty, so each comparison sees only what was asked
    // since the last one.
    std::vector<std::string> frame() {
        runtime_->runFrames(1);
        return std::exchange(calls_, {});
    }

    using Calls = std::vector<std::string>;
    Calls calls_;
};

TEST_F(AudioSystemTest, VoicesFollowTheSourcesFrameByFrame) {
    eng::AudioSource* music = speaker("music", 2.0);
    music->setVolume(0.2f);
    music->setLoop(true);
    music->play();
    EXPECT_EQ(frame(), (Calls{"play 1 Audio/music.wav 0.2 loop"}));
    // A frame in which nothing changed must ask nothing of the device.
    EXPECT_EQ(frame(), Calls{});

    music->setVolume(0.0f);
    EXPECT_EQ(frame(), (Calls{"volume 1 0."}));

    music->play();  // from the start again: a new voice
    EXPECT_EQ(frame(), (Calls{"stop 1", "play 2 Audio/music.wav 0. loop"}));

    // The backend is told about looping only when a voice starts, so a change of it stops the
    // voice and starts another.
    music->setLoop(false);
    EXPECT_EQ(frame(), (Calls{"stop 2", "play 3 Audio/music.wav 0. once"}));

    music->stop();
    EXPECT_EQ(frame(), (Calls{"stop 3"}));
}

TEST_F(AudioSystemTest, AVoiceStopsWhenItsClipEndsOrItsObjectGoes) {
    eng::AudioSource* click = speaker("click", 0.1);
    eng::AudioSource* hit = speaker("hit", 5.0);
    eng::AudioSource* win = speaker("win", 5.0);
    click->play();
    hit->play();
    win->play();
    EXPECT_EQ(frame(), (Calls{"play 1 Audio/click.wav 1. once", "play 2 Audio/hit.wav 1. once",
                              "play 3 Audio/win.wav 1. once"}));

    // 0.2 s outlasts the click of 0.1 s but not the others. Many frames run here, so the list is
    // taken directly instead of through frame().
    runtime_->runSeconds(0.2);
    EXPECT_EQ(std::exchange(calls_, {}), (Calls{"stop 1"}));

    scene().destroy(&hit->object());
    // Deactivating an object ends its voice just as destroying it does. Both stops are asked for
    // in the next frame, and `hit` must not be used after its object is destroyed.
    win->object().setActive(false);
    EXPECT_EQ(frame(), (Calls{"stop 2", "stop 3"}));
}

TEST_F(AudioSystemTest, ADeviceThatComesLaterTakesOverTheSourcesAlreadyPlaying) {
    eng::AudioSystem& audio = *runtime_->system<eng::AudioSystem>();
    audio.setBackend(nullptr);
    eng::AudioSource* music = speaker("music", 2.0);
    music->setLoop(true);
    music->play();
    speaker("click", 0.1)->play();
    // By now the click has ended but the loop has not, so the device that arrives has one voice to
    // start, and it gets the key 1.
    runtime_->runSeconds(0.2);
    audio.setBackend(std::make_unique<RecordingBackend>(calls_));
    EXPECT_EQ(frame(), (Calls{"play 1 Audio/music.wav 1. loop"}));
    EXPECT_EQ(frame(), Calls{});
}

// Frames run at once must not burst out as one chord; what sounds on afterwards is what would
// still be sounding.
TEST_F(AudioSystemTest, WhileSilentNothingStartsAndOnlyLoopsSoundOnAfter) {
    eng::AudioSystem& audio = *runtime_->system<eng::AudioSystem>();
    eng::AudioSource* music = speaker("music", 2.0);
    music->setLoop(true);
    music->play();
    frame();
    audio.setSilent(true);
    speaker("click", 0.5)->play();
    eng::AudioSource* crowd = speaker("crowd", 1.0);
    crowd->setLoop(true);
    crowd->play();
    music->setVolume(0.5f);
    EXPECT_EQ(frame(), (Calls{"volume 1 0.5"}));  // the voice under way goes on
    EXPECT_EQ(frame(), Calls{});
    audio.setSilent(false);
    // The click of 0.5 s has had only a few frames and would not be over yet, but it was played
    // once during the silence and is not made up for. The loop takes key 2, so the click never
    // used one up.
    EXPECT_EQ(frame(), (Calls{"play 2 Audio/crowd.wav 1. loop"}));
    EXPECT_EQ(frame(), Calls{});
    EXPECT_EQ(audio.takePlays().size(), 3u);  // the driver still hears of every play
}

TEST_F(AudioSystemTest, TheDeviceIsLetGoWithTheRuntime) {
    speaker("music", 2.0)->play();
    frame();
    // The runtime is destroyed with the music still playing; its voice has to be stopped on the
    // way, without another frame.
    runtime_.reset();
    EXPECT_EQ(calls_, (Calls{"stop 1"}));
}

}  // namespace
