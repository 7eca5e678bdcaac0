/*
 * Drives a bull from spawn to removal. fixedUpdate applies velocityValue at each step; the first
 * contact with another bull calls hit, which adds this bull to the director's list for the lane
 * and lets listChecking give the whole block one common velocity. Contacts with the lane ends lead
 * to scoreAt or leaveWithoutDamage, which take the bull off the list, let the opponent react and
 * destroy the object. Strengths, lists and life values are shared through GameManager, while many
 * parts of the scene are found by child index, so the templates' child order matters.
 */
#include "Assets/Scripts/BullController.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/InfoManager.h"
#include "Assets/Scripts/SoundManager.h"
#include "engine/Game.h"

namespace {

constexpr double kDustDelay = 0.5;
constexpr float kPushSpeed = 0.7f;
// Taken off the alpha at each fixed step: from 1 the label is invisible after about 20 steps.
constexpr float kFadeStep = 0.05f;
constexpr float kLeavesShift = 0.09f;
constexpr float kSmokeDrop = 0.45f;
constexpr double kSmokeLife = 2;
constexpr float kLowLife = 0.2f;
constexpr size_t kLabelAtMembers = 8;
constexpr float kLabelX = 80, kLabelY = 75;
// fadeStep finds the strength label by this index, so it must be the host's ninth child. Another
// child placed before it would make the fade miss the label.
constexpr size_t kLabelChild = 8;

constexpr int kSuperAtDrivers = 3;
constexpr double kSuperLife = 2;

// Life-label values at which the opponent reacts, closed ranges in the order they are tested.
struct LifeWindow {
    int low, high;
};
// The windows do not overlap, so one value fits at most one of them: 61 fits the second, 58 fits
// none.
constexpr std::array<LifeWindow, 8> kLifeWindows = {
    {{80, 81}, {60, 61}, {50, 51}, {35, 36}, {23, 24}, {21, 22}, {12, 14}, {3, 6}}};
// The opponent is sad about its own life only from the fifth window on.
constexpr size_t kOwnLowWindows = 4;

BullController* bullOn(const eng::SceneObject* object) { return eng::componentOn<BullController>(object); }

void setWhite(eng::Graphic* graphic, float alpha) {
    if (graphic) graphic->setColor({255, 255, 255, alpha});
}

}  // namespace

void BullController::registerClass(eng::ClassRegistry& registry) {
    registry.add<BullController>("BullController")
        .field("strength", &BullController::strength)
        .field("isEnemy", &BullController::isEnemy)
        .field("laneName", &BullController::laneName)
        .field("enemyTotal", &BullController::enemyTotal)
        .field("selfTotal", &BullController::selfTotal)
        .field("isHited", &BullController::isHited)
        .field("velocityValue", &BullController::velocityValue)
        .field("havingStrengthLable", &BullController::havingStrengthLable)
        .field("alfaFloat", &BullController::alfaFloat)
        .field("disableDisplay", &BullController::disableDisplay)
        .field("canShowSuper", &BullController::canShowSuper)
        .field("tempListObj", &BullController::tempListObj)
        .field("tempObj", &BullController::tempObj)
        .operation("enableDust", &BullController::enableDust);
}

int BullController::bullType() const {
    const std::string& name = object().name();
    if (name.size() < 5 || name.compare(0, 4, "bull") != 0) return 0;
    // Only one digit is read, so "bull3" and "bull35" both give 3. The cast is needed because
    // isdigit is undefined for negative char values.
    const unsigned char digit = static_cast<unsigned char>(name[4]);
    return std::isdigit(digit) ? digit - '0' : 0;
}

void BullController::awake() {
    if (!GameManager::isSound) return;
    // Two players' match never asks the device (both programs run the same sounds' logic).
    if (!GameManager::isNetwork && !InfoManager::isGuest && !device().networkReachable()) return;
    SoundManager::playIn(scene(), &SoundManager::onBullSpawn, bullType());
}

void BullController::start() {
    // The strength must be set before the first activation; a later change does not reach the
    // mass. Strength 1 gives mass 2.
    if (auto* body = object().getComponent<eng::Body>()) body->setMass(2 * strength);
    if (eng::ParticleEffect* dust = dustEffect()) dust->stop();
    schedule("enableDust", kDustDelay);
}

void BullController::enableDust() {
    if (eng::ParticleEffect* dust = dustEffect()) dust->play();
}

