// The opponent's difficulty on the real scene: which spawners play and how fast they charge, read
// from the stored choice or the program's launch option, chosen in the settings, and carried by a
// replay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Assets/Scripts/ArtificialIntelligence.h"
#include "Assets/Scripts/Difficulty.h"
#include "tests/game/GameScene.h"

namespace {

constexpr const char* kRow = "PlayCanvas/enemySpawners";
constexpr const char* kChoice = "PopupCanvas/settingCanvas/panel/difficulty/";

class DifficultyTest : public GameScene {
protected:
    bool spawnerPlays(int n) { return shown(std::string(kRow) + "/enemySpawner" + std::to_string(n)); }
    // The first spawner's charge after `frames` frames of an offline match begun now.
    float chargeAfter(int frames) {
        click("HomeCanvas/PlayOfflineBtn");
        runtime().runFrames(frames);
        return object(std::string(kRow) + "/enemySpawner1").getComponent<ArtificialIntelligence>()->charged();
    }
    // EASY's pace is the scene's (tuned there), below the spawners' own.
    float easyPace() { return object(kRow).getComponent<Difficulty>()->easyChargeStep; }
    std::string chosenButton() {
        for (const char* level : {"easy", "normal", "hard"})
            if (const eng::Sprite& s = imageAt(std::string(kChoice) + level + "Btn").sprite();
                s && s->path == "Art/ui/btn_green.svg")
                return level;
        return "";
    }
};

TEST_F(DifficultyTest, TheStoredChoiceOrTheLaunchOptionDecidesTheSpawnersAndTheirPace) {
    struct Case {
        const char* stored;    // nullptr: no stored choice (the first case only: nothing removes one)
        const char* launched;  // nullptr: launched without one
        bool secondPlays;
        bool easyPace;  // else the spawners' own
        const char* shownAs;
    };
    const std::vector<Case> cases = {
        {nullptr, nullptr, false, false, "normal"}, {"NORMAL", nullptr, false, false, "normal"},
        {"EASY", nullptr, false, true, "easy"},     {"HARD", nullptr, true, false, "hard"},
        {"hard", nullptr, false, false, "normal"},  {"", nullptr, false, false, "normal"},
        {"EASY", "HARD", true, false, "hard"},      {"HARD", "EASY", false, true, "easy"},
        {"EASY", "bogus", false, true, "easy"},
    };
    ASSERT_GT(easyPace(), 0.0f);
    ASSERT_LT(easyPace(), ArtificialIntelligence::kChargeStep);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "(none)") + " / " +
                     (c.launched ? c.launched : "(none)"));
        if (c.stored) prefs().setString(Difficulty::kPrefKey, c.stored);
        if (c.launched) runtime().device().setLaunchOption(Difficulty::kLaunchOption, c.launched);
        if (!c.launched) runtime().device().clearLaunchOption(Difficulty::kLaunchOption);
        reload();
        EXPECT_TRUE(spawnerPlays(1));
        EXPECT_EQ(spawnerPlays(2), c.secondPlays);
        EXPECT_EQ(shown("PlayCanvas/enemyTray"), !c.secondPlays) << "the backdrop fits one spawner";
        EXPECT_EQ(shown("PlayCanvas/enemyTrayWide"), c.secondPlays) << "or two";
        EXPECT_EQ(chosenButton(), c.shownAs);
        EXPECT_NEAR(chargeAfter(100), 100 * (c.easyPace ? easyPace() : ArtificialIntelligence::kChargeStep),
                    1e-4);
    }
}

TEST_F(DifficultyTest, AChoiceInTheSettingsIsStoredShownAndPlaysAtOnceOverTheLaunchOption) {
    runtime().device().setLaunchOption(Difficulty::kLaunchOption, "EASY");
    reload();
    click("HomeCanvas/settingsBtn");
    runSeconds(1);
    soundsPlayed();
    click(std::string(kChoice) + "hardBtn");
    finishFrame();
    EXPECT_EQ(prefs().getString(Difficulty::kPrefKey, ""), "HARD");
    EXPECT_EQ(chosenButton(), "hard");
    EXPECT_TRUE(spawnerPlays(2)) << "the next match plays it without a reload";
    EXPECT_EQ(soundsPlayed().size(), 1u) << "the click answers";
    reload();
    EXPECT_TRUE(spawnerPlays(2)) << "the player's choice holds over the launch option";
    EXPECT_NEAR(chargeAfter(100), 0.3f, 1e-4);
}

}  // namespace
