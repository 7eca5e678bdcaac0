/*
 * Runs the opponent's spawn cycle. update raises fillAmt until the image is full, settles a lane
 * and schedules enemySpwanWaiter, which spawns, resets the charge and draws the next icon through
 * selfDefiner. loopOnce marks a spawn as pending, and the target lane lives in the director's
 * aiObj, so all spawners share it.
 */
#include "Assets/Scripts/ArtificialIntelligence.h"

#include <algorithm>
#include <string>
#include <vector>

#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/InfoManager.h"
#include "Assets/Scripts/SoundManager.h"
#include "Assets/Scripts/SpawnerCard.h"
#include "engine/Game.h"

namespace {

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

void ArtificialIntelligence::start() { SpawnerCard::start(*this, SpawnerCard::kEnemy, idInt); }

void ArtificialIntelligence::update() {
    GameManager* gm = GameManager::find(scene());
    eng::Image* image = SpawnerCard::chargeImage(object());
    if (!gm || !image) return;
    if (charging(*gm)) fillAmt += chargeStep_;
    // fillAmt may grow past 1 while a spawn is pending; the clamp makes the image stop at exactly
    // 1, which the next comparison relies on. At 0.003 a frame that takes about 334 charging
    // frames.
    image->setFillAmount(std::clamp(fillAmt, 0.0f, 1.0f));
    if (image->fillAmount() != 1.0f || !settleTarget(*gm)) return;
    if (eng::SceneObject* ready = SpawnerCard::readyIndicator(object())) ready->setActive(true);
    // The target is checked again on every full frame, but only the first one schedules a spawn;
    // without this flag each frame would add another.
    if (loopOnce) return;
    schedule("enemySpwanWaiter", matchRandom().range(kShortestWait, kLongestWait));
    SoundManager::playIn(scene(), &SoundManager::onSpawnComplete);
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
    // The result is used as an index, so the integer range must leave out its upper bound.
    director.aiObj = free[static_cast<size_t>(matchRandom().range(0, static_cast<int>(free.size())))]->ref();
    return true;
}

void ArtificialIntelligence::enemySpwanWaiter() {
    GameManager* gm = GameManager::find(scene());
    const eng::SceneObject* icon = object().child(SpawnerCard::kIcon);
    // The icon's name tells the director what to spawn, so it is read before selfDefiner destroys
    // the icon.
    if (gm && icon) gm->spawnEnemy(icon->name());
    if (eng::SceneObject* ready = SpawnerCard::readyIndicator(object())) ready->setActive(false);
    if (eng::Image* image = SpawnerCard::chargeImage(object())) image->setFillAmount(0);
    loopOnce = false;
    fillAmt = 0;
    selfDefiner();
}

void ArtificialIntelligence::selfDefiner() {
    if (eng::SceneObject* icon = object().child(SpawnerCard::kIcon)) scene().destroy(icon);
    SpawnerCard::drawIcon(*this, SpawnerCard::kEnemy, idInt);
}
