#include "Assets/Scripts/selfSpawner.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/InfoManager.h"
#include "Assets/Scripts/SoundManager.h"
#include "Assets/Scripts/ToastMessage.h"
#include "engine/Game.h"

namespace {

constexpr float kChargeStep = 0.003f;
constexpr float kSlotY = -27.5f;
constexpr float kGlideStep = 10;
constexpr float kEase = 0.1f;
constexpr float kIconScale = 1.2f;
constexpr float kLowLife = 0.2f;
constexpr float kOutageRate = 0.2f;
constexpr float kOutageLimit = 10000;
const char* const kNoNetwork = "Network Unvailble, please try again..";

struct Slot {
    int selfInt;
    float xPos;
    float scaleAmount;
};
constexpr Slot kFront{1, 214, 0.85f};
constexpr Slot kMiddle{2, 125, 0.7f};
constexpr Slot kBack{3, 50, 0.5f};

// Moves the point (x, y) towards `target` by at most `step`, landing on it when within reach.
eng::Vec3 stepTowards(float x, float y, float targetX, float targetY, float step) {
    const float dx = targetX - x, dy = targetY - y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (distance <= step) return {targetX, targetY, 0};
    return {x + dx / distance * step, y + dy / distance * step, 0};
}

}  // namespace

void selfSpawner::registerClass(eng::ClassRegistry& registry) {
    registry.add<selfSpawner>("selfSpawner")
        .field("fillAmt", &selfSpawner::fillAmt)
        .field("readyForSpawn", &selfSpawner::readyForSpawn)
        .field("SelfInt", &selfSpawner::SelfInt)
        .field("xPos", &selfSpawner::xPos)
        .field("scaleAmount", &selfSpawner::scaleAmount)
        .field("isEnemy", &selfSpawner::isEnemy)
        .field("idInt", &selfSpawner::idInt)
        .field("loopOnce", &selfSpawner::loopOnce)
        .field("lpOn", &selfSpawner::lpOn)
        .field("noNet", &selfSpawner::noNet)
        .field("noNetCount", &selfSpawner::noNetCount)
        .operation("checkSelfIntVal", &selfSpawner::checkSelfIntVal)
        .operation("afterSpawn", &selfSpawner::afterSpawn)
        .operation("selfDefiner", &selfSpawner::selfDefiner);
}

int selfSpawner::drawBullType(eng::Random& random, float lifeValue) {
    const int r = random.range(0, lifeValue < kLowLife ? 65 : 50);
    if (r < 15) return 1;
    if (r < 30) return 2;
    if (r < 40) return 3;
    if (r < 50) return 4;
    return 5;
}

eng::SceneObject* selfSpawner::placeIcon(eng::SceneObject& spawner, const std::string& path,
                                         eng::Vec3 scale) {
    eng::SceneObject* icon = spawner.scene().instantiate(path, &spawner);
    if (!icon) return nullptr;
    icon->transform().setLocalScale(scale);
    icon->transform().setLocalPosition({0, 0, 0});
    // The first five characters, "bull" and the type, name the bull the card sends.
    icon->setName(icon->name().substr(0, 5));
    return icon;
}

void selfSpawner::start() {
    const GameManager* gm = director();
    if (!gm) {
        log().error("selfSpawner '" + object().path() + "': the scene has no active GameManager");
        return;
    }
    idInt = isEnemy ? gm->enemyInt : gm->selfInt;
    placeIcon(matchRandom().range(1, 5));
    checkSelfIntVal();
}

// The right side's icons face the player, as the opponent's do.
void selfSpawner::placeIcon(int type) {
    const std::string folder = isEnemy ? "Spawners/EnemySpawners/" : "Spawners/SelfSpawners/";
    const std::string path = folder + std::to_string(idInt) + "/bull" + std::to_string(type);
    placeIcon(object(), path, {isEnemy ? -kIconScale : kIconScale, kIconScale, kIconScale});
}

float selfSpawner::lifeValue(const GameManager& director) const {
    return isEnemy ? director.enemyLifeValue : director.selfLifeValue;
}

