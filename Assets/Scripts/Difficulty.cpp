/*
 * Picks the difficulty and applies it to the opponent's spawners. current takes the launch option
 * first, then the saved preference, then NORMAL; awake applies the result, and choose replaces it
 * with the player's pick. apply sets which spawners play, how fast they charge and which tray
 * shows, then refreshes the buttons.
 */
#include "Assets/Scripts/Difficulty.h"

#include <array>

#include "Assets/Scripts/ArtificialIntelligence.h"
#include "Assets/Scripts/SoundManager.h"
#include "engine/Game.h"

namespace {

// The order is tied to choiceButtons: the button at index i stands for the level at index i.
constexpr std::array<Difficulty::Level, 3> kLevels{Difficulty::Level::EASY, Difficulty::Level::NORMAL,
                                                   Difficulty::Level::HARD};

}  // namespace

void Difficulty::registerClass(eng::ClassRegistry& registry) {
    registry.add<Difficulty>("Difficulty")
        .field("easyChargeStep", &Difficulty::easyChargeStep)
        .field("choiceButtons", &Difficulty::choiceButtons)
        .field("chosenSprite", &Difficulty::chosenSprite)
        .field("otherSprite", &Difficulty::otherSprite)
        .field("trays", &Difficulty::trays)
        .operation("choose", &Difficulty::choose)
        .operation("showChoice", &Difficulty::showChoice);
}

std::optional<Difficulty::Level> Difficulty::parse(const std::string& text) {
    // The match is exact, case included: "HARD" is accepted, "hard" is not.
    for (const Level level : kLevels)
        if (text == name(level)) return level;
    return std::nullopt;
}

std::string Difficulty::name(Level level) {
    switch (level) {
        case Level::EASY:
            return "EASY";
        case Level::HARD:
            return "HARD";
        case Level::NORMAL:
            break;
    }
    return "NORMAL";
}

Difficulty::Level Difficulty::current(const eng::Services& services) {
    // A launch option that is no valid level is passed over, so a saved "EASY" still counts.
    if (const auto launched = services.device.launchOption(kLaunchOption))
        if (const auto level = parse(*launched)) return *level;
    return parse(services.prefs.getString(kPrefKey, "")).value_or(Level::NORMAL);
}

void Difficulty::awake() { apply(current(services())); }

void Difficulty::choose(const std::string& levelName) {
    const auto level = parse(levelName);
    if (!level) {
        log().error("Difficulty.choose: '" + levelName + "' is not EASY, NORMAL or HARD");
        return;
    }
    // The player's own choice holds from now on, over what the program was launched with.
    device().clearLaunchOption(kLaunchOption);
    // Clearing the option and saving come before apply, because showChoice reads the level again
    // through current and would otherwise mark the old button.
    prefs().setString(kPrefKey, name(*level));
    SoundManager::playIn(scene(), &SoundManager::onButtonClick);
    apply(*level);
}

void Difficulty::showChoice() {
    const Level level = current(services());
    for (size_t i = 0; i < choiceButtons.size() && i < kLevels.size(); ++i)
        eng::setSprite(choiceButtons[i].get(), kLevels[i] == level ? chosenSprite : otherSprite);
}

// The first spawner always plays; the others only on HARD.
void Difficulty::apply(Level level) {
    size_t playing = 0;
    for (const auto& child : object().children()) {
        auto* spawner = child->getComponent<ArtificialIntelligence>();
        if (!spawner) continue;
        // playing counts the spawners switched on so far, so the first one found passes at any
        // level.
        const bool plays = playing == 0 || level == Level::HARD;
        child->setActive(plays);
        spawner->setChargeStep(level == Level::EASY ? easyChargeStep : ArtificialIntelligence::kChargeStep);
        if (plays) ++playing;
    }
    // Tray i stands for i + 1 spawners: with three playing on HARD the third tray shows, otherwise
    // the first. With no spawner at all, none does.
    for (size_t i = 0; i < trays.size(); ++i) eng::setActive(trays[i], i + 1 == playing);
    showChoice();
}
