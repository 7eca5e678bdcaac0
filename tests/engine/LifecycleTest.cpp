/*
 * Runs a real scene frame by frame and compares the calls its components get, in order, with an
 * expected list. Probes write lines such as "a.awake" to the shared journal_, and the tests pick
 * out one label's lines after driving the runtime. Clearing the journal in mid-test sets aside the
 * start-up calls, so that the next comparison covers just what follows. Other tests look at the
 * scene through refs, paths and transforms, where a read can itself change what a later move does.
 */
#include <algorithm>

#include "tests/engine/CoreFixture.h"

using eng::SceneObject;

namespace {

// The prefix includes the dot, so label "a" takes "a.awake" and returns "awake" but leaves a line
// such as "ab.awake" alone. Order is kept, and a label that wrote nothing gives an empty list.
std::vector<std::string> only(const std::vector<std::string>& journal, const std::string& label) {
    std::vector<std::string> out;
    for (const auto& line : journal)
        if (line.rfind(label + ".", 0) == 0) out.push_back(line.substr(label.size() + 1));
    return out;
}

}  // namespace

class LifecycleTest : public CoreFixture {};

TEST_F(LifecycleTest, AwakeAtCreationOrFirstActivationAndStartBeforeTheFirstStep) {
    SceneObject* active = scene().createObject("active");
    SceneObject* hidden = scene().createObject("hidden");
    hidden->setActive(false);
    addProbe(active, "a");
    addProbe(hidden, "h");
    EXPECT_EQ(only(journal_, "a"), (std::vector<std::string>{"awake", "enable"}));
    EXPECT_TRUE(only(journal_, "h").empty()) << "an inactive object gets no calls";

    runtime_->frame(eng::Runtime::kFixedStep);
    EXPECT_EQ(only(journal_, "a"), (std::vector<std::string>{"awake", "enable", "start", "fixed", "update"}));
    EXPECT_TRUE(only(journal_, "h").empty());

    hidden->setActive(true);
    EXPECT_EQ(only(journal_, "h"), (std::vector<std::string>{"awake", "enable"}));
    // Off and on again before a frame has run: the pair adds "disable" and "enable" but no second
    // "awake", and "start" still waits for the frame below.
    hidden->setActive(false);
    hidden->setActive(true);
    runtime_->frame(eng::Runtime::kFixedStep);
    EXPECT_EQ(only(journal_, "h"),
              (std::vector<std::string>{"awake", "enable", "disable", "enable", "start", "fixed", "update"}))
        << "awake and start happen once";
}

TEST_F(LifecycleTest, ActivityFollowsTheParents) {
    SceneObject* parent = scene().createObject("parent");
    SceneObject* child = scene().createObject("child", parent);
    addProbe(child, "c");
    // The child's own flag stays true; being inactive comes from the parent alone. The probe gets
    // "disable", and as no step ran before that, "start" does not appear.
    parent->setActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    runtime_->frame(eng::Runtime::kFixedStep);
    EXPECT_EQ(only(journal_, "c"), (std::vector<std::string>{"awake", "enable", "disable"}));
    EXPECT_EQ(scene().findByName("child"), nullptr) << "look-ups see active objects only";
    EXPECT_EQ(scene().find("parent/child"), child) << "paths see every object";
}

TEST_F(LifecycleTest, DestroyEmptiesEveryRefAtOnceAndStopsAllCalls) {
    SceneObject* object = scene().createObject("doomed");
    SceneObject* child = scene().createObject("inner", object);
    Probe* probe = addProbe(child, "d");
    const eng::Ref<SceneObject> ref = object->ref();
    const eng::Ref<SceneObject> childRef = child->ref();
    const eng::Ref<Probe> probeRef = probe->ref<Probe>();
    probe->schedule("tick", 0.01);
    runtime_->frame(eng::Runtime::kFixedStep);
    journal_.clear();

    scene().destroy(object);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(probeRef.get(), nullptr);
    EXPECT_EQ(scene().findByName("doomed"), nullptr);
    EXPECT_EQ(scene().find("doomed"), nullptr);
    EXPECT_EQ(only(journal_, "d"), (std::vector<std::string>{"disable", "destroy"}));

    journal_.clear();
    runtime_->runFrames(10);
    EXPECT_TRUE(journal_.empty()) << "no calls reach a destroyed object";
}

