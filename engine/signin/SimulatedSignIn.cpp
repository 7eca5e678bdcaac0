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
    requests_.push_back({kind, std::move(done), now_ + settings_.latency, nextAccount_++});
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

void SimulatedSignIn::advanceTo(double now, bool networkReachable) {
    std::unique_lock lock(mutex_);
    now_ = now;
    networkReachable_ = networkReachable;
    // No sign-in was ever asked for, or none is due yet: the thread would have nothing to answer.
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
    return std::any_of(requests_.begin(), requests_.end(),
                       [this](const Request& request) { return request.due <= now_ + 1e-9; });
}

std::deque<SimulatedSignIn::Request> SimulatedSignIn::takeDue() {
    std::deque<Request> due;
    // Requests are kept in the order asked; each waits the latency of its own time.
    for (auto it = requests_.begin(); it != requests_.end();) {
        if (it->due <= now_ + 1e-9) {
            due.push_back(std::move(*it));
            it = requests_.erase(it);
        } else {
            ++it;
        }
    }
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