// Once the match has its result every bull stops where it is.
void BullController::fixedUpdate() {
    const GameManager* gm = GameManager::find(scene());
    const bool over = gm && gm->matchOver();
    if (over)
        if (eng::SceneObject* dust = object().descendant({7, 1})) dust->setActive(false);
    // The velocity is written anew at each step, so pushes from collisions do not build up, and
    // the zero y keeps the bull in its lane. velocityValue itself survives the end of the match.
    if (auto* body = object().getComponent<eng::Body>()) body->setVelocity({over ? 0.0f : velocityValue, 0});
    if (havingStrengthLable && disableDisplay) fadeStep();
}

void BullController::fadeStep() {
    alfaFloat -= kFadeStep;
    const eng::SceneObject* label = object().child(kLabelChild);
    if (!label) return;
    setWhite(label->getComponent<eng::Image>(), alfaFloat);
    setWhite(eng::componentOn<eng::Text>(label->child(0)), alfaFloat);
    setWhite(eng::componentOn<eng::Text>(label->child(1)), alfaFloat);
}

void BullController::onTriggerEnter(eng::Collider& other) { displayColsRule(other); }

// A bull may be hit only after it has entered the zone, so the rule runs while the overlap lasts;
// entry alone would miss that bull and leave its label unfaded.
void BullController::onTriggerStay(eng::Collider& other) { displayColsRule(other); }

void BullController::displayColsRule(const eng::Collider& other) {
    if (other.object().tag() != "displayCols") return;
    if (isHited) disableDisplay = true;
    if (eng::ParticleEffect* effect = hitEffect()) effect->stop();
}

// An ended match changes no more: no bull joins a block, none arrives.
void BullController::onContactBegin(eng::Contact& contact) {
    const GameManager* gm = GameManager::find(scene());
    if (!contact.other || (gm && gm->matchOver())) return;
    const std::string tag = contact.other->tag();
    // The isHited test lets a bull join its lane's list once. A second entry would count its
    // strength twice in the block's totals.
    if ((tag == "enemyBull" || tag == "selfBull") && !isHited) hit();
    // At the player's end an opponent's bull scores. A player's bull leaves only if it has been
    // hit, meaning it was pushed back; one that has not been hit may touch its own end without
    // effect. The opponent's end below mirrors this.
    if (tag == "selfCol") {
        if (isEnemy)
            scoreAt({"BlowingLeaves1", "sTotalLife", "selfDetail", &GameManager::selfLifeValue});
        else if (isHited)
            leaveWithoutDamage();
    }
    if (tag == "enemyCol") {
        if (!isEnemy)
            scoreAt({"BlowingLeaves2", "eTotalLife", "enemyDetail", &GameManager::enemyLifeValue});
        else if (isHited)
            leaveWithoutDamage();
    }
}

void BullController::hit() {
    SoundManager::playIn(scene(), &SoundManager::onBullHit);
    if (auto* animator = object().getComponent<eng::Animator>()) animator->setTrigger("onHit");
    // Joining the list sets this bull's velocity together with the block's, so it takes effect at
    // the next fixedUpdate.
    listChecking();
    isHited = true;
    if (eng::ParticleEffect* dust = dustEffect()) dust->stop();
    if (eng::ParticleEffect* effect = hitEffect()) effect->play();
    puffSmoke();
}

void BullController::puffSmoke() {
    const eng::SceneObject* anchor = object().descendant({6, 0});
    if (!anchor) return;
    eng::Vec3 at = anchor->transform().position();
    at.y -= kSmokeDrop;
    // Under the bull's canvas, so that it is drawn, and not under the bull, which may leave first.
    eng::SceneObject* canvas = &object();
    while (canvas->parent()) canvas = canvas->parent();
    eng::SceneObject* smoke = scene().instantiate("hitSmoke", canvas);
    if (!smoke) return;
    smoke->transform().setPosition(at);
    scene().destroy(smoke, kSmokeLife);
}

// Each scene part is optional: a missing one skips its own step and the rest still runs. The label
// is lowered before manageEmoji, which reads it, and the object is destroyed last because the
// steps before still use it.
void BullController::scoreAt(const EndSide& side) {
    GameManager* gm = GameManager::find(scene());
    eng::SceneObject* leaves = scene().findByName(side.leaves);
    const int damage = bullType();
    if (leaves) showDamage(*leaves, damage);
    // A bull of type 4 takes 0.04 off the life value and 4 off the label, so 62 becomes 58. The
    // label stops at 0; the life value is not limited here.
    if (gm) gm->*side.lifeValue -= damage / 100.0f;
    if (eng::Text* label = eng::componentOn<eng::Text>(scene().findByName(side.lifeLabel)))
        label->setText(std::to_string(std::max(0, lifeLabelValue(*label) - damage)));
    removeFromList(object());
    // Only a player's bull that no earlier arrival has counted asks for the banner. superShow
    // looks at the lane's container, not at the list, so having just left the list does not hide
    // this bull.
    if (!isEnemy && !canShowSuper) superShow(laneName);
    warnIfLow(side.panel);
    manageEmoji();
    scene().destroy(&object());
}