TEST_F(LifecycleTest, DestroyDuringTheStepSkipsTheVictimsLaterCalls) {
    struct Killer : eng::Component {
        eng::Ref<SceneObject> victim;
        void fixedUpdate() override {
            // The ref turns false once its object is destroyed, so the killer does nothing in
            // later steps.
            if (victim) scene().destroy(victim.get());
        }
    };
    SceneObject* killer = scene().createObject("killer");
    SceneObject* victim = scene().createObject("victim");
    addProbe(victim, "v");
    // The victim starts in this frame, before the killer has its component. The list expected
    // after the next frame holds no "fixed", so the killer's fixedUpdate has to come ahead of the
    // probe's.
    runtime_->frame(eng::Runtime::kFixedStep);
    killer->addComponent<Killer>()->victim = victim->ref();
    journal_.clear();
    runtime_->frame(eng::Runtime::kFixedStep);
    EXPECT_EQ(only(journal_, "v"), (std::vector<std::string>{"disable", "destroy"}));
}

TEST_F(LifecycleTest, AnEndHookThatRemovesASiblingLeavesEveryComponentEndedOnce) {
    struct Remover : eng::Component {
        Probe* sibling = nullptr;
        // The removal comes in the middle of the object's destruction. The sibling must still get
        // its end calls once, and the probe added after it must not be skipped.
        void onDestroy() override { object().removeComponent(sibling); }
    };
    SceneObject* object = scene().createObject("doomed");
    auto* remover = object->addComponent<Remover>();
    remover->sibling = addProbe(object, "b");
    addProbe(object, "c");
    journal_.clear();

    scene().destroy(object);
    EXPECT_EQ(only(journal_, "b"), (std::vector<std::string>{"disable", "destroy"}));
    EXPECT_EQ(only(journal_, "c"), (std::vector<std::string>{"disable", "destroy"}));
    runtime_->runFrames(1);
}

TEST_F(LifecycleTest, DelayedDestroyHappensOnTheClock) {
    SceneObject* object = scene().createObject("later");
    const auto ref = object->ref();
    // The delay is counted in game time: at 0.45 s the ref still holds, and at 0.55 s the 0.5 s
    // have passed.
    scene().destroy(object, 0.5);
    runtime_->runSeconds(0.45);
    EXPECT_TRUE(ref);
    runtime_->runSeconds(0.1);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, PathsNameRepeatedSiblingsByIndex) {
    SceneObject* lane = scene().createObject("Lane3");
    scene().createObject("spawn", lane);
    SceneObject* second = scene().createObject("spawn", lane);
    SceneObject* inner = scene().createObject("marker", second);
    // Two children share the name "spawn", so the path writes the second as "#1", its index
    // counted from zero, while unrepeated names stay as they are. An index past the last child and
    // an empty part between two slashes both find nothing.
    EXPECT_EQ(inner->path(), "Lane3/#1/marker");
    EXPECT_EQ(scene().find("Lane3/#1/marker"), inner);
    EXPECT_EQ(scene().find("Lane3/spawn"), lane->child(0)) << "a repeated name finds the first";
    EXPECT_EQ(scene().find("Lane3/#7"), nullptr);
    EXPECT_EQ(scene().find("Lane3//marker"), nullptr);
}

TEST_F(LifecycleTest, WorldPositionAndScaleComposeThroughParents) {
    SceneObject* canvas = scene().createObject("canvas");
    canvas->transform().setLocalScale({0.01f, 0.01f, 1});
    canvas->transform().setLocalPosition({1, 2, 0});
    SceneObject* panel = scene().createObject("panel", canvas);
    panel->transform().setLocalPosition({100, -50, 0});
    panel->transform().setLocalScale({-2, 1, 1});
    SceneObject* icon = scene().createObject("icon", panel);
    icon->transform().setLocalPosition({10, 10, 0});
    icon->transform().setSize({40, 20});
    // Local offsets are multiplied by the scales above them. For x: 1 + 0.01 * 100 + 0.01 * -2 *
    // 10 = 1.8; for y: 2 + 0.01 * -50 + 0.01 * 10 = 1.6.
    const eng::Vec3 world = icon->transform().position();
    EXPECT_FLOAT_EQ(world.x, 1 + 1.0f - 0.2f);
    EXPECT_FLOAT_EQ(world.y, 2 - 0.5f + 0.1f);
    // The size goes through the same scales and keeps the sign: 40 * 0.01 * -2 = -0.8 for the
    // width, 20 * 0.01 = 0.2 for the height.
    const eng::Rect rect = icon->transform().worldRect();
    EXPECT_FLOAT_EQ(rect.w, -0.8f) << "a mirrored parent mirrors the rectangle";
    EXPECT_FLOAT_EQ(rect.h, 0.2f);

    // With true the world position is kept, although both scaled parents fall away.
    icon->setParent(nullptr, true);
    EXPECT_FLOAT_EQ(icon->transform().position().x, world.x);
    EXPECT_EQ(icon->parent(), nullptr);
}

