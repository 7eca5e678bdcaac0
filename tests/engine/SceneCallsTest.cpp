/*
 * Drives the helpers that game code calls on a small object tree: walks by position, switches
 * through handles, class look-ups and calls by operation name. The fixture registers Counter
 * before it builds the tree, because the look-ups by text and invoke go by registered names. The
 * tests share root_, which has the children a and b, with b0 under b. Some of them destroy or
 * deactivate parts of that tree, so an expected result depends on the steps before it.
 */
#include "engine/Game.h"
#include "tests/engine/CoreFixture.h"

using eng::SceneObject;

namespace {

struct Counter : eng::Component {
    int total = 0;
    void add(int n) { total += n; }
};

}  // namespace

// The calls game code makes on the tree and on other components (engine/Game.h).
class SceneCallsTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        runtime_->registry().add<Counter>("Counter").operation("add", &Counter::add);
        root_ = scene().createObject("root");
        for (const char* name : {"a", "b"}) scene().createObject(name, root_);
        // Children keep the order of their creation, so position 1 is b, and b0 is reached by the
        // positions {1, 0}.
        scene().createObject("b0", root_->child(1));
    }
    SceneObject* root_ = nullptr;
};

TEST_F(SceneCallsTest, DescendantAndAncestorWalkPositionsAndStopAtTheEdges) {
    SceneObject* b0 = root_->descendant({1, 0});
    ASSERT_NE(b0, nullptr);
    EXPECT_EQ(b0->name(), "b0");
    EXPECT_EQ(root_->descendant({}), root_) << "no positions: the object itself";
    EXPECT_EQ(root_->descendant({2}), nullptr);
    EXPECT_EQ(root_->descendant({0, 0}), nullptr) << "a missing step in the middle ends the walk";
    EXPECT_EQ(b0->ancestor(0), b0);
    EXPECT_EQ(b0->ancestor(2), root_);
    EXPECT_EQ(b0->ancestor(3), nullptr) << "above the root";
}

TEST_F(SceneCallsTest, EmptyHandlesAndPointersDoNothingAndReadAsHiddenOrAbsent) {
    const eng::Ref<SceneObject> none;
    eng::setActive(none, true);
    EXPECT_FALSE(eng::isShown(none));
    EXPECT_FALSE(eng::componentRef<Counter>(nullptr));
    EXPECT_EQ(eng::componentOn<Counter>(nullptr), nullptr);
    eng::setText(eng::Ref<eng::Text>(), "ignored");
    eng::setSprite(nullptr, nullptr);

    SceneObject* a = root_->child(0);
    const eng::Ref<SceneObject> gone = a->ref();
    scene().destroy(a);
    eng::setActive(gone, true);
    EXPECT_FALSE(eng::isShown(gone)) << "a destroyed object's handle reads as hidden";

    // With a destroyed, b has moved up from position 1 to 0, so {0, 0} below now leads to b0.
    const eng::Ref<SceneObject> b = root_->descendant({0})->ref();
    eng::setActive(b, false);
    EXPECT_FALSE(eng::isShown(b));
    EXPECT_FALSE(eng::isShown(root_->descendant({0, 0})->ref())) << "hidden with its parent";
}

TEST_F(SceneCallsTest, TheClassLookUpPrefersAnActiveComponentAndInvokePassesTheArgument) {
    SceneObject* first = root_->child(0);
    auto* hidden = first->addComponent<Counter>();
    // This component comes first in the tree but sits on an inactive object, so a look-up that
    // took the first match would return it instead of shown.
    first->setActive(false);
    auto* shown = root_->descendant({1, 0})->addComponent<Counter>();

    EXPECT_EQ(scene().findComponentOfClass("Counter"), shown);
    EXPECT_EQ(scene().findComponentOfClass<Counter>(), shown);
    EXPECT_EQ(scene().findComponentOfClass("Nothing"), nullptr);
    shown->object().setActive(false);
    EXPECT_EQ(scene().findComponentOfClass("Counter"), hidden) << "else the first not destroyed";

    EXPECT_EQ(shown->className(), "Counter") << "a component made in code knows its class";
    EXPECT_TRUE(shown->invoke("add", 3));
    EXPECT_TRUE(shown->invoke("add"));
    EXPECT_EQ(shown->total, 3) << "a missing argument reads as 0";
    EXPECT_FALSE(shown->invoke("subtract", 1));
}
