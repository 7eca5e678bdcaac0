/*
 * Calls the scene's SoundManager directly and checks which audio source plays which clip, at what
 * volume and for how long. An effect goes to the main source, on the manager's own object, when
 * that is idle; otherwise it gets a temporary child object that goes away after the clip. The
 * search sound has a child of its own even when the main source is idle. plays() empties the audio
 * system's record as it reads it, so each check sees the plays since the one before. Tests run the
 * clock past a clip's length whenever the next step needs the main source idle.
 */
#include <functional>
#include <string>
#include <vector>

#include "Assets/Scripts/SoundManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "tests/game/GameScene.h"

namespace {

// The scene's sound manager, driven directly, and what it leaves on its object.
class SoundTest : public GameScene {
protected:
    void SetUp() override {
        GameScene::SetUp();
        plays();  // drop what the scene's first frame played (the music)
    }

    SoundManager& sounds() {
        SoundManager* manager = scene().findObjectOfType<SoundManager>();
        // Thrown because a helper that returns a value cannot use ASSERT; the exception fails the
        // test instead of leaving a null reference.
        if (!manager) throw std::runtime_error("the scene has no SoundManager");
        return *manager;
    }
    eng::AudioSource& mainSource() { return *sounds().object().getComponent<eng::AudioSource>(); }
    // Skips children that are destroyed but still listed. The sources follow the order of the
    // children, which the tests rely on to tell a first temporary sound from a second.
    std::vector<eng::AudioSource*> temporarySources() {
        std::vector<eng::AudioSource*> found;
        for (const auto& child : sounds().object().children())
            if (child->alive())
                if (auto* source = child->getComponent<eng::AudioSource>()) found.push_back(source);
        return found;
    }
    std::vector<eng::AudioPlay> plays() { return runtime().system<eng::AudioSystem>()->takePlays(); }
    static std::string clipOf(const eng::AudioSource& source) {
        return source.clip() ? source.clip()->path : "";
    }
};

TEST_F(SoundTest, TheMainSourceIsMadeIdleAtTheEffectVolume) {
    const eng::AudioSource& source = mainSource();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_FALSE(source.loop());
    EXPECT_FALSE(source.playOnAwake());
    EXPECT_FLOAT_EQ(source.volume(), 0.8f);
    EXPECT_TRUE(temporarySources().empty());
}

// The first click finds the main source idle and takes it; the second finds it busy and gets a
// temporary object. The record keeps that order, so started[0] is the manager's and started[1]
// comes from another object.
TEST_F(SoundTest, TwoQuickClicksPlayOnTheMainSourceAndATemporaryOneAndNeitherCutsTheOther) {
    sounds().onButtonClick();
    sounds().onButtonClick();

    ASSERT_TRUE(mainSource().isPlaying());
    EXPECT_EQ(clipOf(mainSource()), "Audio/button.wav");
    const auto extra = temporarySources();
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_TRUE(extra[0]->isPlaying());
    EXPECT_FALSE(extra[0]->loop());
    EXPECT_FLOAT_EQ(extra[0]->volume(), 0.8f);
    EXPECT_EQ(clipOf(*extra[0]), "Audio/button.wav");

    const auto started = plays();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].source, "SoundManager");
    EXPECT_NE(started[1].source, "SoundManager");

    // The temporary object goes once its clip has had its length.
    runSeconds(mainSource().clip()->length + 0.1);
    EXPECT_TRUE(temporarySources().empty());
    EXPECT_FALSE(mainSource().isPlaying());
}

TEST_F(SoundTest, EachEffectPlaysItsOwnClipOnTheIdleMainSource) {
    struct Case {
        void (SoundManager::*call)();
        std::string clip;
    };
    const std::vector<Case> cases = {
        {&SoundManager::onButtonClick, "Audio/button.wav"},
        {&SoundManager::onSpawnComplete, "Audio/spawnComplete.wav"},
        {&SoundManager::onNonet, "Audio/nonet.wav"},
        {&SoundManager::onCompletePrepare, "Audio/completePrepare.wav"},
        {&SoundManager::onBullHit, "Audio/bullHit.wav"},
        {&SoundManager::onSuper, "Audio/super.wav"},
        {&SoundManager::onGrassEat, "Audio/eatGrass.wav"},
        {&SoundManager::onWin, "Audio/win.wav"},
        {&SoundManager::onLost, "Audio/lost.wav"},
    };
    // Each round ends by running just past the clip's length. Without that the next effect would
    // find the main source busy, and its play would be recorded under a temporary object's name.
    for (const auto& c : cases) {
        (sounds().*c.call)();
        const auto started = plays();
        ASSERT_EQ(started.size(), 1u) << c.clip;
        EXPECT_EQ(started[0].clip, c.clip);
        EXPECT_EQ(started[0].source, "SoundManager") << c.clip;
        EXPECT_FLOAT_EQ(started[0].volume, 0.8f) << c.clip;
        runSeconds(mainSource().clip()->length + 0.05);
    }
    EXPECT_TRUE(temporarySources().empty());
}

TEST_F(SoundTest, AClickOnTheIdleMainSourceReplacesItsClipAndPlaysFromTheStart) {
    sounds().onWin();
    runSeconds(mainSource().clip()->length + 0.1);
    sounds().onButtonClick();
    EXPECT_EQ(clipOf(mainSource()), "Audio/button.wav");
    // No frame runs between the click and this check, so the start time equals the clock exactly.
    EXPECT_DOUBLE_EQ(mainSource().playStartedAt(), runtime().clock().now);
    EXPECT_TRUE(temporarySources().empty());
}

