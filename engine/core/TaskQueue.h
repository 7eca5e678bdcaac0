#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace eng {

// Work that other threads (ad SDK callbacks, the Android UI thread) hand to the main loop.
class TaskQueue {
public:
    void post(std::function<void()> task) {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        pending_.store(true, std::memory_order_release);
    }

    // Runs what was posted before the call; tasks posted while running wait for the next drain.
    void drain() {
        // Most frames nothing was posted: then no lock is taken. A task posted at this moment on
        // another thread waits for the next drain, as it would had it lost the race for the lock.
        if (!pending_.load(std::memory_order_acquire)) return;
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(tasks_);
            pending_.store(false, std::memory_order_relaxed);
        }
        for (auto& task : batch) task();
    }

    void clear() {
        std::lock_guard lock(mutex_);
        tasks_.clear();
        pending_.store(false, std::memory_order_relaxed);
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
    // Whether `tasks_` holds any; written with it under the lock.
    std::atomic<bool> pending_{false};
};

}  // namespace eng
