// The worker thread behind the simulated platform's threads: its order, its stop, and what a post
// after the stop does.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/Worker.h"

namespace {

// Stopping runs what was posted, tasks that the last ones post included; a post after the stop
// is dropped and starts no thread again.
TEST(WorkerTest, StoppingRunsWhatWasPostedAndDropsLaterPosts) {
    std::vector<std::string> ran;  // written on the worker, read once it has stopped
    eng::Worker worker;
    worker.post([&] { ran.push_back("first"); });
    worker.post([&] {
        ran.push_back("second");
        worker.post([&] { ran.push_back("posted by the second"); });
    });
    worker.stop();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second", "posted by the second"}));
    worker.post([&] { ran.push_back("after the stop"); });
    worker.settle();
    worker.stop();
    EXPECT_EQ(ran.size(), 3u);
    EXPECT_FALSE(worker.isCurrent());
}

// Two workers are two threads, each running its own tasks in the order posted.
TEST(WorkerTest, EachWorkerRunsItsOwnTasksInOrderOnItsOwnThread) {
    eng::Worker a, b;
    std::vector<int> onA, onB;
    std::thread::id idA, idB;
    for (int i = 0; i < 50; ++i) {
        a.post([&, i] {
            onA.push_back(i);
            idA = std::this_thread::get_id();
        });
        b.post([&, i] {
            onB.push_back(i);
            idB = std::this_thread::get_id();
        });
    }
    a.settle();
    b.settle();
    ASSERT_EQ(onA.size(), 50u);
    ASSERT_EQ(onB.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(onA[static_cast<size_t>(i)], i);
        EXPECT_EQ(onB[static_cast<size_t>(i)], i);
    }
    EXPECT_NE(idA, idB);
    EXPECT_NE(idA, std::this_thread::get_id());
}

}  // namespace
