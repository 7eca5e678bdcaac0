/*
 * Writes scene and template JSON to files, loads them through the runtime and checks either the
 * resulting objects or a part of the error text. The fixture registers Linker's members under the
 * names the JSON uses, and load hands back the error, which is empty on success. Small inputs
 * cover links and wrong values, generated ones of 300 objects cover a scene that is built while it
 * is parsed, and the last tests cover assets and templates. Failure cases run one after another in
 * the same scene.
 */
#include "engine/assets/OperationRef.h"
#include "tests/engine/CoreFixture.h"

namespace {

// Has members of several value kinds, so that one component can take links, a list, an operation,
// numbers, a flag and a colour from the same JSON object.
struct Linker : eng::Component {
    eng::Ref<eng::SceneObject> other;
    std::vector<eng::Ref<eng::SceneObject>> many;
    eng::OperationRef onClick;
    float speed = 0;
    int count = 0;
    bool flag = false;
    eng::Color tint;
    void act() {}
};

}  // namespace

class SceneLoaderTest : public CoreFixture {
protected:
    void SetUp() override {
        CoreFixture::SetUp();
        // The strings are the JSON keys, and error messages repeat them, as in Linker.count. The
        // keys type and enabled are not registered here, yet the scenes below set them on a
        // component.
        runtime_->registry()
            .add<Linker>("Linker")
            .field("other", &Linker::other)
            .field("many", &Linker::many)
            .field("onClick", &Linker::onClick)
            .field("speed", &Linker::speed)
            .field("count", &Linker::count)
            .field("flag", &Linker::flag)
            .field("tint", &Linker::tint)
            .operation("act", &Linker::act);
    }

    // Overwrites the same file on each call, so a test can load many texts in a row and expect
    // T.scene.json in the messages.
    std::string load(const std::string& text) {
        write("Scenes/T.scene.json", text);
        return runtime_->loadScene("Scenes/T.scene.json").error();
    }
};

TEST_F(SceneLoaderTest, LinksObjectsAndReadsEveryKind) {
    // Object a links to b, which comes later in the text, so the link can only be settled once the
    // later objects exist. Both children of b are called x; #1 picks the second by its position,
    // counted from 0, where the name could not tell them apart.
    const std::string error = load(R"({"objects": [
        {"name": "a", "tag": "lane", "active": false, "position": [1, 2], "scale": [-1, 1], "size": [10, 20],
         "components": [{"type": "Linker", "enabled": false, "other": "b/#1", "many": ["b", "a"], "onClick": "Linker.act",
                         "speed": 1.5, "count": 3, "flag": true, "tint": [10, 20, 30, 0.5]}]},
        {"name": "b", "children": [{"name": "x"}, {"name": "x"}]}
    ]})");
    ASSERT_EQ(error, "");
    eng::SceneObject* a = scene().find("a");
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(a->tag(), "lane");
    EXPECT_FLOAT_EQ(a->transform().localScale().x, -1);
    auto* linker = a->getComponent<Linker>();
    ASSERT_NE(linker, nullptr);
    EXPECT_EQ(linker->other.get(), scene().find("b/#1"));
    ASSERT_EQ(linker->many.size(), 2u);
    // The list keeps the order of the text, and its second entry points back at the object that
    // owns the component.
    EXPECT_EQ(linker->many[1].get(), a);
    EXPECT_EQ(linker->onClick.text(), "Linker.act");
    EXPECT_FALSE(linker->enabled());
    EXPECT_FLOAT_EQ(linker->tint.a, 0.5f);
    // Reading the field turns the link back into a path. The last step has to be #1, as x alone
    // would fit both children.
    EXPECT_EQ(linker->classInfo()->field("other")->read(*linker), "b/#1");
}

