/*
 * Runs queued tasks on one thread that the first post starts. The queue and its flags are shared
 * under one mutex; wake_ tells the thread of work or of stopping, and idle_ tells settle that
 * nothing is queued or running.
 */
#include "engine/core/Worker.h"

namespace eng {

Worker::~Worker() { stop(); }

void Worker::post(Task task) {
    {
        std::lock_guard lock(mutex_);
        if (stopped_) return;
        tasks_.push_back(std::move(task));
        busy_.store(true, std::memory_order_relaxed);
        if (!started_) {
            started_ = true;
            thread_ = std::thread([this] { loop(); });
            id_ = thread_.get_id();
        }
    }
    wake_.notify_one();
}

void Worker::settle() {
    // Cleared after the last task ran: seeing it cleared, what the tasks did is seen too.
    if (!busy_.load(std::memory_order_acquire)) return;
    std::unique_lock lock(mutex_);
    // An empty queue is not enough, since a task is popped before it runs. Called from a task,
    // this would wait forever on that task's own running_.
    idle_.wait(lock, [this] { return tasks_.empty() && !running_; });
}

void Worker::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
    std::lock_guard lock(mutex_);
    stopped_ = true;
}

void Worker::loop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty()) break;  // stopping, and nothing left to run
        Task task = std::move(tasks_.front());
        tasks_.pop_front();
        running_ = true;
        // Unlocked while the task runs, so that it can itself post without deadlock.
        lock.unlock();
        task();
        lock.lock();
        running_ = false;
        if (tasks_.empty()) {
            busy_.store(false, std::memory_order_release);
            idle_.notify_all();
        }
    }
    idle_.notify_all();
}

}  // namespace eng