void BullController::leaveWithoutDamage() {
    removeFromList(object());
    manageEmoji();
    scene().destroy(&object());
}

void BullController::manageEmoji() {
    if (isEnemy) {
        // An opponent's bull tests the player's label against all eight windows and the opponent's
        // own only against the last four, 24 and below. A player's bull tests the opponent's label
        // against all eight.
        reactToLife("sTotalLife", 0, "happy");
        reactToLife("eTotalLife", kOwnLowWindows, "sad");
    } else {
        reactToLife("eTotalLife", 0, "sad");
    }
}

// Every window is tested on its own, reading the label afresh after an emotion was shown (only
// that changes the scene), so a match never stops the tests.
void BullController::reactToLife(const char* labelName, size_t firstWindow, const std::string& emotion) {
    const eng::Text* label = nullptr;
    GameManager* gm = nullptr;
    int value = 0;
    bool stale = true;
    for (size_t i = firstWindow; i < kLifeWindows.size(); ++i) {
        if (stale) {
            label = eng::componentOn<eng::Text>(scene().findByName(labelName));
            gm = GameManager::find(scene());
            if (!label || !gm) return;
            value = lifeLabelValue(*label);
            stale = false;
        }
        if (value < kLifeWindows[i].low || value > kLifeWindows[i].high) continue;
        gm->spawnEnemyEmoji(emotion);
        stale = true;
    }
}

// Counts the player's engaged bulls of the lane that drive forward, the arriving one included,
// and marks each so that it never counts again at its own arrival.
void BullController::superShow(const std::string& laneCheckObj) {
    // The lane's object is named after the lane plus "Bulls", and its first child holds the bulls
    // counted here. If either is missing the reference stays empty and nothing is counted.
    const eng::SceneObject* laneBulls = scene().findByName(laneCheckObj + "Bulls");
    const eng::SceneObject* container = laneBulls ? laneBulls->child(0) : nullptr;
    tempListObj = container ? container->ref() : eng::Ref<eng::SceneObject>();
    if (!tempListObj) return;
    int count = 0;
    for (const auto& child : tempListObj->children()) {
        BullController* bull = bullOn(child.get());
        if (!bull || !bull->isHited || !drivesForward(*bull)) continue;
        // The mark is set even if the count ends below three, so bulls counted in a small group do
        // not ask again when they arrive.
        bull->canShowSuper = true;
        ++count;
    }
    if (count < kSuperAtDrivers) return;
    showSuperBanner();
    SoundManager::playIn(scene(), &SoundManager::onSuper);
}

// The contact with the lane end has just stopped this, the arriving bull's body, so it is judged by
// the velocity it drives with; every other bull by its body's.
bool BullController::drivesForward(const BullController& bull) const {
    if (&bull == this) return velocityValue > 0;
    const eng::Body* body = bull.object().getComponent<eng::Body>();
    return body && body->velocity().x > 0;
}

// The banner keeps the world position its template gives it.
void BullController::showSuperBanner() {
    eng::SceneObject* banner = scene().instantiate("superImage");
    if (!banner) return;
    banner->setParent(scene().findByName("playArea"), true);
    scene().destroy(banner, kSuperLife);
}

void BullController::showDamage(eng::SceneObject& leaves, int damage) {
    eng::Vec3 at = leaves.transform().position();
    // The shift adds up: each arrival moves the leaves another 0.09 to the left.
    at.x -= kLeavesShift;
    leaves.transform().setPosition(at);
    if (auto* effect = leaves.getComponent<eng::ParticleEffect>()) effect->play();
    // The damage text is the fifth child of the leaves' parent. Once its text is set it is handed
    // to the director's disableTxt.
    eng::SceneObject* damageText = leaves.parent() ? leaves.parent()->child(4) : nullptr;
    if (!damageText) return;
    if (auto* text = damageText->getComponent<eng::Text>()) text->setText("-" + std::to_string(damage));
    if (GameManager* gm = GameManager::find(scene())) gm->disableTxt(*damageText);
}

