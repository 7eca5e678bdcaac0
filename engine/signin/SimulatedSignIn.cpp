#include "engine/signin/SimulatedSignIn.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace eng {

SimulatedSignIn::~SimulatedSignIn() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SimulatedSignIn::signIn(SignInKind kind, SignInCallback done) {
    std::lock_guard lock(mutex_);
    const double due = now_.load(std::memory_order_relaxed) + settings_.latency;
    requests_.push_back({kind, std::move(done), due, nextAccount_++});
    if (due < earliestDue_.load(std::memory_order_relaxed))
        earliestDue_.store(due, std::memory_order_release);
    if (!thread_.joinable()) startThread();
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
    std::unique_lock lock(mutex_);
    networkReachable_ = reachable;
    if (!thread_.joinable() || !anyDue()) return;
    const long long ticket = ++handedOver_;
    wake_.notify_all();
    served_.wait(lock, [&] { return answered_ >= ticket; });
}

// The lock is held: the thread starts with the first request.
void SimulatedSignIn::startThread() {
    thread_ = std::thread([this] { serve(); });
}

void SimulatedSignIn::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || handedOver_ > answered_; });
        if (stopping_) return;
        const long long ticket = handedOver_;
        std::deque<Request> due = takeDue();
        const bool networkReachable = networkReachable_;
        const Settings settings = settings_;
        // Answers run unlocked: a callback may ask for another sign-in.
        lock.unlock();
        for (Request& request : due) request.done(outcomeOf(request, networkReachable, settings));
        due.clear();
        lock.lock();
        answered_ = ticket;
        served_.notify_all();
    }
}

bool SimulatedSignIn::anyDue() const {
    const double now = now_.load(std::memory_order_relaxed);
    return std::any_of(requests_.begin(), requests_.end(),
                       [now](const Request& request) { return request.due <= now + 1e-9; });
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
