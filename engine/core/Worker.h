#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace eng {

// A thread of its own that runs posted tasks one at a time, in the order posted: the simulated
// platform's threads (Android's UI thread, the ad network's, the account service's). It starts
// with the first task posted, and ends once what was posted has run.
class Worker {
public:
    using Task = std::function<void()>;

    Worker() = default;
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Returns at once; the task runs later on the worker's thread. Dropped once stopped: a task
    // posted while stopping, by a task say, still runs.
    void post(Task task);
    // Waits until every task posted so far has run, those they post included (the main loop's
    // hand-over point).
    void settle();
    // Runs what was posted, then ends the thread.
    void stop();
    bool isCurrent() const { return std::this_thread::get_id() == id_.load(); }

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Task> tasks_;
    bool running_ = false;
    // Set with the first task posted after an idle spell and cleared once the thread is idle again,
    // both under the lock: settle reads it without the lock, so that idle frames take none.
    std::atomic<bool> busy_{false};
    bool stopping_ = false;
    bool stopped_ = false;
    // Under the lock, so that a post while stopping never reads the thread being joined.
    bool started_ = false;
    std::thread thread_;
    std::atomic<std::thread::id> id_;  // set under the lock when the thread starts
};

}  // namespace eng
