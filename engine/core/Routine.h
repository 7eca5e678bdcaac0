#pragma once

#include <coroutine>
#include <exception>
#include <utility>

namespace eng {

class Scheduler;

// A timed routine: a C++20 coroutine that waits with `co_await seconds(x)` and is resumed by the
// scheduler on the main loop. It starts suspended; `Component::startRoutine` runs it up to its
// first wait.
class Routine {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // Hands the coroutine over to its new owner (the scheduler).
    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// Awaitable for `co_await seconds(x)`: resumes the routine x seconds of game time later.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const;
    void await_resume() const noexcept {}
};

inline WaitSeconds seconds(double s) { return WaitSeconds{s}; }

}  // namespace eng