// A bull call sets the main source's own volume to 0.5, and a later effect there does not set it
// back, so the win jingle plays at 0.5 once the source is idle. A temporary source gets its volume
// from the kind of sound: 0.5 for the second bull call, 0.8 for the jingle.
TEST_F(SoundTest, ABullCallLeavesTheMainSourceAtHalfVolumeForTheRestOfTheLoad) {
    sounds().onBullSpawn(1);
    EXPECT_EQ(clipOf(mainSource()), "Audio/bullSpawn1.wav");
    EXPECT_FLOAT_EQ(mainSource().volume(), 0.5f);

    // While the call sounds, another lands on a temporary object at the spawn volume and a win
    // jingle on one at the effect volume.
    sounds().onBullSpawn(5);
    sounds().onWin();
    const auto extra = temporarySources();
    ASSERT_EQ(extra.size(), 2u);
    EXPECT_EQ(clipOf(*extra[0]), "Audio/bullSpawn5.wav");
    EXPECT_FLOAT_EQ(extra[0]->volume(), 0.5f);
    EXPECT_EQ(clipOf(*extra[1]), "Audio/win.wav");
    EXPECT_FLOAT_EQ(extra[1]->volume(), 0.8f);

    runSeconds(3);
    ASSERT_FALSE(mainSource().isPlaying());
    sounds().onWin();
    EXPECT_EQ(clipOf(mainSource()), "Audio/win.wav");
    EXPECT_FLOAT_EQ(mainSource().volume(), 0.5f);
    // The record still holds the three earlier plays, so the newest is taken from the back.
    EXPECT_FLOAT_EQ(plays().back().volume, 0.5f);

    // A reload brings a fresh manager whose main source starts again at the effect volume.
    reload();
    EXPECT_FLOAT_EQ(mainSource().volume(), 0.8f);
}

// The five calls follow each other with no time between, so they may land on the main source or on
// temporary ones; just the clip's name is checked.
TEST_F(SoundTest, EachBullTypeHasItsOwnCallAndTypesOutOfRangePlayNothing) {
    for (int bull = 1; bull <= 5; ++bull) {
        sounds().onBullSpawn(bull);
        const auto started = plays();
        ASSERT_EQ(started.size(), 1u) << "bull " << bull;
        EXPECT_EQ(started[0].clip, "Audio/bullSpawn" + std::to_string(bull) + ".wav");
    }
    // Lets the valid calls die away, so that the final checks speak for the rejected types alone.
    // 0 and 6 lie right beside the valid range of 1 to 5.
    runSeconds(3);
    for (int bull : {0, 6, -1, 1000}) {
        sounds().onBullSpawn(bull);
        EXPECT_TRUE(plays().empty()) << "bull " << bull;
    }
    EXPECT_TRUE(temporarySources().empty());
    EXPECT_FALSE(mainSource().isPlaying());
}

// The clip loops, so the time passed in ends it, not the clip's length: asked for 4.5 seconds, it
// still plays at 4.4 and is gone at 4.6.
TEST_F(SoundTest, TheSearchSoundLoopsOnItsOwnObjectForTheTimeGivenEvenWithTheMainSourceIdle) {
    ASSERT_FALSE(mainSource().isPlaying());
    sounds().onStartPrepare(4.5f);
    auto extra = temporarySources();
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_TRUE(extra[0]->loop());
    EXPECT_TRUE(extra[0]->playOnAwake());
    EXPECT_FLOAT_EQ(extra[0]->volume(), 0.8f);
    EXPECT_EQ(clipOf(*extra[0]), "Audio/prepare.wav");
    EXPECT_FALSE(mainSource().isPlaying());

    runSeconds(4.4);
    extra = temporarySources();
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_TRUE(extra[0]->isPlaying());
    runSeconds(0.2);
    EXPECT_TRUE(temporarySources().empty());
}

TEST_F(SoundTest, WithSoundOffNoCallTouchesASourceOrMakesAnObject) {
    GameManager::isSound = false;
    const std::vector<std::function<void(SoundManager&)>> calls = {
        [](SoundManager& s) { s.onButtonClick(); },
        [](SoundManager& s) { s.onSpawnComplete(); },
        [](SoundManager& s) { s.onNonet(); },
        [](SoundManager& s) { s.onStartPrepare(4.5f); },
        [](SoundManager& s) { s.onCompletePrepare(); },
        [](SoundManager& s) { s.onBullSpawn(3); },
        [](SoundManager& s) { s.onBullHit(); },
        [](SoundManager& s) { s.onSuper(); },
        [](SoundManager& s) { s.onGrassEat(); },
        [](SoundManager& s) { s.onWin(); },
        [](SoundManager& s) { s.onLost(); },
    };
    // Each call is made twice because a second effect in a row is the one that would need a
    // temporary object.
    for (const auto& call : calls) {
        call(sounds());
        call(sounds());
    }
    EXPECT_TRUE(plays().empty());
    EXPECT_TRUE(temporarySources().empty());
    EXPECT_FALSE(mainSource().isPlaying());
    // Still 0.8, so the muted bull call did not lower the volume either, and the null clip below
    // shows that the source was never given a sound.
    EXPECT_FLOAT_EQ(mainSource().volume(), 0.8f);
    EXPECT_EQ(mainSource().clip(), nullptr);
}

}  // namespace