// A move marks what is below stale once; read or not in between, every later move still reaches
// each object below, children added since, and a composed one put under it.
TEST_F(LifecycleTest, ObjectsBelowFollowEveryMoveOfTheirParentWhetherReadOrNot) {
    SceneObject* root = scene().createObject("root");
    SceneObject* child = scene().createObject("child", root);
    SceneObject* grandchild = scene().createObject("grandchild", child);
    child->transform().setLocalPosition({1, 0, 0});
    grandchild->transform().setLocalPosition({0, 1, 0});
    // Reading a position is part of the test: it brings that object up to date, so the choice of
    // objects read between moves decides what the next move finds stale.
    const auto expectAt = [](const SceneObject* o, float x, float y, const char* what) {
        EXPECT_FLOAT_EQ(o->transform().position().x, x) << what;
        EXPECT_FLOAT_EQ(o->transform().position().y, y) << what;
    };
    root->transform().setPosition({10, 0, 0});
    expectAt(root, 10, 0, "the root itself");
    root->transform().setPosition({20, 0, 0});
    root->transform().setPosition({30, 0, 0});
    expectAt(grandchild, 31, 1, "unread through two moves");
    root->transform().setPosition({40, 0, 0});
    // The grandchild is not read here and stays stale below an up-to-date child; the move that
    // follows must still reach it.
    expectAt(child, 41, 0, "the child read alone");
    root->transform().setPosition({50, 0, 0});
    expectAt(grandchild, 51, 1, "below a child read before the move");

    SceneObject* late = scene().createObject("late", root);
    root->transform().setPosition({60, 0, 0});
    expectAt(late, 60, 0, "a child added after a move");
    SceneObject* other = scene().createObject("other");
    other->transform().setLocalPosition({5, 5, 0});
    expectAt(other, 5, 5, "composed on its own");
    // With false the local position is kept: (5, 5) now counts from the child, and after the next
    // move x is 70 + 1 + 5 = 76.
    other->setParent(child, false);
    root->transform().setPosition({70, 0, 0});
    expectAt(other, 76, 5, "a composed object put under the child");
    expectAt(grandchild, 71, 1, "read before the count");
    // Taken straight after a read, so the grandchild is up to date here. The first of the two
    // moves marks it stale and adds one to the count; the second finds it stale already and adds
    // nothing.
    const unsigned long long before = grandchild->transform().worldChanges();
    root->transform().setPosition({80, 0, 0});
    root->transform().setPosition({90, 0, 0});
    EXPECT_EQ(grandchild->transform().worldChanges(), before + 1) << "stale once until it is read";
    expectAt(grandchild, 91, 1, "after the count");
}

TEST_F(LifecycleTest, EndHooksRunOnceAndOnlyForWhatCameIntoBeing) {
    struct SelfDestroyer : eng::Component {
        int ends = 0;
        void onDestroy() override {
            ++ends;
            // Asks again for a destruction that is already running. If this call went through,
            // onDestroy would be entered a second time and ends would pass 1.
            scene().destroy(&object());
        }
    };
    SceneObject* object = scene().createObject("loop");
    auto* destroyer = object->addComponent<SelfDestroyer>();
    const eng::Ref<SelfDestroyer> ref = destroyer->ref<SelfDestroyer>();
    scene().destroy(object);
    EXPECT_FALSE(ref);
    EXPECT_EQ(destroyer->ends, 1) << "destroying an object from its own end hook changes nothing";

    SceneObject* never = scene().createObject("never");
    never->setActive(false);
    addProbe(never, "n");
    scene().destroy(never);
    EXPECT_TRUE(only(journal_, "n").empty()) << "a component that never woke gets no end calls";
    runtime_->runFrames(1);
}
