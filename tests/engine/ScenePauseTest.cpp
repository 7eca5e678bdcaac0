// Pausing the scene: what is pausable stands still (its per-step calls, scheduled calls, routines
// and delayed destruction wait as long as the pause lasts), everything else runs on.
#include <algorithm>

#include "tests/engine/CoreFixture.h"

using eng::SceneObject;

namespace {

// The routine holds on to the pointers, not to copies of what they point to, so the vector and the
// runtime must outlive its last resumption.
eng::Routine noteAfter(double seconds, std::vector<double>* at, const eng::Runtime* runtime) {
    co_await eng::seconds(seconds);
    at->push_back(runtime->clock().now);
}

class ScenePauseTest : public CoreFixture {
protected:
    // A pausable root with a probe on its child, and a root that is not pausable with its own.
    void SetUp() override {
        CoreFixture::SetUp();
        SceneObject* match = scene().createObject("match");
        // Set on the parent only; bull is paused through it.
        match->setPausable(true);
        inMatch_ = addProbe(scene().createObject("bull", match), "bull");
        onMenu_ = addProbe(scene().createObject("menu"), "menu");
    }
    long calls(const std::string& entry) const { return std::count(journal_.begin(), journal_.end(), entry); }

    Probe* inMatch_ = nullptr;
    Probe* onMenu_ = nullptr;
};

TEST_F(ScenePauseTest, PausableObjectsGetNoStepsWhileTheOthersRunOn) {
    // A frame is 1/60 s and a fixed step 0.02 s, so six frames make 0.1 s with five fixed steps,
    // and the sixty below make 1 s with fifty. Starting from a whole number of steps keeps the
    // counts exact.
    runtime_->runFrames(6);
    journal_.clear();
    scene().setPaused(true);
    EXPECT_TRUE(scene().find("match/bull")->pausedInHierarchy()) << "below a pausable object";
    EXPECT_FALSE(scene().find("menu")->pausedInHierarchy());
    runtime_->runFrames(60);
    EXPECT_EQ(calls("bull.update") + calls("bull.fixed"), 0);
    EXPECT_EQ(calls("menu.update"), 60);
    EXPECT_EQ(calls("menu.fixed"), 50);
    scene().setPaused(false);
    // The paused second is not made up for: six frames bring five fixed steps, not fifty-five.
    runtime_->runFrames(6);
    EXPECT_EQ(calls("bull.update"), 6);
    EXPECT_EQ(calls("bull.fixed"), 5);
}

TEST_F(ScenePauseTest, CallsRoutinesAndDelayedDestructionWaitAsLongAsThePause) {
    std::vector<double> bullAt, menuAt;
    inMatch_->schedule("tick", 0.5);
    onMenu_->schedule("tick", 0.5);
    inMatch_->startRoutine(noteAfter(0.5, &bullAt, runtime_.get()));
    onMenu_->startRoutine(noteAfter(0.5, &menuAt, runtime_.get()));
    // With 0.2 s run before a pause of 1 s, the waits of 0.5 s end at 1.5 s, which is frame 12 +
    // 60 + 18 = 90, and the destruction comes at 1.6 s, frame 96. The runs below stop one frame
    // short of each and then step onto it.
    scene().destroy(scene().find("match/bull"), 0.6);
    runtime_->runFrames(12);  // 0.2 s
    scene().setPaused(true);
    runtime_->runFrames(60);  // 1 s
    // The due time of 0.5 s falls inside the pause, which lasts from 0.2 s to 1.2 s, so the clock
    // itself must keep going while the scene is paused.
    EXPECT_EQ(onMenu_->counter, 1);
    ASSERT_EQ(menuAt.size(), 1u);
    EXPECT_NEAR(menuAt[0], 0.5, 1e-9);
    EXPECT_EQ(inMatch_->counter, 0);
    EXPECT_TRUE(bullAt.empty());
    EXPECT_NE(scene().find("match/bull"), nullptr);
    scene().setPaused(false);
    runtime_->runFrames(17);  // to 1.483 s: just short of 0.5 s plus the pause
    EXPECT_EQ(inMatch_->counter, 0);
    runtime_->runFrames(1);
    EXPECT_EQ(inMatch_->counter, 1);
    ASSERT_EQ(bullAt.size(), 1u);
    EXPECT_NEAR(bullAt[0], 1.5, 1e-9);
    runtime_->runFrames(5);
    EXPECT_NE(scene().find("match/bull"), nullptr);
    runtime_->runFrames(1);
    EXPECT_EQ(scene().find("match/bull"), nullptr) << "destroyed after 0.6 s of unpaused time";
}

TEST_F(ScenePauseTest, AReloadUnpausesAndTheSceneFileMarksPausableObjects) {
    write("Scenes/P.scene.json",
          R"({"objects": [{"name": "herd", "pausable": true, "children": [{"name": "calf"}]},
                                                  {"name": "hud"}]})");
    ASSERT_EQ(runtime_->loadScene("Scenes/P.scene.json").error(), "");
    scene().setPaused(true);
    EXPECT_TRUE(scene().find("herd/calf")->pausedInHierarchy());
    EXPECT_FALSE(scene().find("hud")->pausedInHierarchy());
    // The request is carried out during the next frame, so one has to run before the pause flag is
    // read.
    runtime_->requestReload();
    runtime_->runFrames(1);
    EXPECT_FALSE(scene().paused());

    write("Scenes/Bad.scene.json", R"({"objects": [{"name": "herd", "pausable": "yes"}]})");
    const std::string error = runtime_->loadScene("Scenes/Bad.scene.json").error();
    EXPECT_NE(error.find("pausable"), std::string::npos) << error;
    EXPECT_NE(error.find("true or false"), std::string::npos) << error;
}

}  // namespace
