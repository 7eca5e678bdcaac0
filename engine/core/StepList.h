#pragma once

#include <cstddef>
#include <vector>

namespace eng {

class Component;

// The components whose class overrides one per-step hook, in tree order, each with a flag that
// says whether it is to be called now: alive, last told onEnable, and not resting. The lifecycle sets the
// flag at every such change, so that a walk passes the others without touching them, and one enabled by an
// earlier callee of the same walk is still called when the walk reaches it.
class StepList {
public:
    // `which` names the list among a component's slots (one per list).
    explicit StepList(int which) : which_(which) {}
    StepList(const StepList&) = delete;
    StepList& operator=(const StepList&) = delete;

    void clear();
    void add(Component& component);
    // Before components are freed: the ended ones leave, the others keep their order.
    void dropEnded();
    // The component's state changed; nothing when it is not in the list.
    void follow(const Component& component);

    size_t size() const { return members_.size(); }
    Component& at(size_t i) const { return *members_[i]; }
    bool callable(size_t i) const { return callable_[i] != 0; }

private:
    static bool callableNow(const Component& component);
    void renumber();

    int which_;
    std::vector<Component*> members_;
    std::vector<unsigned char> callable_;
};

}  // namespace eng
