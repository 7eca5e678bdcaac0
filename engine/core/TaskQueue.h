#pragma once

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
    }

    // Runs what was posted before the call; tasks posted while running wait for the next drain.
    void drain() {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(tasks_);
        }
        for (auto& task : batch) task();
    }

    void clear() {
        std::lock_guard lock(mutex_);
        tasks_.clear();
    }

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> tasks_;
};

}  // namespace eng
