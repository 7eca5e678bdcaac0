#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/Game.h"

// How hard the game's opponent plays: one spawner at the player's pace (NORMAL), one that charges
// more slowly (EASY), or every spawner of the row (HARD). It sits on the opponent's spawner row and
// decides which of its spawners take part and how fast they charge; the spawners' own rules stay.
// The choice is the player's, kept in the preference store; the program may launch with another
// one for a run.
class Difficulty : public eng::Component {
public:
    static void registerClass(eng::ClassRegistry& registry);

    enum class Level { EASY, NORMAL, HARD };
    // The preference key of the stored choice, and the launch option that overrides it for a run.
    static inline const std::string kPrefKey = "Difficulty";
    static inline const std::string kLaunchOption = "difficulty";

    static std::optional<Level> parse(const std::string& text);
    static std::string name(Level level);
    // The launch option if it names a level, else the stored choice, else NORMAL.
    static Level current(const eng::Services& services);

    // The charge a spawner gains per frame on EASY (the spawners' own is 0.003); the scene sets it.
    float easyChargeStep = 0.0024f;
    // The EASY, NORMAL and HARD buttons of the settings popup, and how the chosen one looks.
    std::vector<eng::Ref<eng::SceneObject>> choiceButtons;
    eng::Sprite chosenSprite;
    eng::Sprite otherSprite;
    // The row's backdrops for one spawner playing, two, and so on: the one that fits shows.
    std::vector<eng::Ref<eng::SceneObject>> trays;

    // Applies the current level to the row as the scene loads.
    void awake() override;
    // A button of the settings popup: stores the choice and applies it at once.
    void choose(const std::string& levelName);
    // Shows the current level on the settings buttons.
    void showChoice();

private:
    void apply(Level level);
};
