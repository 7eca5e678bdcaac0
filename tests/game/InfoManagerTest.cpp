/*
 * Checks that the object holding a player's identity and the music outlives scene reloads, and
 * that the music volume follows the static music switch. The tests share the fixture's real scene:
 * they reload or step it by whole frames, then look the holder up again.
 */
#include <vector>

#include "engine/audio/AudioSource.h"
#include "tests/game/GameScene.h"

namespace {

using IdentityTest = GameScene;

eng::AudioSource& music(InfoManager& info) { return *info.object().getComponent<eng::AudioSource>(); }

TEST_F(IdentityTest, OneHolderSurvivesReloadsAndItIsTheFirst) {
    InfoManager* first = &identity();
    EXPECT_EQ(InfoManager::instance(scene()), first);
    first->EnemyName = "Duke";
    for (int i = 0; i < 10; ++i) reload();

    // The assertion on the size has to stop the test, since front() on an empty vector is
    // undefined.
    const auto holders = scene().findObjectsOfType<InfoManager>(true);
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders.front(), first);
    EXPECT_EQ(InfoManager::instance(scene()), first);
    EXPECT_EQ(identity().EnemyName, "Duke");
    // The holder's music and the fresh sound manager's main source; a second music would make three.
    EXPECT_EQ(scene().findObjectsOfType<eng::AudioSource>(true).size(), 2u);
    EXPECT_TRUE(music(*first).isPlaying());
}

TEST_F(IdentityTest, MusicStartsOnAndFollowsTheSwitchWithinAFrame) {
    eng::AudioSource& source = music(identity());
    EXPECT_TRUE(source.isPlaying());
    EXPECT_TRUE(source.loop());
    EXPECT_FLOAT_EQ(source.volume(), 0.2f);

    struct Case {
        bool musicOn;
        float before, after;
    };
    const std::vector<Case> cases = {
        {false, 0.2f, 0.0f}, {true, 0.0f, 0.2f},
        {false, 0.5f, 0.5f},  // a volume the switch never sets is left alone
        {true, 0.5f, 0.5f},  {true, 0.2f, 0.2f},
        {false, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        source.setVolume(c.before);
        GameManager::isMusic = c.musicOn;
        finishFrame();
        // The match is exact, so the switch must write precisely 0.0f or 0.2f and leave 0.5f
        // untouched.
        EXPECT_EQ(source.volume(), c.after) << c.musicOn << " " << c.before;
    }
}

TEST_F(IdentityTest, GuestFlagSurvivesReloads) {
    // startApp cleared the flag, so only this click can have set it; being static, it is not
    // rebuilt with the scene.
    click("HomeCanvas/PlayOfflineBtn");
    reload();
    EXPECT_TRUE(InfoManager::isGuest);
    EXPECT_TRUE(shown("HomeCanvas"));
}

}  // namespace