// A broken file is reported with the file, the object path and the field, and adds nothing.
TEST_F(SceneLoaderTest, BrokenInputsNameWhatIsWrong) {
    struct Case {
        const char* text;
        const char* message;
    };
    // A message places the fault by the object's path, such as a/b for a nested one, then by class
    // and field. An object without a name is given by its position, so the first top-level one is
    // #0. List elements count from 0 too: in the list of "a" and 3, the 3 is element 1.
    const Case cases[] = {
        {R"({"objects": [ {"name": )", "not valid JSON"},
        {R"([1, 2])", "an \"objects\" list"},
        {R"({"objects": [{"tag": "x"}]})", "T.scene.json: #0: name: every object needs a name"},
        {R"({"objects": [{"name": "a", "colour": 1}]})", "a: colour: unknown object key"},
        {R"({"objects": [{"name": "a", "components": [{"type": "Nope"}]}]})", "a: Nope: unknown class"},
        {R"({"objects": [{"name": "a", "components": [{"type": "Linker", "sped": 1}]}]})",
         "a: Linker.sped: unknown field"},
        {R"({"objects": [{"name": "a", "components": [{"type": "Linker", "count": 1.5}]}]})",
         "a: Linker.count: expected an integer, found a number"},
        {R"({"objects": [{"name": "a", "components": [{"type": "Linker", "flag": "yes"}]}]})",
         "a: Linker.flag: expected true or false, found a text"},
        {R"({"objects": [{"name": "a", "children": [{"name": "b", "components": [{"type": "Linker", "other": "a/zz"}]}]}]})",
         "a/b: Linker.other: path 'a/zz' leads nowhere"},
        {R"({"objects": [{"name": "a", "components": [{"type": "Linker", "many": ["a", 3]}]}]})",
         "Linker.many: element 1: expected an object path, found an integer"},
        {R"({"objects": [{"name": "a", "components": [{"type": "Linker", "onClick": "Linker.fly"}]}]})",
         "Linker.onClick: class Linker has no operation 'fly'"},
        {R"({"objects": [{"name": "a", "components": [{"type": "Linker", "tint": [300, 0, 0]}]}]})",
         "colour channels are 0..255"},
        {R"({"objects": [{"name": "a", "position": [1]}]})",
         "a: position: expected a list of 2 to 3 numbers"},
        {R"({"objects": [{"name": "a", "components": [{"type": "Linker", "enabled": 0}]}]})",
         "a: Linker.enabled: expected true or false, found an integer"},
    };
    // Nothing is reset between cases, so a load that left objects behind would fail the check on
    // the roots in its own round.
    for (const Case& c : cases) {
        const std::string error = load(c.text);
        EXPECT_NE(error.find(c.message), std::string::npos) << "input: " << c.text << "\nerror: " << error;
        EXPECT_NE(error.find("T.scene.json"), std::string::npos) << error;
        EXPECT_TRUE(scene().roots().empty()) << "nothing is added: " << c.text;
    }
}

// A scene of `count` top-level objects, large enough to be parsed in groups while the first
// objects are built; object `at` is replaced by `odd` where one is given.
std::string largeScene(int count, int at = -1, const std::string& odd = "",
                       const std::string& settings = "") {
    std::string text = R"({"settings": {)" + settings + R"(}, "objects": [)";
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += ",\n";
        // The default of -1 never matches, as i starts at 0. The object before the replaced one
        // still links to the usual name, so odd has to keep that name if the link is to resolve.
        if (i == at) {
            text += odd;
            continue;
        }
        const std::string name = "o" + std::to_string(i);
        // The links form a ring: with 300 objects o0 points to o1 and o299 back to o0. Apart from
        // the last they point forward, to objects that may not be built yet when the link is read.
        const std::string next = "o" + std::to_string((i + 1) % count);
        text += R"({"name": ")" + name + R"(", "position": [1, 2],
                    "components": [{"type": "Linker", "other": ")" +
                next + R"(", "speed": 1.5, "count": )" + std::to_string(i) + "}]}";
    }
    return text + "]}";
}

// The text with a comma too many in its last object.
std::string brokenAtTheEnd(std::string text) {
    // The search from the end picks the last object, so the fault lies behind everything else that
    // could go wrong. The text must contain exactly this string, or replace throws
    // std::out_of_range.
    const std::string position = R"("position": [1, 2])";
    return text.replace(text.rfind(position), position.size(), R"("position": [1, 2,])");
}

