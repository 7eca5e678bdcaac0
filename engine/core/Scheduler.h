#pragma once

#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace eng {

class Component;
class Log;

// Calls scheduled by operation name and timed routines, run on the main loop when due.
class Scheduler {
public:
    Scheduler(const Clock& clock, Log& log) : clock_(clock), log_(log) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // interval < 0: once.
    void schedule(Component& owner, const std::string& operation, double delay, double interval);
    void cancel(const Component& owner, const std::string& operation);
    bool isScheduled(const Component& owner, const std::string& operation) const;

    void start(Component& owner, Routine routine);
    void resumeAt(Routine::Handle handle, double time);

    // Everything of one component (deactivation, destruction).
    void stopFor(const Component& owner);
    void stopRoutinesFor(const Component& owner);
    // Everything (scene reload).
    void clear();

    // Runs calls and routines due at or before `now`, earliest first.
    void runDue(double now);
    // A paused frame of `dt` seconds: the calls and routines of paused owners wait that long more.
    void postponePaused(double dt);

    double now() const { return clock_.now; }
    size_t pendingCalls() const;
    size_t pendingRoutines() const;

private:
    struct Call {
        Component* owner;
        std::shared_ptr<const LifeToken> life;
        std::string operation;
        double due;
        double interval;
        unsigned long long order;
        bool cancelled = false;
    };
    struct Task {
        Component* owner;
        std::shared_ptr<const LifeToken> life;
        Routine::Handle handle;
        double due;
        unsigned long long order;
        bool killed = false;
        bool running = false;
    };

    Call* nextDueCall(double now);
    Task* nextDueTask(double now);
    Task* find(Routine::Handle handle);
    void runCall(Call& call);
    void runTask(Task& task);
    void kill(Task& task);
    void sweep();

    const Clock& clock_;
    Log& log_;
    std::vector<Call> calls_;
    std::vector<Task> tasks_;
    unsigned long long order_ = 0;
    int running_ = 0;  // routines resuming right now (one may start another)
};

}  // namespace eng
