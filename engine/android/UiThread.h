#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/android/Java.h"

namespace eng {

// Android's UI thread: a real thread that runs posted tasks one at a time, in order. It starts
// with the first task posted.
class UiThread {
public:
    UiThread();
    ~UiThread();
    UiThread(const UiThread&) = delete;
    UiThread& operator=(const UiThread&) = delete;

    // Returns at once; the task runs later on the UI thread.
    void post(Runnable task);
    // Waits until every task posted so far has run (the main loop's hand-over point).
    void settle();
    bool isCurrent() const { return std::this_thread::get_id() == id_.load(); }

private:
    void loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Runnable> tasks_;
    bool running_ = false;
    // Set with the first task posted after an idle spell and cleared once the thread is idle again,
    // both under the lock: settle reads it without the lock, so that idle frames take none.
    std::atomic<bool> busy_{false};
    bool stopping_ = false;
    std::thread thread_;
    std::atomic<std::thread::id> id_;  // set under the lock when the thread starts
};

}  // namespace eng
