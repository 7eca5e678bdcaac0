/*
 * Turns Box2D's contact callbacks into a list of events that stay checkable after the step, when
 * handlers may already have removed a collider.
 */
#include "engine/physics/ContactRecorder.h"

#include "engine/physics/Collider.h"

namespace eng {

namespace {

PairSide sideOf(b2Fixture* fixture) {
    auto* collider = reinterpret_cast<Collider*>(fixture->GetUserData().pointer);
    return {collider->ref<Collider>(), collider->worldSerial()};
}

}  // namespace

// A collider recorded in stay 7 that re-enters as 8 no longer matches, so its old events count as
// stale.
bool PairSide::current() const { return collider && collider->worldSerial() == serial && serial != 0; }

std::vector<ContactEvent> ContactRecorder::finishStep() {
    recording_ = false;
    std::vector<ContactEvent> events = std::move(events_);
    events_.clear();
    return events;
}

void ContactRecorder::record(b2Contact* contact, bool began) {
    if (!recording_) return;
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    events_.push_back({sideOf(a), sideOf(b), a->IsSensor() || b->IsSensor(), began});
}

}  // namespace eng