void BullController::warnIfLow(const char* panelName) {
    const eng::SceneObject* panel = scene().findByName(panelName);
    if (!panel) return;
    const auto* bar = eng::componentOn<eng::Image>(panel->descendant({3, 0}));
    // A bar at exactly 0.2 already warns. The warning is only ever switched on here.
    if (!bar || bar->fillAmount() > kLowLife) return;
    if (eng::SceneObject* warning = panel->descendant({3, 1})) warning->setActive(true);
}

int BullController::lifeLabelValue(const eng::Text& label) const {
    const std::string& s = label.text();
    int value = 0;
    // Text without a leading integer, or with one too large for int, yields 0; "62x" yields 62.
    // Both are logged, and the caller goes on with the value.
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc() || end != s.data() + s.size())
        log().error("life label '" + label.object().path() + "' holds '" + s + "', not an integer");
    return value;
}

void BullController::listChecking() {
    enemyTotal = 0;
    selfTotal = 0;
    std::vector<eng::Ref<eng::SceneObject>>* list = laneList();
    if (!list) return;
    // The list belongs to the director, so this entry is seen by every bull of the lane. The
    // totals are then summed afresh over all members, this one included.
    list->push_back(object().ref());
    for (const auto& member : *list)
        if (const BullController* bull = bullOn(member.get()))
            (bull->isEnemy ? enemyTotal : selfTotal) += bull->strength;
    displayStrength(*list, static_cast<int>(selfTotal), static_cast<int>(enemyTotal));
    // Positive x leads towards the opponent's end. Player strengths 3 and 2 against a 4 give 5 to
    // 4, so every member, the opponent's too, moves at 0.7; 4 against 5 gives -0.7, and a tie
    // stops the block. The floats are compared, while the label gets whole numbers with the
    // fraction cut off.
    const float velocity = selfTotal > enemyTotal ? kPushSpeed : enemyTotal > selfTotal ? -kPushSpeed : 0.0f;
    for (const auto& member : *list)
        if (BullController* bull = bullOn(member.get())) bull->velocityValue = velocity;
}

void BullController::removeFromList(const eng::SceneObject& bull) {
    if (GameManager* gm = GameManager::find(scene())) gm->leaveLaneLists(bull);
}

void BullController::displayStrength(const std::vector<eng::Ref<eng::SceneObject>>& tempList, int sTotal,
                                     int eTotal) {
    // The label is made when the list reaches exactly eight members and goes to the first of them.
    // Below eight there is usually none to find, and the function ends without writing totals.
    if (tempList.size() == kLabelAtMembers && tempList.front()) attachStrengthLabel(*tempList.front());
    tempObj = findStrengthLabel();
    if (!tempObj) return;
    eng::setText(eng::componentRef<eng::Text>(tempObj->child(0)), std::to_string(sTotal));
    eng::setText(eng::componentRef<eng::Text>(tempObj->child(1)), std::to_string(eTotal));
}

void BullController::attachStrengthLabel(eng::SceneObject& host) {
    eng::SceneObject* label = scene().instantiate("strngthDisplay", &host);
    if (!label) return;
    if (BullController* bull = bullOn(&host)) bull->havingStrengthLable = true;
    label->transform().setLocalPosition({kLabelX, kLabelY, 0});
    // Under a mirrored host the label is mirrored back, so its text always reads.
    label->transform().setLocalScale({host.transform().localScale().x, 1, 1});
}

// Every bull of the lane, both containers in order; the last label found wins.
eng::Ref<eng::SceneObject> BullController::findStrengthLabel() const {
    eng::Ref<eng::SceneObject> found;
    // Two levels up, past the side's container, is the object that holds both sides of the lane.
    const eng::SceneObject* laneBulls = object().ancestor(2);
    if (!laneBulls) return found;
    for (size_t side = 0; side < 2; ++side) {
        const eng::SceneObject* container = laneBulls->child(side);
        if (!container) continue;
        for (const auto& bull : container->children())
            for (const auto& child : bull->children())
                if (child->tag() == "strngthDisplay") found = child->ref();
    }
    return found;
}

// Returns a pointer into the director's data, not a copy, so that listChecking can add to it; null
// without a director.
std::vector<eng::Ref<eng::SceneObject>>* BullController::laneList() const {
    GameManager* gm = GameManager::find(scene());
    return gm ? gm->laneList(laneName) : nullptr;
}

eng::ParticleEffect* BullController::hitEffect() const {
    return eng::componentOn<eng::ParticleEffect>(object().descendant({7, 0}));
}

eng::ParticleEffect* BullController::dustEffect() const {
    return eng::componentOn<eng::ParticleEffect>(object().descendant({7, 1}));
}
