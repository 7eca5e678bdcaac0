#include "Assets/Scripts/spaceChecker.h"

#include "Assets/Scripts/BullController.h"
#include "engine/Game.h"

namespace {
constexpr double kMarkerDelay = 1;
constexpr float kStep = 0.01f;
constexpr float kBlockedFor = 0.05f;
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
    isFull = waitr <= kBlockedFor;
}

void spaceChecker::onTriggerEnter(eng::Collider& other) {
    const eng::SceneObject& body = other.object();
    if (body.tag() == rivalTag())
        if (auto* dust = eng::componentOn<eng::ParticleEffect>(body.descendant({7, 1}))) dust->stop();
    blockingRule(body);
}

void spaceChecker::onTriggerStay(eng::Collider& other) { blockingRule(other.object()); }

// A side's own fresh bulls never block its area; the other side's bulls and engaged bulls do.
void spaceChecker::blockingRule(const eng::SceneObject& body) {
    const auto* bull = body.getComponent<BullController>();
    if (body.tag() == rivalTag() || (bull && bull->isHited)) waitr = 0;
}
