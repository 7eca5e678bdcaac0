/*
 * Keeps a list of components beside an array of flags saying which of them may be called now. Both
 * arrays share positions, and a listed component stores its own position in stepSlots_, so follow
 * can update one flag without a search; -1 means not listed. Code that shifts members must
 * renumber them.
 */
#include "engine/core/StepList.h"

#include "engine/core/Component.h"

namespace eng {

bool StepList::callableNow(const Component& c) { return c.alive() && c.enabledNotified_ && !c.resting_; }

void StepList::clear() {
    for (Component* c : members_) c->stepSlots_[which_] = -1;
    members_.clear();
    callable_.clear();
}

void StepList::add(Component& component) {
    component.stepSlots_[which_] = static_cast<int>(members_.size());
    members_.push_back(&component);
    callable_.push_back(callableNow(component) ? 1 : 0);
}

void StepList::dropEnded() {
    size_t kept = 0;
    for (size_t i = 0; i < members_.size(); ++i) {
        if (!members_[i]->alive()) {
            members_[i]->stepSlots_[which_] = -1;
            continue;
        }
        // Closes the gaps in order: when the second of three has ended, the third moves from slot
        // 2 to slot 1.
        members_[kept] = members_[i];
        callable_[kept] = callable_[i];
        ++kept;
    }
    if (kept == members_.size()) return;
    members_.resize(kept);
    callable_.resize(kept);
    renumber();
}

void StepList::follow(const Component& component) {
    const int slot = component.stepSlots_[which_];
    if (slot >= 0) callable_[static_cast<size_t>(slot)] = callableNow(component) ? 1 : 0;
}

void StepList::renumber() {
    for (size_t i = 0; i < members_.size(); ++i) members_[i]->stepSlots_[which_] = static_cast<int>(i);
}

}  // namespace eng
