/*
 * Keeps two lists, calls by name and coroutine routines, and runs whichever entry is due first on
 * one shared timeline. Ties go to the lower number from order_, which both lists draw from.
 * Cancelling or killing leaves the entry in place but marked, and sweep takes it out once no
 * routine is resuming. Each entry carries its owner's life token, which is tested before the owner
 * is dereferenced.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace eng {

namespace {
// Slack for rounding when sums of seconds are compared. It must stay below the 1e-6 that runTask
// adds for a routine that suspended without a wait, or that routine would be due again at the same
// clock time.
constexpr double kEpsilon = 1e-9;
}

Scheduler::~Scheduler() { clear(); }

void Scheduler::schedule(Component& owner, const std::string& operation, double delay, double interval) {
    const Ref<Component> ref = owner.ref<Component>();
    // A negative delay counts as zero. Scheduling the same operation twice keeps two entries, and
    // cancel marks both.
    calls_.push_back({&owner, ref.life(), operation, clock_.now + std::max(0.0, delay), interval, order_++});
}

void Scheduler::cancel(const Component& owner, const std::string& operation) {
    for (Call& call : calls_)
        if (call.owner == &owner && call.operation == operation) call.cancelled = true;
}

bool Scheduler::isScheduled(const Component& owner, const std::string& operation) const {
    return std::any_of(calls_.begin(), calls_.end(), [&](const Call& call) {
        return call.owner == &owner && call.operation == operation && !call.cancelled;
    });
}

void Scheduler::start(Component& owner, Routine routine) {
    Routine::Handle handle = routine.release();
    if (!handle) return;
    // Set before the first resume, since WaitSeconds reads it from the promise to find its
    // scheduler.
    handle.promise().scheduler = this;
    const Ref<Component> ref = owner.ref<Component>();
    tasks_.push_back({&owner, ref.life(), handle, clock_.now, order_++});
    // Runs at once up to its first wait, as a call from the starting code would.
    runTask(tasks_.back());
}

void Scheduler::resumeAt(Routine::Handle handle, double time) {
    for (Task& task : tasks_)
        if (task.handle == handle) {
            task.due = time;
            // A fresh number even when the time is unchanged: it is how runTask tells that a
            // zero-second wait was a wait.
            task.order = order_++;
        }
}

void Scheduler::stopFor(const Component& owner) {
    for (Call& call : calls_)
        if (call.owner == &owner) call.cancelled = true;
    stopRoutinesFor(owner);
}

void Scheduler::stopRoutinesFor(const Component& owner) {
    for (Task& task : tasks_)
        if (task.owner == &owner) kill(task);
}

void Scheduler::clear() {
    for (Call& call : calls_) call.cancelled = true;
    for (Task& task : tasks_) kill(task);
    sweep();
}

void Scheduler::kill(Task& task) {
    if (task.killed) return;
    task.killed = true;
    // A routine that stops itself (its object deactivated from inside it) is destroyed once it
    // has suspended again.
    if (task.handle && !task.running) {
        task.handle.destroy();
        task.handle = {};
    }
}

void Scheduler::runDue(double now) {
    for (;;) {
        Call* call = nextDueCall(now);
        Task* task = nextDueTask(now);
        if (!call && !task) break;
        const bool callFirst =
            call && (!task || call->due < task->due || (call->due == task->due && call->order < task->order));
        if (callFirst)
            runCall(*call);
        else
            runTask(*task);
    }
    sweep();
}

void Scheduler::postponePaused(double dt) {
    // A paused frame of 0.5 puts a call due at 5.0 off to 5.5, so it has as long left as before if
    // the clock ran on by that frame.
    for (Call& call : calls_)
        if (!call.cancelled && call.life && call.life->alive && call.owner->object().pausedInHierarchy())
            call.due += dt;
    for (Task& task : tasks_)
        if (!task.killed && task.life && task.life->alive && task.owner->object().pausedInHierarchy())
            task.due += dt;
}

Scheduler::Call* Scheduler::nextDueCall(double now) {
    Call* best = nullptr;
    for (Call& call : calls_) {
        if (call.cancelled || call.due > now + kEpsilon) continue;
        if (!best || call.due < best->due || (call.due == best->due && call.order < best->order))
            best = &call;
    }
    return best;
}

Scheduler::Task* Scheduler::nextDueTask(double now) {
    Task* best = nullptr;
    for (Task& task : tasks_) {
        if (task.killed || !task.handle || task.due > now + kEpsilon) continue;
        if (!best || task.due < best->due || (task.due == best->due && task.order < best->order))
            best = &task;
    }
    return best;
}

void Scheduler::runCall(Call& call) {
    if (!call.life || !call.life->alive) {
        // Marking the entry lets runDue move on; left as it was, it would be found due again
        // without end.
        call.cancelled = true;
        return;
    }
    Component* owner = call.owner;
    const std::string operation = call.operation;
    if (call.interval < 0) {
        call.cancelled = true;
    } else {
        // Counting from the old due time lets a late call catch up: due at 1.0 with an interval of
        // 0.25, it runs three times by 1.6 and is next due at 1.75. The floor of 1e-3 keeps a zero
        // interval from staying due for ever within one runDue.
        call.due += std::max(call.interval, 1e-3);
        call.order = order_++;
    }
    // The call may schedule more calls, which can move the vector: nothing of `call` is used after.
    if (!owner->invoke(operation))
        log_.error("scheduled call: no operation '" + operation + "' on " +
                   std::string(owner->classInfo() ? "its class" : "an unregistered class"));
}

Scheduler::Task* Scheduler::find(Routine::Handle handle) {
    for (Task& t : tasks_)
        if (t.handle == handle) return &t;
    return nullptr;
}

void Scheduler::runTask(Task& task) {
    if (!task.life || !task.life->alive) {
        kill(task);
        return;
    }
    const Routine::Handle handle = task.handle;
    const double dueBefore = task.due;
    const unsigned long long orderBefore = task.order;
    task.running = true;
    ++running_;
    handle.resume();
    --running_;
    // The task may have moved while the routine ran (it can start others); find it again.
    Task* t = find(handle);
    if (!t) return;
    t->running = false;
    if (t->killed || handle.done()) {
        handle.destroy();
        // An empty handle is what sweep looks for; killed keeps the entry out of the pending count
        // until then.
        t->handle = {};
        t->killed = true;
    } else if (t->due == dueBefore && t->order == orderBefore) {
        // Suspended on something other than a wait: resume it next time round.
        t->due = clock_.now + 1e-6;
    }
}

void Scheduler::sweep() {
    // A clear called from inside a routine therefore leaves its marked entries to a later sweep,
    // such as the one that ends runDue.
    if (running_ > 0) return;
    std::erase_if(calls_, [](const Call& call) { return call.cancelled; });
    std::erase_if(tasks_, [](const Task& task) { return !task.handle; });
}

size_t Scheduler::pendingCalls() const {
    return static_cast<size_t>(
        std::count_if(calls_.begin(), calls_.end(), [](const Call& c) { return !c.cancelled; }));
}

size_t Scheduler::pendingRoutines() const {
    return static_cast<size_t>(
        std::count_if(tasks_.begin(), tasks_.end(), [](const Task& t) { return !t.killed; }));
}

void WaitSeconds::await_suspend(Routine::Handle handle) const {
    Scheduler* scheduler = handle.promise().scheduler;
    // Measured from the clock and not from the routine's earlier due time, so a late routine does
    // not catch up as a repeating call does.
    if (scheduler) scheduler->resumeAt(handle, scheduler->now() + seconds);
}

}  // namespace eng
