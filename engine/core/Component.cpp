/*
 * Ties a component to its surroundings: flag changes go to its scene, named operations through its
 * class description, and timed calls and routines to the scheduler among its services. The object
 * and services pointers start out null, so the flag setters test for an object first, while
 * scheduling and the service shorthands need the component to have been added already.
 */
#include "engine/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "engine/core/ClassInfo.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Scheduler.h"

namespace eng {

Scene& Component::scene() const { return object_->scene(); }

const Services& Component::services() const { return *services_; }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the scene is told, because Lifecycle::followEnabled reads the flag back.
    // Without an object the value is just kept.
    enabled_ = enabled;
    if (object_) scene().enabledChanged(*this);
}

void Component::setResting(bool resting) {
    if (resting_ == resting) return;
    resting_ = resting;
    if (object_) scene().restingChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return alive() && enabled_ && object_ && object_->activeInHierarchy();
}

std::string Component::className() const {
    if (info_) return info_->name;
    const char* mangled = typeid(*this).name();
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter. If it fails, the
    // mangled name is returned instead.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

bool Component::invoke(const std::string& operation, const Arg& arg) {
    const OperationInfo* op = info_ ? info_->operation(operation) : nullptr;
    if (!op) return false;
    op->call(*this, arg);
    return true;
}

void Component::schedule(const std::string& operation, double delay) {
    // A single call takes the same path with an interval of -1, and so gets the same checks.
    scheduleRepeating(operation, delay, -1);
}

void Component::scheduleRepeating(const std::string& operation, double delay, double interval) {
    // An unknown name is logged even when the object is inactive, since this test comes first;
    // invoke() only returns false for one.
    if (!info_ || !info_->operation(operation)) {
        log().error("schedule: " + (info_ ? info_->name : std::string("component")) + " has no operation '" +
                    operation + "'");
        return;
    }
    // Calls of an inactive object would be stopped at once; they are not kept.
    if (!object_->activeInHierarchy()) return;
    services().scheduler.schedule(*this, operation, delay, interval);
}

void Component::cancelScheduled(const std::string& operation) {
    services().scheduler.cancel(*this, operation);
}

bool Component::isScheduled(const std::string& operation) const {
    return services().scheduler.isScheduled(*this, operation);
}

// The routine is taken by value, so one that is refused here is destroyed on return without being
// handed to the scheduler.
void Component::startRoutine(Routine routine) {
    // An inactive object runs no routines.
    if (!object_->activeInHierarchy()) return;
    services().scheduler.start(*this, std::move(routine));
}

void Component::stopRoutines() { services().scheduler.stopRoutinesFor(*this); }

double Component::now() const { return services().clock.now; }
double Component::deltaTime() const { return services().clock.deltaTime; }
Random& Component::random() const { return services().random; }

// Reached through the same Random that random() returns, not through a service of its own.
Random& Component::matchRandom() const { return services().random.match(); }
Log& Component::log() const { return services().log; }
Preferences& Component::prefs() const { return services().prefs; }
Device& Component::device() const { return services().device; }

}  // namespace eng