// The objects of a large scene are built while its later parts are still parsed; what it loads,
// and the fault it names, are those of a scene read whole: a broken text names its syntax even
// where an earlier part is at fault too.
TEST_F(SceneLoaderTest, ALargeSceneBuiltWhileParsedLoadsAndFailsAsAWholeOne) {
    constexpr int kObjects = 300;
    // Stops the test if the generated text ever gets too small, since the cases below are about a
    // scene long enough to be parsed in groups.
    ASSERT_GE(largeScene(kObjects).size(), 16u * 1024);
    const std::string unknown = R"({"name": "bad", "components": [{"type": "Nope"}]})";
    const std::string text = largeScene(kObjects, 2, unknown);
    struct Case {
        std::string text;
        std::string message;
    };
    // Replacing objects 2 and 250 also leaves o1 and o249 with links to missing names, yet the
    // message expected is the fault of the odd object itself. Object 3 keeps its name, so zz is
    // the only dead link there. The last four texts break the syntax inside the final object or
    // just behind the document, and that must win over the unknown class or the wrong setting near
    // the start.
    const Case cases[] = {
        {largeScene(kObjects, 250, R"({"tag": "x"})"), "T.scene.json: #250: name: every object needs a name"},
        {text, "T.scene.json: bad: Nope: unknown class"},
        {largeScene(kObjects, 3, R"({"name": "o3", "components": [{"type": "Linker", "other": "zz"}]})"),
         "T.scene.json: o3: Linker.other: path 'zz' leads nowhere"},
        {largeScene(kObjects, -1, "", R"("a": 1)"), "T.scene.json: (top): settings: a: must be a text"},
        {brokenAtTheEnd(text), "T.scene.json: not valid JSON"},
        {brokenAtTheEnd(largeScene(kObjects, -1, "", R"("a": 1)")), "T.scene.json: not valid JSON"},
        {text.substr(0, text.size() - 40), "T.scene.json: not valid JSON"},
        {text + "x", "T.scene.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string error = load(c.text);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_TRUE(scene().roots().empty());
    }

    ASSERT_EQ(load(largeScene(kObjects)), "");
    ASSERT_EQ(scene().roots().size(), static_cast<size_t>(kObjects));
    // Samples both ends and the middle. For 299 the expected link is (299 + 1) % 300 = 0, so o0.
    for (const int i : {0, 1, 150, kObjects - 1}) {
        const eng::SceneObject* object = scene().roots()[static_cast<size_t>(i)].get();
        EXPECT_EQ(object->name(), "o" + std::to_string(i));
        const auto* linker = object->getComponent<Linker>();
        ASSERT_NE(linker, nullptr);
        EXPECT_EQ(linker->count, i);
        EXPECT_EQ(linker->other.get(), scene().find("o" + std::to_string((i + 1) % kObjects)));
    }
}

TEST_F(SceneLoaderTest, MissingAssetsAndEscapingPathsAreRefused) {
    runtime_->registry().add<eng::Component>("Plain");
    struct Holder : eng::Component {
        eng::Sprite sprite;
    };
    runtime_->registry().add<Holder>("Holder").field("sprite", &Holder::sprite);
    // Both files exist, so their cases get past the missing-asset check and fail on the size. A
    // lone dot holds no digits, and a width of fifty nines is beyond the range of int and float.
    write("Art/dot.svg", R"(<svg width="." height=".">)");
    write("Art/vast.svg", "<svg width=\"" + std::string(50, '9') + "\" height=\"3\">");
    const struct {
        const char* sprite;
        const char* message;
    } cases[] = {
        {"Art/none.svg", "missing asset 'Art/none.svg'"},
        {"../../etc/passwd", "leaves the Assets folder"},
        {"/etc/passwd", "is not relative"},
        {"Art/dot.svg", "sprite 'Art/dot.svg' has no size"},
        {"Art/vast.svg", "sprite 'Art/vast.svg' has no size"},
    };
    for (const auto& c : cases) {
        const std::string error =
            load(std::string(R"({"objects": [{"name": "a", "components": [{"type": "Holder", "sprite": ")") +
                 c.sprite + R"("}]}]})");
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST_F(SceneLoaderTest, TemplatesAreCopiedUnderTheirParentAndCheckedWhole) {
    // A template is asked for by its path below Resources without the .json ending, so
    // Self/1/bull3 means this file.
    write("Resources/Self/1/bull3.json",
          R"({"name": "bull3", "tag": "selfBull", "components": [{"type": "Probe", "label": "bull"}],
              "children": [{"name": "a"}, {"name": "b", "children": [{"name": "c"}]}]})");
    write("Resources/broken.json", R"({"name": "x", "components": [{"type": "Probe", "lable": "y"}]})");
    eng::SceneObject* lane = scene().createObject("Lane1");
    // Leaves only what instantiate causes in the journal. Both entries expected below are there
    // before any frame has run.
    journal_.clear();
    eng::SceneObject* copy = scene().instantiate("Self/1/bull3", lane);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "bull3(copy)");
    EXPECT_EQ(copy->parent(), lane);
    EXPECT_EQ(copy->tag(), "selfBull");
    EXPECT_EQ(copy->child(1)->child(0)->name(), "c");
    EXPECT_EQ(journal_, (std::vector<std::string>{"bull.awake", "bull.enable"}));

    // A failed copy returns null and puts the reason in the log, whereas loadScene returns its
    // error. The child count at the end is still 1, so neither failure left a partial object under
    // lane.
    EXPECT_EQ(scene().instantiate("broken", lane), nullptr);
    EXPECT_TRUE(runtime_->log().contains("Resources/broken.json: x: Probe.lable: unknown field"));
    EXPECT_EQ(scene().instantiate("nothing/here", lane), nullptr);
    EXPECT_TRUE(runtime_->log().contains("missing asset 'Resources/nothing/here.json'"));
    EXPECT_EQ(lane->childCount(), 1u);
}
