/*
 * Keeps a spawn area marked full through a timer: each fixed step adds to waitr, and a blocking
 * bull entering or staying in the trigger sets it back to 0, so isFull falls only after such bulls
 * have been gone for some steps. Whose bulls block follows from the name of the area's parent.
 * blockingBulls answers separately, by comparing boxes at the moment of the call.
 */
#include "Assets/Scripts/spaceChecker.h"

#include <cmath>

#include "Assets/Scripts/BullController.h"
#include "engine/Game.h"

namespace {
constexpr double kMarkerDelay = 1;
constexpr float kStep = 0.01f;
constexpr float kBlockedFor = 0.05f;

// Whether two colliders' boxes overlap where they stand now.
bool overlapping(const eng::Collider& a, const eng::Collider& b) {
    const eng::ColliderBox boxA = a.worldBox(), boxB = b.worldBox();
    const eng::Vec3 atA = a.object().transform().position(), atB = b.object().transform().position();
    const float dx = std::fabs(atA.x + boxA.centre.x - atB.x - boxB.centre.x);
    const float dy = std::fabs(atA.y + boxA.centre.y - atB.y - boxB.centre.y);
    // Strict, so boxes that merely touch do not overlap: half widths 1 and 2 need centres less
    // than 3 apart.
    return dx < boxA.halfSize.x + boxB.halfSize.x && dy < boxA.halfSize.y + boxB.halfSize.y;
}
}  // namespace

void spaceChecker::registerClass(eng::ClassRegistry& registry) {
    registry.add<spaceChecker>("spaceChecker")
        .field("isFull", &spaceChecker::isFull)
        .field("waitr", &spaceChecker::waitr)
        .operation("enableChild", &spaceChecker::enableChild);
}

bool spaceChecker::isPlayerArea() const {
    return object().parent() && object().parent()->name() == "selfSpawn";
}

const char* spaceChecker::rivalTag() const { return isPlayerArea() ? "enemyBull" : "selfBull"; }

void spaceChecker::start() {
    if (!isPlayerArea()) return;
    showMarker(false);
    // The string must match the operation registered above.
    schedule("enableChild", kMarkerDelay);
}

void spaceChecker::enableChild() { showMarker(true); }

void spaceChecker::showMarker(bool shown) {
    eng::SceneObject* marker = object().child(0);
    if (!marker) return;
    if (auto* image = marker->getComponent<eng::Image>()) image->setEnabled(shown);
    if (eng::SceneObject* inner = marker->child(0)) inner->setActive(shown);
}

void spaceChecker::fixedUpdate() {
    waitr += kStep;
    // After a reset the steps give 0.01 up to 0.05, still full, and the sixth frees the area.
    // waitr starts at 0, so a new area also reads full from its first step.
    isFull = waitr <= kBlockedFor;
}

// Dust stops once, on entry, and only for the rival's bulls; the blocking rule also covers engaged
// bulls of the area's own side.
void spaceChecker::onTriggerEnter(eng::Collider& other) {
    const eng::SceneObject& body = other.object();
    if (body.tag() == rivalTag())
        if (auto* dust = eng::componentOn<eng::ParticleEffect>(body.descendant({7, 1}))) dust->stop();
    blockingRule(body);
}

void spaceChecker::onTriggerStay(eng::Collider& other) { blockingRule(other.object()); }

void spaceChecker::blockingRule(const eng::SceneObject& body) {
    // isFull itself changes only in the next fixedUpdate.
    if (blocks(body)) waitr = 0;
}

// A side's own fresh bulls never block its area; the other side's bulls and engaged bulls do.
bool spaceChecker::blocks(const eng::SceneObject& body) const {
    const auto* bull = body.getComponent<BullController>();
    return body.tag() == rivalTag() || (bull && bull->isHited);
}

// Both sides' bulls of the lane (its two containers), as the area's trigger sees them.
std::vector<eng::SceneObject*> spaceChecker::blockingBulls() const {
    std::vector<eng::SceneObject*> found;
    const eng::SceneObject* lane = object().ancestor(2);
    const auto* area = object().getComponent<eng::Collider>();
    const eng::SceneObject* laneBulls = lane ? scene().findByName(lane->name() + "Bulls") : nullptr;
    if (!area || !laneBulls) return found;
    for (size_t side = 0; side < 2; ++side) {
        const eng::SceneObject* container = laneBulls->child(side);
        if (!container) continue;
        for (const auto& bull : container->children()) {
            const auto* body = bull->getComponent<eng::Collider>();
            if (bull->alive() && body && blocks(*bull) && overlapping(*area, *body))
                found.push_back(bull.get());
        }
    }
    return found;
}
