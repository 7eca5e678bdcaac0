/*
 * Runs one card of a three-slot queue: each fixed step eases it towards its slot, charges it if it
 * is in front and, once it is full and armed, asks the director to send the bull its icon names.
 * checkSelfIntVal moves the card one slot on and afterSpawn empties it; neither does the other's
 * work. The slots come from what awake records for each card, so the whole row must have awoken
 * before one card moves.
 */
#include "Assets/Scripts/selfSpawner.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/InfoManager.h"
#include "Assets/Scripts/SoundManager.h"
#include "Assets/Scripts/SpawnerCard.h"
#include "engine/Game.h"

namespace {

constexpr float kChargeStep = 0.003f;
constexpr float kGlideStep = 10;
// Share of the remaining scale gap closed per step: growing from 0 to 1 gives 0.1, 0.19, 0.271.
constexpr float kEase = 0.1f;
constexpr float kOutageRate = 0.2f;
constexpr float kOutageLimit = 10000;
// The queue's slots by number: the front card charges, the back one came last.
constexpr int kFront = 1;
constexpr int kMiddle = 2;
constexpr int kBack = 3;

// Moves the point (x, y) towards `target` by at most `step`, landing on it when within reach.
eng::Vec3 stepTowards(float x, float y, float targetX, float targetY, float step) {
    const float dx = targetX - x, dy = targetY - y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    // Also keeps a zero distance out of the division below. With step 10, going from (0, 0) to
    // (30, 40) covers 50 and so lands on (6, 8).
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

void selfSpawner::awake() {
    const eng::Vec3 at = object().transform().localPosition();
    home_ = {SelfInt, xPos, scaleAmount, at.y};
    slotY_ = home_.y;
}

void selfSpawner::start() {
    if (SpawnerCard::start(*this, side(), idInt)) checkSelfIntVal();
}

void selfSpawner::checkSelfIntVal() {
    switch (SelfInt) {
        case kBack:
            moveTo(kMiddle);
            break;
        case kMiddle:
            moveTo(kFront);
            break;
        case kFront:
            // Has to come first: the jump below uses the xPos and slotY_ it sets.
            moveTo(kBack);
            // The used card jumps to the back with a new bull; the others glide.
            object().transform().setLocalPosition({xPos, slotY_, 0});
            // completion takes the bull to send from the child at kIcon, so the used icon goes
            // before a new one is drawn.
            if (eng::SceneObject* icon = object().child(SpawnerCard::kIcon)) scene().destroy(icon);
            selfDefiner();
            if (eng::SceneObject* ready = SpawnerCard::readyIndicator(object())) ready->setActive(false);
            break;
        default:
            break;
    }
}

void selfSpawner::moveTo(int slotNumber) {
    const Slot& target = slot(slotNumber);
    SelfInt = slotNumber;
    xPos = target.xPos;
    scaleAmount = target.scaleAmount;
    slotY_ = target.y;
}

// Matches on the starting record, not on SelfInt, which changes with each move.
const selfSpawner::Slot& selfSpawner::slot(int slotNumber) const {
    if (const eng::SceneObject* row = object().parent())
        for (const auto& child : row->children())
            if (const auto* card = child->getComponent<selfSpawner>();
                card && card->home_.selfInt == slotNumber)
                return card->home_;
    log().error("selfSpawner '" + object().path() + "': no card of its row starts in slot " +
                std::to_string(slotNumber));
    // The card still takes the new number but goes to its own starting place and size.
    return home_;
}

void selfSpawner::selfDefiner() { SpawnerCard::drawIcon(*this, side(), idInt); }

const SpawnerCard::Side& selfSpawner::side() const {
    return isEnemy ? SpawnerCard::kEnemy : SpawnerCard::kSelf;
}

// The image is filled before completion reads it, so a card that reaches 1 can spawn in the same
// step.
void selfSpawner::fixedUpdate() {
    const GameManager* gm = GameManager::find(scene());
    if (!gm) return;
    easeToSlot();
    if (gm->spawnersCharge() && SelfInt == kFront) charge();
    if (eng::Image* image = SpawnerCard::chargeImage(object()))
        image->setFillAmount(std::clamp(fillAmt, 0.0f, 1.0f));
    completion();
}

void selfSpawner::easeToSlot() {
    eng::Transform& t = object().transform();
    const eng::Vec3 s = t.localScale();
    t.setLocalScale({s.x + (scaleAmount - s.x) * kEase, s.y + (scaleAmount - s.y) * kEase,
                     s.z + (scaleAmount - s.z) * kEase});
    const eng::Vec3 p = t.localPosition();
    t.setLocalPosition(stepTowards(p.x, p.y, xPos, slotY_, kGlideStep));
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
        GameManager::warnNoNetwork(scene());
        loopOnce = true;
    }
    noNet = true;
    // Each step adds a fifth of the rounded seconds: near 100 s that is 20, so about 500 steps
    // pass the limit; near 200 s about 250 do.
    noNetCount += static_cast<float>(std::nearbyint(now())) * kOutageRate;
    if (noNetCount <= kOutageLimit) return;
    GameManager* gm = GameManager::find(scene());
    // The total stays over the limit on later steps, so the shown lost screen keeps GameLost from
    // being called again.
    if (gm && !eng::isShown(gm->lostCanvas)) gm->GameLost();
}

void selfSpawner::completion() {
    const eng::Image* image = SpawnerCard::chargeImage(object());
    // An exact comparison works because fixedUpdate clamps to 1.0f a charge that may run past it.
    if (!image || image->fillAmount() != 1.0f) return;
    if (!lpOn) {
        SoundManager::playIn(scene(), &SoundManager::onSpawnComplete);
        lpOn = true;
    }
    if (eng::SceneObject* ready = SpawnerCard::readyIndicator(object())) ready->setActive(true);
    // An armed card asks the director again on each step until afterSpawn disarms it.
    if (!readyForSpawn) return;
    const eng::SceneObject* icon = object().child(SpawnerCard::kIcon);
    GameManager* gm = GameManager::find(scene());
    if (!icon || !gm) return;
    if (isEnemy)
        gm->spawnEnemyCard(icon->name(), object());
    else
        gm->spawnBull(icon->name(), object());
}

// Scale 0 lets easeToSlot grow the card back in. fillAmt must be cleared along with the image, or
// the next step would paint the old charge again.
void selfSpawner::afterSpawn() {
    object().transform().setLocalScale({0, 0, 0});
    if (eng::Image* image = SpawnerCard::chargeImage(object())) image->setFillAmount(0);
    lpOn = false;
    readyForSpawn = false;
    fillAmt = 0;
}
