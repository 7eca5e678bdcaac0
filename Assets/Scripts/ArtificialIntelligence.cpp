#include "Assets/Scripts/ArtificialIntelligence.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/InfoManager.h"
#include "Assets/Scripts/SoundManager.h"
#include "Assets/Scripts/selfSpawner.h"
#include "engine/Game.h"

namespace {

constexpr float kIconScale = 1.2f;
constexpr float kShortestWait = 0.4f;
constexpr float kLongestWait = 2.0f;

}  // namespace

void ArtificialIntelligence::registerClass(eng::ClassRegistry& registry) {
    registry.add<ArtificialIntelligence>("ArtificialIntelligence")
        .field("fillAmt", &ArtificialIntelligence::fillAmt)
        .field("idInt", &ArtificialIntelligence::idInt)
        .field("loopOnce", &ArtificialIntelligence::loopOnce)
        .operation("enemySpwanWaiter", &ArtificialIntelligence::enemySpwanWaiter)
        .operation("selfDefiner", &ArtificialIntelligence::selfDefiner);
}

void ArtificialIntelligence::start() {
    const GameManager* gm = director();
    if (!gm) {
        log().error("ArtificialIntelligence '" + object().path() + "': the scene has no active GameManager");
        return;
    }
    idInt = gm->enemyInt;
    placeIcon(matchRandom().range(1, 5));
}

void ArtificialIntelligence::update() {
    GameManager* gm = director();
    eng::Image* image = chargeImage();
    if (!gm || !image) return;
    if (charging(*gm)) fillAmt += chargeStep_;
    image->setFillAmount(std::clamp(fillAmt, 0.0f, 1.0f));
    if (image->fillAmount() != 1.0f || !settleTarget(*gm)) return;
    if (eng::SceneObject* ready = readyIndicator()) ready->setActive(true);
    if (loopOnce) return;
    schedule("enemySpwanWaiter", matchRandom().range(kShortestWait, kLongestWait));
    if (auto* sounds = scene().findObjectOfType<SoundManager>()) sounds->onSpawnComplete();
    loopOnce = true;
}

// A signed-in player without network holds the opponent back too, silently. A guest plays
// offline: the network is not asked at all.
bool ArtificialIntelligence::charging(const GameManager& director) const {
    return director.spawnersCharge() && (InfoManager::isGuest || device().networkReachable());
}

bool ArtificialIntelligence::settleTarget(GameManager& director) {
    if (director.aiObj && !GameManager::spawnBlocked(director.aiObj->parent(), GameManager::kEnemySpawn))
        return true;
    std::vector<eng::SceneObject*> free;
    for (const auto& entry : director.spawnObjs)
        if (entry && !GameManager::spawnBlocked(entry->parent(), GameManager::kEnemySpawn))
            free.push_back(entry.get());
    if (free.empty()) return false;
    director.aiObj = free[static_cast<size_t>(matchRandom().range(0, static_cast<int>(free.size())))]->ref();
    return true;
}

void ArtificialIntelligence::enemySpwanWaiter() {
    GameManager* gm = director();
    const eng::SceneObject* icon = object().child(1);
    if (gm && icon) gm->spawnEnemy(icon->name());
    if (eng::SceneObject* ready = readyIndicator()) ready->setActive(false);
    if (eng::Image* image = chargeImage()) image->setFillAmount(0);
    loopOnce = false;
    fillAmt = 0;
    selfDefiner();
}

void ArtificialIntelligence::selfDefiner() {
    if (eng::SceneObject* icon = object().child(1)) scene().destroy(icon);
    const GameManager* gm = director();
    placeIcon(selfSpawner::drawBullType(matchRandom(), gm ? gm->enemyLifeValue : 1.0f));
}

// Mirrored, so that the opponent's bulls face the player.
void ArtificialIntelligence::placeIcon(int type) {
    const std::string path =
        "Spawners/EnemySpawners/" + std::to_string(idInt) + "/bull" + std::to_string(type);
    selfSpawner::placeIcon(object(), path, {-kIconScale, kIconScale, kIconScale});
}

eng::Image* ArtificialIntelligence::chargeImage() const {
    return eng::componentOn<eng::Image>(object().child(0));
}

eng::SceneObject* ArtificialIntelligence::readyIndicator() const { return object().descendant({0, 0}); }

GameManager* ArtificialIntelligence::director() const { return scene().findObjectOfType<GameManager>(); }
