#include <algorithm>
#include <thread>

#include "tests/engine/CoreFixture.h"

class FrameOrderTest : public CoreFixture {};

// At 60 frames per second against a 50 Hz step, five of every six frames run one fixed step and
// one runs none; within a frame the fixed steps come before the updates.
TEST_F(FrameOrderTest, SixtyFramesAgainstAFiftyHertzStep) {
    addProbe(scene().createObject("p"), "p");
    journal_.clear();
    std::vector<int> stepsPerFrame;
    for (int frame = 0; frame < 60; ++frame) {
        const size_t before = journal_.size();
        runtime_->frame(eng::Runtime::kFrame);
        int steps = 0;
        bool updateSeen = false;
        for (size_t i = before; i < journal_.size(); ++i) {
            if (journal_[i] == "p.fixed") {
                EXPECT_FALSE(updateSeen) << "fixed steps run before the frame's update";
                ++steps;
            }
            if (journal_[i] == "p.update") updateSeen = true;
        }
        EXPECT_TRUE(updateSeen);
        stepsPerFrame.push_back(steps);
    }
    int total = 0;
    for (int s : stepsPerFrame) {
        EXPECT_LE(s, 1);
        total += s;
    }
    EXPECT_EQ(total, 50);
    EXPECT_EQ(runtime_->clock().fixedSteps, 50);
    EXPECT_NEAR(runtime_->clock().now, 1.0, 1e-9);
}

TEST_F(FrameOrderTest, ALongFrameCatchesUpWithSeveralSteps) {
    addProbe(scene().createObject("p"), "p");
    journal_.clear();
    runtime_->frame(0.1);
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "p.fixed"), 5);
    EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "p.update"), 1);
}

TEST_F(FrameOrderTest, PostedTasksRunOnTheMainLoopAfterTheUpdates) {
    addProbe(scene().createObject("p"), "p");
    journal_.clear();
    std::thread other([&] { runtime_->tasks().post([&] { journal_.push_back("task"); }); });
    other.join();
    runtime_->frame(eng::Runtime::kFixedStep);
    ASSERT_EQ(journal_.size(), 4u);  // start, fixed, update, task
    EXPECT_EQ(journal_.back(), "task");
}
