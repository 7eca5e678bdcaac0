#pragma once

#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// Android's toast queue: toasts show one at a time, in the order shown, each for its duration.
// `show` comes from the UI thread; `tick` from the main loop, on the game clock.
class ToastQueue {
public:
    static constexpr double kShortSeconds = 2.0;  // Toast.LENGTH_SHORT
    static constexpr double kLongSeconds = 3.5;   // Toast.LENGTH_LONG

    enum class State { Queued, Showing, Shown };
    struct Toast {
        std::string text;
        double seconds = kShortSeconds;
        State state = State::Queued;
        double shownAt = 0;  // game time it came on screen (Showing and Shown)
    };

    void show(std::string text, double seconds);
    // Ends the toast whose time is up and brings on the next one.
    void tick(double now);

    // The toast on screen now, if any.
    std::optional<Toast> showing() const;
    // Every toast since the start, in order.
    std::vector<Toast> all() const;

private:
    mutable std::mutex mutex_;
    std::vector<Toast> toasts_;
    // How many toasts were ever shown, stored with each one under the lock: tick reads it without
    // the lock and has nothing to do while every one has come and gone.
    std::atomic<size_t> count_{0};
    size_t current_ = 0;  // index of the first toast not yet Shown; written by tick alone
};

}  // namespace eng