void selfSpawner::checkSelfIntVal() {
    const auto moveTo = [this](const Slot& slot) {
        SelfInt = slot.selfInt;
        xPos = isEnemy ? -slot.xPos : slot.xPos;
        scaleAmount = slot.scaleAmount;
    };
    switch (SelfInt) {
        case 3:
            moveTo(kMiddle);
            break;
        case 2:
            moveTo(kFront);
            break;
        case 1:
            moveTo(kBack);
            // The used card jumps to the back with a new bull; the others glide.
            object().transform().setLocalPosition({xPos, kSlotY, 0});
            if (eng::SceneObject* icon = object().child(1)) scene().destroy(icon);
            selfDefiner();
            if (eng::SceneObject* ready = readyIndicator()) ready->setActive(false);
            break;
        default:
            break;
    }
}

void selfSpawner::selfDefiner() {
    const GameManager* gm = director();
    placeIcon(drawBullType(matchRandom(), gm ? lifeValue(*gm) : 1.0f));
}

void selfSpawner::fixedUpdate() {
    const GameManager* gm = director();
    if (!gm) return;
    easeToSlot();
    if (gm->spawnersCharge() && SelfInt == kFront.selfInt) charge();
    if (eng::Image* image = chargeImage()) image->setFillAmount(std::clamp(fillAmt, 0.0f, 1.0f));
    completion();
}

void selfSpawner::easeToSlot() {
    eng::Transform& t = object().transform();
    const eng::Vec3 s = t.localScale();
    t.setLocalScale({s.x + (scaleAmount - s.x) * kEase, s.y + (scaleAmount - s.y) * kEase,
                     s.z + (scaleAmount - s.z) * kEase});
    const eng::Vec3 p = t.localPosition();
    t.setLocalPosition(stepTowards(p.x, p.y, xPos, kSlotY, kGlideStep));
}

// Two players' match never asks the device: both programs must charge on the same steps.
void selfSpawner::charge() {
    if (GameManager::isNetwork || device().networkReachable()) {
        if (noNet) {
            noNetCount = 0;
            noNet = false;
        }
        fillAmt += kChargeStep;
        loopOnce = false;
        return;
    }
    if (InfoManager::isGuest) {
        fillAmt += kChargeStep;
        return;
    }
    countOutage();
}

// A signed-in player without network stops charging, is warned once per outage and loses the
// match once the outage has lasted long enough; the later in the session, the sooner.
void selfSpawner::countOutage() {
    if (!loopOnce) {
        if (auto* sounds = scene().findObjectOfType<SoundManager>()) sounds->onNonet();
        if (auto* toasts = scene().findObjectOfType<ToastMessage>()) toasts->showToastOnUiThread(kNoNetwork);
        loopOnce = true;
    }
    noNet = true;
    noNetCount += static_cast<float>(std::nearbyint(now())) * kOutageRate;
    if (noNetCount <= kOutageLimit) return;
    GameManager* gm = director();
    if (gm && !eng::isShown(gm->lostCanvas)) gm->GameLost();
}

void selfSpawner::completion() {
    const eng::Image* image = chargeImage();
    if (!image || image->fillAmount() != 1.0f) return;
    if (!lpOn) {
        if (auto* sounds = scene().findObjectOfType<SoundManager>()) sounds->onSpawnComplete();
        lpOn = true;
    }
    if (eng::SceneObject* ready = readyIndicator()) ready->setActive(true);
    if (!readyForSpawn) return;
    const eng::SceneObject* icon = object().child(1);
    GameManager* gm = director();
    if (icon && gm) spawn(*gm, icon->name());
}

void selfSpawner::spawn(GameManager& director, const std::string& bullName) {
    if (isEnemy)
        director.spawnEnemyCard(bullName, object());
    else
        director.spawnBull(bullName, object());
}

void selfSpawner::afterSpawn() {
    object().transform().setLocalScale({0, 0, 0});
    if (eng::Image* image = chargeImage()) image->setFillAmount(0);
    lpOn = false;
    readyForSpawn = false;
    fillAmt = 0;
}

eng::Image* selfSpawner::chargeImage() const { return eng::componentOn<eng::Image>(object().child(0)); }

eng::SceneObject* selfSpawner::readyIndicator() const { return object().descendant({0, 0}); }

GameManager* selfSpawner::director() const { return scene().findObjectOfType<GameManager>(); }
