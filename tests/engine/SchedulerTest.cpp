/*
 * Checks timed calls and routines against the game clock: when they run, what cancels them and
 * what a scene reload discards. Calls go by operation name and show up in the probe's counter or
 * the journal, while routines suspend at co_await and note the time at which they resume. A test
 * sets up its work first, advances the clock with runSeconds or runFrames and then reads the
 * results. Deactivating or destroying an object ends its pending work, but a routine that is
 * running at that moment goes on to its next wait.
 */
#include "tests/engine/CoreFixture.h"

using eng::SceneObject;

namespace {

// Waits, notes, waits again: the shape of every timed routine of the game.
eng::Routine twoWaits(std::vector<std::string>* journal, double* at, const eng::Runtime* runtime) {
    // The array behind at needs room for two times, and the pointers must stay valid until the
    // routine ends or is stopped. The second wait counts from the resumption after the first, so a
    // full run takes at least 1.5 s.
    co_await eng::seconds(0.5);
    journal->push_back("first");
    at[0] = runtime->clock().now;
    co_await eng::seconds(1.0);
    journal->push_back("second");
    at[1] = runtime->clock().now;
}

}  // namespace

class SchedulerTest : public CoreFixture {};

TEST_F(SchedulerTest, CallsRunOnTheClockAndCancelByName) {
    Probe* probe = addProbe(scene().createObject("p"), "p");
    probe->schedule("tick", 0.5);
    // This stops just short of the due time; the next 0.05 s brings the total to 0.54 s, past it.
    runtime_->runSeconds(0.49);
    EXPECT_EQ(probe->counter, 0);
    runtime_->runSeconds(0.05);
    EXPECT_EQ(probe->counter, 1);

    probe->scheduleRepeating("tick", 0.1, 0.25);
    runtime_->runSeconds(0.6);
    EXPECT_EQ(probe->counter, 1 + 3);  // at 0.1, 0.35, 0.6 after scheduling
    probe->cancelScheduled("tick");
    EXPECT_FALSE(probe->isScheduled("tick"));
    runtime_->runSeconds(1);
    EXPECT_EQ(probe->counter, 4);
}

TEST_F(SchedulerTest, UnknownOperationIsLoggedAndNothingRuns) {
    Probe* probe = addProbe(scene().createObject("p"), "p");
    probe->schedule("nosuch", 0.1);
    EXPECT_TRUE(runtime_->log().contains("no operation 'nosuch'"));
    EXPECT_EQ(runtime_->scheduler().pendingCalls(), 0u);
}

TEST_F(SchedulerTest, RoutinesWaitOnTheGameClock) {
    Probe* probe = addProbe(scene().createObject("p"), "p");
    std::vector<std::string> notes;
    double at[2] = {0, 0};
    const double start = runtime_->clock().now;
    probe->startRoutine(twoWaits(&notes, at, runtime_.get()));
    runtime_->runSeconds(3);
    ASSERT_EQ(notes, (std::vector<std::string>{"first", "second"}));
    // Resumed on the first frame at or after the due time.
    EXPECT_NEAR(at[0] - start, 0.5, eng::Runtime::kFrame);
    EXPECT_NEAR(at[1] - at[0], 1.0, eng::Runtime::kFrame);
    EXPECT_EQ(runtime_->scheduler().pendingRoutines(), 0u);
}

TEST_F(SchedulerTest, DeactivationAndDestructionStopCallsAndRoutines) {
    struct Case {
        const char* name;
        void (*stop)(eng::Scene&, SceneObject*);
    };
    // The lambdas capture nothing, which is what lets them convert to the plain function pointer
    // in Case.
    const Case cases[] = {
        {"deactivate", [](eng::Scene&, SceneObject* o) { o->setActive(false); }},
        {"deactivate parent", [](eng::Scene&, SceneObject* o) { o->parent()->setActive(false); }},
        {"destroy", [](eng::Scene& s, SceneObject* o) { s.destroy(o); }},
    };
    for (const Case& c : cases) {
        SceneObject* parent = scene().createObject(std::string("parent-") + c.name);
        SceneObject* object = scene().createObject("p", parent);
        // Taken before the stop, since the raw pointer must not be used once the object is
        // destroyed. The handle tells later whether the object still exists.
        const eng::Ref<SceneObject> objectRef = object->ref();
        Probe* probe = addProbe(object, "p");
        std::vector<std::string> notes;
        double at[2];
        probe->schedule("tick", 0.2);
        probe->startRoutine(twoWaits(&notes, at, runtime_.get()));
        c.stop(scene(), object);
        runtime_->runSeconds(2);
        EXPECT_TRUE(notes.empty()) << c.name;
        EXPECT_EQ(std::count(journal_.begin(), journal_.end(), "p.tick"), 0) << c.name;
        if (objectRef) {
            // Reactivation does not bring them back.
            object->setActive(true);
            // Either of the two may be the one that was switched off, so both are switched on
            // again.
            parent->setActive(true);
            runtime_->runSeconds(2);
            EXPECT_TRUE(notes.empty()) << c.name;
        }
        // The count of p.tick covers the whole journal, and the next case uses the same label.
        journal_.clear();
    }
}

