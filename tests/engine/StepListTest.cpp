// The per-step lists, the kept look-ups by type and the cast table follow every change to the tree
// at once, in the middle of a walk as well, and give what a fresh walk of the tree would.
#include <functional>
#include <utility>

#include "tests/engine/CoreFixture.h"

using eng::SceneObject;

namespace {

// Does one thing from inside the walk of the hook it is told, once.
struct Actor : eng::Component {
    // Hooks set by a test. An empty one does nothing.
    std::function<void()> onUpdate, onFixedUpdate;
    void update() override {
        // The hook is moved out and cleared before it is called, so it runs once and may set a new
        // one while it runs.
        if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
    void fixedUpdate() override {
        if (onFixedUpdate) std::exchange(onFixedUpdate, nullptr)();
    }
};

struct Director : eng::Component {};

struct Extra {
    virtual ~Extra() = default;
    // A value to read through a cast pointer: a pointer that was not shifted to the Extra part
    // would not lead to it.
    int mark = 7;
};
// A second base puts Extra at an offset from the componen
struct Both : eng::Component, Extra {};

}  // namespace

// Works by reading the journal the probes write: a test changes the tree, runs one frame and
// compares which labels were called, and in what order.
class StepListTest : public CoreFixture {
protected:
    // Roots in tree order: b, the actor, c, d; each letter has a started probe of that name.
    void SetUp() override {
        CoreFixture::SetUp();
        for (const char* name : {"b", "actor", "c", "d"}) {
            SceneObject* o = scene().createObject(name);
            // The actor stands second, so its hook runs after b has been called and before c and
            // d. That gives each test an earlier component and later ones. It writes nothing to
            // the journal itself.
            if (std::string(name) == "actor")
                actor_ = o->addComponent<Actor>();
            else
                probes_[name] = addProbe(o, name);
        }
        // One frame lets every probe start, so the frames the tests look at hold regular calls.
        runtime_->frame(eng::Runtime::kFixedStep);
    }

    // The labels whose `hook` ran in the next frame, in call order.
    std::vector<std::string> nextFrame(const std::string& hook = "update") {
        journal_.clear();
        // A frame of exactly one fixed step, so the fixed hook has its turn in each frame as well
        // as the update.
        runtime_->frame(eng::Runtime::kFixedStep);
        std::vector<std::string> called;
        for (const std::string& line : journal_) {
            // Lines have the form label.hook: with "update" asked for, "c.update" gives "c" and
            // "c.fixed" is passed over.
            const size_t dot = line.find('.');
            if (line.substr(dot + 1) == hook) called.push_back(line.substr(0, dot));
        }
        return called;
    }

    SceneObject* object(const std::string& name) { return scene().find(name); }

