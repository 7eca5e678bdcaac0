/*
 * Plays toasts one after another from a vector that keeps the finished ones too, with current_
 * marking where the unfinished part begins.
 */
#include "engine/android/ToastQueue.h"

namespace eng {

void ToastQueue::show(std::string text, double seconds) {
    std::lock_guard lock(mutex_);
    toasts_.push_back({std::move(text), seconds, State::Queued, 0});
    count_.store(toasts_.size(), std::memory_order_release);
}

void ToastQueue::tick(double now) {
    if (current_ == count_.load(std::memory_order_acquire)) return;
    std::lock_guard lock(mutex_);
    while (current_ < toasts_.size()) {
        Toast& toast = toasts_[current_];
        if (toast.state == State::Queued) {
            toast.state = State::Showing;
            toast.shownAt = now;
        }
        // The 1e-9 lets a toast end on the frame its time is due despite rounding in the sum.
        if (now < toast.shownAt + toast.seconds - 1e-9) return;
        toast.state = State::Shown;
        ++current_;
        // The next one comes on when this one goes off, not when the frame noticed.
        if (current_ < toasts_.size()) {
            // With a 2 s toast shown at 10 and a tick at 12.5, the next starts at 12. The loop
            // then tests that one too, so a late tick can end several.
            toasts_[current_].state = State::Showing;
            toasts_[current_].shownAt = toast.shownAt + toast.seconds;
        }
    }
}

std::optional<ToastQueue::Toast> ToastQueue::showing() const {
    std::lock_guard lock(mutex_);
    if (current_ < toasts_.size() && toasts_[current_].state == State::Showing) return toasts_[current_];
    return std::nullopt;
}

std::vector<ToastQueue::Toast> ToastQueue::all() const {
    std::lock_guard lock(mutex_);
    return toasts_;
}

}  // namespace eng
