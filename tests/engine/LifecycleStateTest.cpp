/*
 * Drives components through enabling, disabling, removal and destruction, and compares the hooks
 * they log in journal_ with an exact list. Order and repeats therefore count as much as presence.
 * Frames are stepped by hand, so a hook logged before the first frame comes from the call itself,
 * not from the loop.
 */
#include "tests/engine/CoreFixture.h"

using eng::SceneObject;

// The component state machine on its own: each hook exactly when its transition happens.
class LifecycleStateTest : public CoreFixture {};

TEST_F(LifecycleStateTest, TheOwnFlagTogglesEnableAndDisableOnceEachAndAwakeNeverAgain) {
    SceneObject* object = scene().createObject("o");
    Probe* probe = addProbe(object, "p");
    probe->setEnabled(false);
    probe->setEnabled(false);
    runtime_->frame(eng::Runtime::kFixedStep);
    // The frame run while disabled adds nothing to the journal; start waits for the first frame
    // after this, ahead of that frame's fixed step and update.
    probe->setEnabled(true);
    probe->setEnabled(true);
    runtime_->frame(eng::Runtime::kFixedStep);
    EXPECT_EQ(journal_, (std::vector<std::string>{"p.awake", "p.enable", "p.disable", "p.enable", "p.start",
                                                  "p.fixed", "p.update"}))
        << "a disabled component is not started and gets no steps";
}

TEST_F(LifecycleStateTest, AComponentDisabledBeforeItIsAddedAwakesButIsNotEnabled) {
    SceneObject* object = scene().createObject("o");
    auto probe = std::make_unique<Probe>();
    probe->label = "p";
    probe->setEnabled(false);
    object->addComponent(std::move(probe));
    runtime_->frame(eng::Runtime::kFixedStep);
    EXPECT_EQ(journal_, (std::vector<std::string>{"p.awake"}));
}

TEST_F(LifecycleStateTest, DeactivationDropsScheduledCallsThatReactivationDoesNotBringBack) {
    SceneObject* object = scene().createObject("o");
    Probe* probe = addProbe(object, "p");
    probe->schedule("tick", 0.1);
    object->setActive(false);
    object->setActive(true);
    // One second is ten times the 0.1 delay, so a call that had survived would have come due.
    runtime_->runSeconds(1);
    EXPECT_EQ(probe->counter, 0);
    EXPECT_FALSE(probe->isScheduled("tick"));
}

TEST_F(LifecycleStateTest, RemovingAComponentThatNeverAwokeEndsItSilently) {
    SceneObject* hidden = scene().createObject("hidden");
    hidden->setActive(false);
    Probe* probe = addProbe(hidden, "p");
    // Taken before the removal, because afterwards the reference is what shows that the component
    // has ended.
    const eng::Ref<Probe> ref = probe->ref<Probe>();
    hidden->removeComponent(probe);
    EXPECT_FALSE(ref);
    hidden->setActive(true);
    runtime_->frame(eng::Runtime::kFixedStep);
    EXPECT_TRUE(journal_.empty()) << "no awake, enable or destroy for what never came into being";
}

TEST_F(LifecycleStateTest, DestroyingAnEnabledTreeDisablesThenEndsEveryComponentParentFirst) {
    SceneObject* parent = scene().createObject("parent");
    addProbe(parent, "a");
    addProbe(scene().createObject("child", parent), "b");
    // Drops the entries logged while the tree was built, leaving only the teardown to compare.
    journal_.clear();
    scene().destroy(parent);
    EXPECT_EQ(journal_, (std::vector<std::string>{"a.disable", "a.destroy", "b.disable", "b.destroy"}));
}