    Actor* actor_ = nullptr;
    std::map<std::string, Probe*> probes_;
};

TEST_F(StepListTest, ChangesMadeDuringTheUpdateWalkReachTheRestOfThatWalk) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void()> before;  // between frames
        std::function<void()> during;  // from the actor's update
        Names thisFrame, nextFrame;
    };
    // The functions look up probes and objects when they run, not when the table is built, so they
    // work on the tree that SetUp makes anew for each case.
    const Case cases[] = {
        {"a later component disabled is skipped",
         {},
         [this] { probes_["c"]->setEnabled(false); },
         {"b", "d"},
         {"b", "d"}},
        {"a later component enabled is called in the same walk",
         [this] { probes_["c"]->setEnabled(false); },
         [this] { probes_["c"]->setEnabled(true); },
         {"b", "c", "d"},
         {"b", "c", "d"}},
        {"a later object deactivated is skipped",
         {},
         [this] { object("c")->setActive(false); },
         {"b", "d"},
         {"b", "d"}},
        {"a later object activated is called in the same walk",
         [this] { object("d")->setActive(false); },
         [this] { object("d")->setActive(true); },
         {"b", "c", "d"},
         {"b", "c", "d"}},
        {"a later object destroyed is skipped and the rest keep their order",
         {},
         [this] { scene().destroy(object("c")); },
         {"b", "d"},
         {"b", "d"}},
        {"an earlier component disabled and enabled again is not called twice",
         {},
         [this] {
             // b has had its turn when the actor runs. Coming back into the list must not bring
             // the walk back to it.
             probes_["b"]->setEnabled(false);
             probes_["b"]->setEnabled(true);
         },
         {"b", "c", "d"},
         {"b", "c", "d"}},
        {"a component added waits for the next frame, at its place in the tree",
         {},
         [this] { addProbe(object("b"), "e"); },
         {"b", "c", "d"},
         {"b", "e", "c", "d"}},
        {"a later component put to rest is skipped until woken",
         {},
         [this] { probes_["c"]->setResting(true); },
         {"b", "d"},
         {"b", "d"}},
        {"a later component woken is called in the same walk",
         [this] { probes_["c"]->setResting(true); },
         [this] { probes_["c"]->setResting(false); },
         {"b", "c", "d"},
         {"b", "c", "d"}},
        {"a resting component disabled and enabled again stays at rest",
         [this] { probes_["c"]->setResting(true); },
         [this] {
             // Enabled and resting are separate states: switching the one off and on must leave
             // the other as it was.
             probes_["c"]->setEnabled(false);
             probes_["c"]->setEnabled(true);
         },
         {"b", "d"},
         {"b", "d"}},
        {"a resting component disabled, woken and enabled again is called",
         [this] { probes_["c"]->setResting(true); },
         [this] {
             // Waking reaches a component that is disabled and in no list at that moment, and it
             // has to count once the component is enabled again.
             probes_["c"]->setEnabled(false);
             probes_["c"]->setResting(false);
             probes_["c"]->setEnabled(true);
         },
         {"b", "c", "d"},
         {"b", "c", "d"}},
        {"an earlier object destroyed and a new one made run from the next frame on",
         {},
         [this] {
             // Taking out an entry before the current one moves the later ones up, and the walk
             // must still not miss c. The new object comes last among the roots and has its first
             // update in the next frame.
             scene().destroy(object("b"));
             addProbe(scene().createObject("e"), "e");
         },
         {"b", "c", "d"},
         {"c", "d", "e"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tree for each case, so that no change is carried over into the next.
        TearDown();
        SetUp();
        if (c.before) c.before();
        // A frame with no hook set, so that the change made by before() has settled when the actor
        // acts.
        nextFrame();
        actor_->onUpdate = c.during;
        EXPECT_EQ(nextFrame(), c.thisFrame);
        // The hook has cleared itself by now, so this frame shows what remains of the change.
        EXPECT_EQ(nextFrame(), c.nextFrame);
    }
}

TEST_F(StepListTest, TheFixedStepWalkFollowsTheSameChanges) {
    probes_["d"]->setResting(true);
    EXPECT_EQ(nextFrame("fixed"), (std::vector<std::string>{"b", "c"}));
    probes_["d"]->setResting(false);
    actor_->onFixedUpdate = [this] {
        probes_["c"]->setEnabled(false);
        // b has already run in this step, so it is still in the first list expected below, and
        // would be missing only from the next one.
        probes_["b"]->setEnabled(false);
        object("d")->setActive(false);
        object("d")->setActive(true);
    };
    EXPECT_EQ(nextFrame("fixed"), (std::vector<std::string>{"b", "d"}));
    // c stays disabled, so b returns to its place before d and the list reads the same as before.
    probes_["b"]->setEnabled(true);
    EXPECT_EQ(nextFrame("fixed"), (std::vector<std::string>{"b", "d"}));
}

TEST_F(StepListTest, ListsKeptAcrossDestructionTakeNewObjectsAtTheirPlace) {
    scene().destroy(object("c"));
    EXPECT_EQ(nextFrame(), (std::vector<std::string>{"b", "d"}));
    // As a child of b, the new object comes right after b in tree order, ahead of d, although it
    // was made last.
    addProbe(scene().createObject("bb", object("b")), "bb");
    scene().destroy(object("d"));
    nextFrame();  // bb starts
    EXPECT_EQ(nextFrame(), (std::vector<std::string>{"b", "bb"}));
    EXPECT_EQ(nextFrame("fixed"), (std::vector<std::string>{"b", "bb"}));
}

TEST_F(StepListTest, AKeptLookUpByTypeFollowsActivityLifeAndNewComponents) {
    SceneObject* early = scene().createObject("early");
    SceneObject* holder = scene().createObject("holder");
    SceneObject* first = scene().createObject("first", holder);
    Director* one = first->addComponent<Director>();
    Director* two = scene().createObject("second")->addComponent<Director>();
    // The first look-up is the one that can be kept. Each later one has to notice what changed
    // since. With several to choose from, the first active one in tree order is found.
    EXPECT_EQ(scene().findObjectOfType<Director>(), one);

    first->setActive(false);
    EXPECT_EQ(scene().findObjectOfType<Director>(), two);
    first->setActive(true);
    EXPECT_EQ(scene().findObjectOfType<Director>(), one);
    holder->setActive(false);
    EXPECT_EQ(scene().findObjectOfType<Director>(), two) << "a parent's activity counts";
    holder->setActive(true);

    // Made last but found first: it hangs under early, which stands before holder among the roots.
    // Tree order counts, not the order of creation.
    Director* earlier = scene().createObject("inner", early)->addComponent<Director>();
    EXPECT_EQ(scene().findObjectOfType<Director>(), earlier) << "one added ahead in tree order";
    // Destroys the component alone, while the next two calls destroy whole objects with their
    // components.
    scene().destroy(earlier);
    EXPECT_EQ(scene().findObjectOfType<Director>(), one) << "a destroyed one is no longer found";
    scene().destroy(first);
    scene().destroy(two);
    EXPECT_EQ(scene().findObjectOfType<Director>(), nullptr);
    EXPECT_EQ(scene().findObjectOfType<Actor>(), actor_) << "each type keeps its own answer";
}

TEST_F(StepListTest, TheCastTableGivesWhatDynamicCastGives) {
    SceneObject* o = object("b");
    // Two of the components are of the same type, so an answer kept for the first is used again
    // for the last, which is another object.
    eng::Component* components[] = {o->addComponent<Both>(), probes_["b"], o->addComponent<Director>(),
                                    o->addComponent<Both>()};
    for (int round = 0; round < 2; ++round) {  // the second round reads the table
        for (eng::Component* c : components) {
            // For a Both, the Extra part lies at another address than the component, so the
            // pointer must be shifted. For the other types the answer is null, and that must hold
            // when read from the table as well.
            EXPECT_EQ(eng::typeCast<Extra>(c), dynamic_cast<Extra*>(c));
            EXPECT_EQ(eng::typeCast<Director>(c), dynamic_cast<Director*>(c));
            EXPECT_EQ(eng::typeCast<const Probe>(static_cast<const eng::Component*>(c)),
                      dynamic_cast<const Probe*>(c));
        }
    }
    ASSERT_NE(eng::typeCast<Extra>(components[3]), nullptr);
    EXPECT_EQ(eng::typeCast<Extra>(components[3])->mark, 7);
    EXPECT_EQ(o->getComponent<Director>(), components[2]);
    // A null pointer has no type to look up and gives null, as dynamic_cast does.
    EXPECT_EQ(eng::typeCast<Extra>(static_cast<eng::Component*>(nullptr)), nullptr);
}