TEST_F(SchedulerTest, ARoutineThatDeactivatesItsOwnObjectEndsCleanly) {
    struct SelfStopper : eng::Component {
        int after = 0;
        eng::Routine run() {
            co_await eng::seconds(0.1);
            // The routine switches off its object while it is itself running. It still reaches the
            // next co_await but is not resumed from there, so after stays 0.
            object().setActive(false);
            co_await eng::seconds(0.1);
            ++after;
        }
    };
    SceneObject* object = scene().createObject("s");
    auto* stopper = object->addComponent<SelfStopper>();
    stopper->startRoutine(stopper->run());
    runtime_->runSeconds(1);
    EXPECT_EQ(stopper->after, 0);
    EXPECT_EQ(runtime_->scheduler().pendingRoutines(), 0u);
}

class ReloadTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        write("Scenes/Main.scene.json", R"({"objects": [
            {"name": "keeper", "components": [{"type": "Probe", "label": "keeper"}]},
            {"name": "level", "components": [{"type": "Probe", "label": "level"}]}
        ]})");
        ASSERT_EQ(runtime_->loadScene("Scenes/Main.scene.json").error(), "");
    }
};

TEST_F(ReloadTest, ReloadDiscardsEveryScheduleAndKeepsMarkedObjects) {
    SceneObject* keeper = scene().findByName("keeper");
    scene().keepAcrossReloads(keeper);
    const auto keeperRef = keeper->ref();
    const auto levelRef = scene().findByName("level")->ref();
    auto* keeperProbe = keeper->getComponent<Probe>();
    keeperProbe->schedule("tick", 0.5);
    // Both calls are due in 0.5 s, so the full second run after the reload would reveal a call of
    // the kept probe that had survived.
    scene().findByName("level")->getComponent<Probe>()->schedule("tick", 0.5);

    scene().reloadScene();
    EXPECT_TRUE(levelRef) << "the reload waits for the end of the frame";
    runtime_->runFrames(1);
    EXPECT_TRUE(keeperRef) << "a kept object survives";
    EXPECT_FALSE(levelRef) << "the old objects are gone";
    ASSERT_NE(scene().findByName("level"), nullptr) << "the scene loads again";
    // The three are the kept keeper plus a new keeper and a new level from the file.
    EXPECT_EQ(scene().findObjectsOfType<Probe>().size(), 3u) << "the reload brings a new keeper copy too";
    EXPECT_EQ(runtime_->scheduler().pendingCalls(), 0u) << "calls of kept objects are discarded as well";
    runtime_->runSeconds(1);
    EXPECT_EQ(keeperProbe->counter, 0);
}

TEST_F(SchedulerTest, ARoutineThatStartsAnotherAndThenStopsItselfEndsCleanly) {
    struct Nested : eng::Component {
        int innerRuns = 0, outerAfter = 0;
        eng::Routine inner() {
            ++innerRuns;
            co_await eng::seconds(0.1);
            ++innerRuns;
        }
        eng::Routine outer() {
            co_await eng::seconds(0.1);
            // By the time this line is done, inner has run up to its first wait, which makes
            // innerRuns 1. The deactivation that follows stops both routines, so neither gets past
            // the wait it is in or reaches next.
            startRoutine(inner());
            object().setActive(false);
            ++outerAfter;  // still runs to its next suspension
            co_await eng::seconds(0.1);
            ++outerAfter;
        }
    };
    SceneObject* object = scene().createObject("n");
    auto* nested = object->addComponent<Nested>();
    nested->startRoutine(nested->outer());
    runtime_->runSeconds(1);
    EXPECT_EQ(nested->innerRuns, 1);
    EXPECT_EQ(nested->outerAfter, 1);
    EXPECT_EQ(runtime_->scheduler().pendingRoutines(), 0u);
}
