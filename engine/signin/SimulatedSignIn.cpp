#include "engine/signin/SimulatedSignIn.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {

void SimulatedSignIn::signIn(SignInKind kind, SignInCallback done) {
    std::lock_guard lock(mutex_);
    const double due = now_.load(std::memory_order_relaxed) + settings_.latency;
    requests_.push_back({kind, std::move(done), due, nextAccount_++});
    if (due < earliestDue_.load(std::memory_order_relaxed))
        earliestDue_.store(due, std::memory_order_release);
}

SimulatedSignIn::Settings SimulatedSignIn::settings() const {
    std::lock_guard lock(mutex_);
    return settings_;
}

Result<SimulatedSignIn::Settings> SimulatedSignIn::setSettings(const Settings& settings) {
    if (!std::isfinite(settings.latency) || settings.latency < 0)
        return Result<Settings>::failure("the latency must be a finite number of seconds, not negative");
    std::lock_guard lock(mutex_);
    settings_ = settings;
    return settings_;
}

int SimulatedSignIn::pending() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(requests_.size());
}

void SimulatedSignIn::advanceTo(double now, const std::function<bool()>& networkReachable) {
    now_.store(now, std::memory_order_release);
    // No sign-in was ever asked for, or none is due yet: the thread would have nothing to answer,
    // and the network need not be asked about. A sign-in asked for on another thread at this moment
    // is seen by the next frame, as it would be had it lost the race for the lock.
    if (earliestDue_.load(std::memory_order_acquire) > now + 1e-9) return;
    const bool reachable = networkReachable();
    std::deque<Request> due;
    Settings settings;
    {
        std::lock_guard lock(mutex_);
        due = takeDue();
        settings = settings_;
    }
    if (due.empty()) return;
    // Answers run on the service's thread, unlocked: a callback may ask for another sign-in.
    worker_.post([due = std::move(due), reachable, settings]() mutable {
        for (Request& request : due) request.done(outcomeOf(request, reachable, settings));
    });
    worker_.settle();
}

void SimulatedSignIn::noteEarliestDue() {
    double earliest = std::numeric_limits<double>::infinity();
    for (const Request& request : requests_) earliest = std::min(earliest, request.due);
    earliestDue_.store(earliest, std::memory_order_release);
}

std::deque<SimulatedSignIn::Request> SimulatedSignIn::takeDue() {
    const double now = now_.load(std::memory_order_relaxed);
    std::deque<Request> due;
    // Requests are kept in the order asked; each waits the latency of its own time.
    for (auto it = requests_.begin(); it != requests_.end();) {
        if (it->due <= now + 1e-9) {
            due.push_back(std::move(*it));
            it = requests_.erase(it);
        } else {
            ++it;
        }
    }
    noteEarliestDue();
    return due;
}

SignInOutcome SimulatedSignIn::outcomeOf(const Request& request, bool networkReachable,
                                         const Settings& settings) {
    if (!networkReachable) return SignInOutcome::failure(kNoNetworkText);
    if (settings.fail) return SignInOutcome::failure(settings.failureText);
    const std::string prefix = request.kind == SignInKind::Facebook ? "fb-" : "gg-";
    return SignInAccount{request.kind, prefix + std::to_string(request.account)};
}

}  // namespace eng
