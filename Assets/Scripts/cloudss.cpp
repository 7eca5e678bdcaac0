/*
 * Moves a cloud by a small step on each update and sends it back once it passes the right limit.
 */
#include "Assets/Scripts/cloudss.h"

#include "engine/Game.h"

namespace {
constexpr float kSlowest = 0.05f, kFastest = 0.7f;
constexpr float kWorldPerSpeed = 0.01f;
constexpr float kWrapAt = 1375;
}  // namespace

void cloudss::registerClass(eng::ClassRegistry& registry) {
    registry.add<cloudss>("cloudss").field("moveSpeed", &cloudss::moveSpeed);
}

void cloudss::start() { moveSpeed = random().range(kSlowest, kFastest); }

void cloudss::update() {
    eng::Transform& t = object().transform();
    eng::Vec3 world = t.position();
    // The step is per update, not per second: 0.0005 to 0.007 world units.
    world.x += moveSpeed * kWorldPerSpeed;
    t.setPosition(world);
    // The limit applies to the local position, read after the move.
    eng::Vec3 anchored = t.localPosition();
    if (anchored.x <= kWrapAt) return;
    anchored.x = -kWrapAt;
    t.setLocalPosition(anchored);
}
