/*
 * Shared building blocks for the cards and spawners of both sides. start() reads the side's art
 * set from the director and places a first icon; drawIcon() later adds one whose type depends on
 * the side's life. Both build a template path from side, art set and type, and a Side value
 * supplies all that differs between player and opponent.
 */
#include "Assets/Scripts/SpawnerCard.h"

#include <string>

#include "Assets/Scripts/GameManager.h"
#include "engine/Game.h"

namespace {

constexpr float kIconScale = 1.2f;
constexpr float kLowLife = 0.2f;

}  // namespace

// The pointers to members let one piece of code read either side's fields from the director.
const SpawnerCard::Side SpawnerCard::kSelf{"Spawners/SelfSpawners/", &GameManager::selfInt,
                                           &GameManager::selfLifeValue, 1};
const SpawnerCard::Side SpawnerCard::kEnemy{"Spawners/EnemySpawners/", &GameManager::enemyInt,
                                            &GameManager::enemyLifeValue, -1};

int SpawnerCard::drawBullType(eng::Random& random, float lifeValue) {
    // The upper bound is exclusive. From 0.2 life up, types 1 and 2 each get 15 of 50 draws, types
    // 3 and 4 each 10. Below that, 15 more values are added for type 5, so a draw of 52 gives type
    // 5.
    const int r = random.range(0, lifeValue < kLowLife ? 65 : 50);
    if (r < 15) return 1;
    if (r < 30) return 2;
    if (r < 40) return 3;
    if (r < 50) return 4;
    return 5;
}

eng::SceneObject* SpawnerCard::placeIcon(eng::SceneObject& spawner, const std::string& path,
                                         eng::Vec3 scale) {
    eng::SceneObject* icon = spawner.scene().instantiate(path, &spawner);
    if (!icon) return nullptr;
    icon->transform().setLocalScale(scale);
    icon->transform().setLocalPosition({0, 0, 0});
    // The first five characters, "bull" and the type, name the bull the card sends.
    icon->setName(icon->name().substr(0, 5));
    return icon;
}

void SpawnerCard::placeIcon(eng::SceneObject& spawner, const Side& side, int artSet, int type) {
    // Art set 2 and type 3 on the player's side give "Spawners/SelfSpawners/2/bull3".
    const std::string path = side.iconFolder + std::to_string(artSet) + "/bull" + std::to_string(type);
    // A mirror of -1 makes the x scale -1.2, which flips the icon without changing its size.
    placeIcon(spawner, path, {side.mirror * kIconScale, kIconScale, kIconScale});
}

bool SpawnerCard::start(eng::Component& spawner, const Side& side, int& artSet) {
    const GameManager* gm = GameManager::find(spawner.scene());
    if (!gm) {
        spawner.log().error(spawner.className() + " '" + spawner.object().path() +
                            "': the scene has no active GameManager");
        return false;
    }
    artSet = gm->*side.artSet;
    // The first draw ignores life and gives types 1 to 4 equal chances.
    placeIcon(spawner.object(), side, artSet, spawner.matchRandom().range(1, 5));
    return true;
}

void SpawnerCard::drawIcon(eng::Component& spawner, const Side& side, int artSet) {
    const GameManager* gm = GameManager::find(spawner.scene());
    // Without a director, life counts as full, so type 5 cannot come up.
    placeIcon(spawner.object(), side, artSet,
              drawBullType(spawner.matchRandom(), gm ? gm->*side.lifeValue : 1.0f));
}

eng::Image* SpawnerCard::chargeImage(const eng::SceneObject& spawner) {
    return eng::componentOn<eng::Image>(spawner.child(0));
}

eng::SceneObject* SpawnerCard::readyIndicator(const eng::SceneObject& spawner) {
    return spawner.descendant({0, 0});
}
