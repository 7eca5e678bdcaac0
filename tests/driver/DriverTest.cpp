// Driver::handle on a small fixture scene: what each request reads and changes, and the error of
// every kind of bad request.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "engine/Engine.h"
#include "engine/Runtime.h"
#include "engine/audio/AudioSource.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "tests/engine/ScratchFolder.h"

namespace {

using Json = nlohmann::json;

// The fields cover the kinds a request can meet: integers, a float, a text, a flag, a reference
// and a colour. The last two can be read by the field request but not set by it.
struct Counter : eng::Component {
    int clicks = 0;
    int total = 0;
    float speed = 1;
    std::string label = "start";
    bool armed = false;
    eng::Ref<eng::SceneObject> other;
    eng::Color tint;

    void press() {
        // The count is also written to the preferences, so one click leaves an unsaved record. The
        // tests of the end of a run rely on that to see whether the store was saved.
        ++clicks;
        prefs().setInt("clicks", clicks);
    }
    void add(int amount) { total += amount; }
};

// Stands for the game's sound manager: the sources on its object are the main ones.
struct SoundManagerStandIn : eng::Component {};

// Both canvases are scaled by 0.01, so a position of 400, -200 stands at 4, -2 in the world. Popup
// sorts above Home and its 400 by 200 Blocker lies over the whole of CoveredButton. The two Items
// share a name on purpose: only an index tells them apart, and they are children 5 and 6 counted
// from zero. Adding, removing or moving a child of Home shifts those indices and the child count
// the tests expect.
const char* const kScene = R"({"objects": [
  {"name": "Home", "scale": [0.01, 0.01], "components": [{"type": "Canvas"}], "children": [
    {"name": "PlayButton", "position": [0, -200], "size": [300, 100],
     "components": [{"type": "Image"}, {"type": "Button", "onClick": "Counter.press"}],
     "children": [{"name": "Label", "size": [300, 100], "components": [{"type": "Text", "text": "Play"}]}]},
    {"name": "AddButton", "position": [400, -200], "size": [200, 100],
     "components": [{"type": "Image", "color": [10, 20, 30, 0.5], "fillAmount": 0.25},
                    {"type": "Button", "onClick": "Counter.add", "arg": 5}]},
    {"name": "HiddenButton", "active": false, "position": [-400, -200], "size": [200, 100],
     "components": [{"type": "Image"}, {"type": "Button", "onClick": "Counter.press"}]},
    {"name": "CoveredButton", "position": [0, 200], "size": [200, 100],
     "components": [{"type": "Image"}, {"type": "Button", "onClick": "Counter.press"}]},
    {"name": "NameField", "size": [400, 80],
     "components": [{"type": "Image"},
                    {"type": "InputField", "characterLimit": 5, "textComponent": "Home/NameField/Text"}],
     "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
    {"name": "Item", "tag": "item"},
    {"name": "Item", "tag": "item", "active": false}
  ]},
  {"name": "Popup", "scale": [0.01, 0.01], "components": [{"type": "Canvas", "sortOrder": 1}], "children": [
    {"name": "Blocker", "position": [0, 200], "size": [400, 200], "components": [{"type": "Image"}]}
  ]},
  {"name": "Director", "components": [{"type": "Counter", "other": "Home/AddButton"}]},
  {"name": "Sound", "components": [{"type": "SoundManager"},
                                   {"type": "AudioSource", "clip": "Audio/button.wav", "volume": 0.8}],
   "children": [{"name": "Temp", "components": [{"type": "AudioSource", "clip": "Audio/button.wav", "volume": 0.5}]}]}
]})";

// Each test gets its own scratch folder, runtime and driver. The driver is built on the runtime
// and declared after it, so it is destroyed first.
class DriverTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder_.path() / "Scenes");
        std::filesystem::create_directories(folder_.path() / "Audio");
        // The scene's audio sources name this clip, so it is copied into the scratch assets before
        // makeRuntime loads the scene.
        std::filesystem::copy_file(std::filesystem::path(STAMPEDE_ASSETS_DIR) / "Audio" / "button.wav",
                                   folder_.path() / "Audio" / "button.wav");
        writeFile(folder_.path() / "Scenes" / "Driver.scene.json", kScene);
        makeRuntime();
    }

    // Some tests call this again to act as a second start of the program. The old driver goes
    // before the runtime it was built on, and the scene is new, but the data folder stays, so
    // saved preferences are found again.
    void makeRuntime() {
        driver_.reset();
        runtime_.reset();
        eng::RuntimeOptions options;
        options.assetsDir = folder_.path();
        options.dataDir = folder_.path() / "data";
        options.headless = true;
        options.echoLog = false;
        runtime_ = std::make_unique<eng::Runtime>(options);
        // The names given here are the ones the scene text and the requests use. They have to be
        // registered before loadScene, which builds components from those names.
        runtime_->registry()
            .add<Counter>("Counter")
            .field("clicks", &Counter::clicks)
            .field("total", &Counter::total)
            .field("speed", &Counter::speed)
            .field("label", &Counter::label)
            .field("armed", &Counter::armed)
            .field("other", &Counter::other)
            .field("tint", &Counter::tint)
            .operation("press", &Counter::press)
            .operation("add", &Counter::add);
        // Registered under the name the scene gives, not under the name of the struct.
        runtime_->registry().add<SoundManagerStandIn>("SoundManager");
        eng::installEngine(*runtime_);
        ASSERT_EQ(runtime_->loadScene("Scenes/Driver.scene.json").error(), "");
        driver_ = std::make_unique<eng::Driver>(*runtime_);
    }

    Json ask(const std::string& line) { return driver_->handle(line); }
    // The field name is pasted into the request as it is, so it must need no JSON escaping.
    Json value(const std::string& field) {
        return ask(R"({"op":"field","type":"Counter","field":")" + field + R"("})")["value"];
    }

    ScratchFolder folder_{"driver-test"};
    std::unique_ptr<eng::Runtime> runtime_;
    std::unique_ptr<eng::Driver> driver_;
};

// A click is a press and a release at the element's centre: only what a player could hit is hit.
TEST_F(DriverTest, ClickGoesThroughHitTesting) {
    // The clicks and total of a row are running counts, since all rows act on one scene. The
    // label's row expects 2 clicks because the first row already made one, and a row that hits
    // nothing repeats the numbers before it.
    struct Case {
        const char* path;
        Json hit;
        int clicks;
        int total;
    };
    // A click that lands elsewhere is still answered with ok true; the hit tells what took it. The
    // hidden button gives null, and the covered one gives the Blocker, whose image stops the
    // pointer though it has no button.
    const Case cases[] = {
        {"Home/PlayButton", "Home/PlayButton", 1, 0},
        {"Home/PlayButton/Label", "Home/PlayButton", 2, 0},  // the label lets the pointer through
        {"Home/AddButton", "Home/AddButton", 2, 5},
        {"Home/HiddenButton", nullptr, 2, 5},
        {"Home/CoveredButton", "Popup/Blocker", 2, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Json answer = ask(Json{{"op", "click"}, {"path", c.path}}.dump());
        EXPECT_EQ(answer["ok"], true) << answer;
        EXPECT_EQ(answer["hit"], c.hit);
        EXPECT_EQ(value("clicks"), c.clicks);
        EXPECT_EQ(value("total"), c.total);
    }
    // The point is answered in the canvas's own units, not in world units, where it would be 4,
    // -2.
    EXPECT_EQ(ask(R"({"op":"click","path":"Home/AddButton"})")["at"], Json::array({400, -200}));
}

TEST_F(DriverTest, GetDescribesAnyObjectActiveOrNot) {
    Json button = ask(R"({"op":"get","path":"Home/AddButton"})");
    EXPECT_EQ(button["ok"], true);
    EXPECT_EQ(button["name"], "AddButton");
    // The position is the local one in canvas units, and the world position has the canvas scale
    // applied: 400 × 0.01 = 4.
    EXPECT_EQ(button["position"], Json::array({400, -200, 0}));
    EXPECT_EQ(button["worldPosition"], Json::array({4, -2, 0}));
    EXPECT_EQ(button["scale"], Json::array({1, 1, 1}));
    EXPECT_EQ(button["image"],
              (Json{{"sprite", nullptr}, {"fill", 0.25}, {"colour", {10, 20, 30, 0.5}}, {"enabled", true}}));
    EXPECT_EQ(button["components"], Json::array({"Image", "Button"}));
    EXPECT_FALSE(button.contains("text"));

    Json label = ask(R"({"op":"get","path":"Home/PlayButton/Label"})");
    EXPECT_EQ(label["text"], "Play");
    // The label has no position of its own, so it stands where its button does: -200 × 0.01 = -2.
    EXPECT_EQ(label["worldPosition"], Json::array({0, -2, 0}));

    // Index 6 is the second Item, the inactive one. A path by index reaches it where the shared
    // name could not say which is meant.
    Json hidden = ask(R"({"op":"get","path":"Home/#6"})");
    EXPECT_EQ(hidden["name"], "Item");
    EXPECT_EQ(hidden["tag"], "item");
    EXPECT_EQ(hidden["active"], false);
    EXPECT_EQ(hidden["activeInHierarchy"], false);
    // Inactive children count too: HiddenButton and the second Item are among the seven.
    EXPECT_EQ(ask(R"({"op":"get","path":"Home"})")["childCount"], 7);
}

// A path in the answer uses the index when siblings share a name and the plain name otherwise, so
// it can be handed back to another request. Finding nobody is an empty list, not an error.
TEST_F(DriverTest, FindSeesInactiveObjectsByNameAndTag) {
    Json both = Json::array({"Home/#5", "Home/#6"});
    EXPECT_EQ(ask(R"({"op":"find","name":"Item"})")["paths"], both);
    EXPECT_EQ(ask(R"({"op":"find","tag":"item"})")["paths"], both);
    EXPECT_EQ(ask(R"({"op":"find","name":"HiddenButton"})")["paths"], Json::array({"Home/HiddenButton"}));
    EXPECT_EQ(ask(R"({"op":"find","name":"nobody"})")["paths"], Json::array());
}

// Typing replaces the whole text, under the field's limit, and the shown text follows.
TEST_F(DriverTest, TypeReplacesTheTextWithinTheLimit) {
    struct Case {
        const char* typed;
        const char* shown;
    };
    // The limit of 5 counts characters, not bytes: seven é are cut to five, which take ten bytes
    // in UTF-8. Each row starts with the text the previous one left, so text that was appended
    // instead of replaced would show.
    const Case cases[] = {{"abcdefgh", "abcde"}, {"Zoë", "Zoë"}, {"", ""}, {"ééééééé", "ééééé"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Json answer = ask(Json{{"op", "type"}, {"path", "Home/NameField"}, {"text", c.typed}}.dump());
        EXPECT_EQ(answer["ok"], true) << answer;
        EXPECT_EQ(answer["text"], c.shown);
        EXPECT_EQ(ask(R"({"op":"get","path":"Home/NameField/Text"})")["text"], c.shown);
        EXPECT_EQ(ask(R"({"op":"get","path":"Home/NameField"})")["inputText"], c.shown);
    }
}

// The request succeeds even though nothing was typed. A caller learns it from the unchanged text
// and from activeInHierarchy being false.
TEST_F(DriverTest, TypingIntoAHiddenFieldChangesNothing) {
    ask(R"({"op":"type","path":"Home/NameField","text":"abc"})");
    // The field itself stays active; it is hidden through its parent, which has to count as well.
    runtime_->scene().find("Home")->setActive(false);
    Json answer = ask(R"({"op":"type","path":"Home/NameField","text":"xyz"})");
    EXPECT_EQ(answer["ok"], true);
    EXPECT_EQ(answer["text"], "abc");
    EXPECT_EQ(answer["activeInHierarchy"], false);
}

TEST_F(DriverTest, FieldReadsAndSetWritesBoundFields) {
    // A reference is read as the path of the object it points to, and the untouched colour as
    // white on a 0 to 255 scale with an alpha of 1.
    EXPECT_EQ(value("other"), "Home/AddButton");
    EXPECT_EQ(value("tint"), Json::array({255, 255, 255, 1}));
    struct Case {
        const char* field;
        Json value;
    };
    // The 0.01 checks how a float is written out. Widened as it is to a double it would read about
    // 0.0099999998 and differ from the 0.01 sent, so the answer has to give the short decimal
    // back.
    const Case cases[] = {{"speed", 2.5}, {"clicks", 7}, {"label", "Zoë"}, {"armed", true}, {"speed", 0.01}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        Json answer =
            ask(Json{{"op", "set"}, {"type", "Counter"}, {"field", c.field}, {"value", c.value}}.dump());
        EXPECT_EQ(answer["ok"], true) << answer;
        EXPECT_EQ(answer["value"], c.value);
        EXPECT_EQ(value(c.field), c.value);
    }
    // Reads the component itself, so the check does not rest on the driver's own answer.
    EXPECT_FLOAT_EQ(runtime_->scene().find("Director")->getComponent<Counter>()->speed, 0.01f);
}

// The buttons come in scene order, inactive ones included. The list says what is active, not what
// can be clicked: CoveredButton is reported active although the Blocker lies over it.
TEST_F(DriverTest, ButtonsListsEveryButtonWithItsCall) {
    Json list = ask(R"({"op":"buttons"})")["buttons"];
    ASSERT_EQ(list.size(), 4u) << list;
    EXPECT_EQ(list[0]["path"], "Home/PlayButton");
    EXPECT_EQ(list[0]["calls"], "Counter.press");
    // A button without an argument in the scene answers null rather than leaving the key out.
    EXPECT_EQ(list[0]["arg"], nullptr);
    EXPECT_EQ(list[1]["calls"], "Counter.add");
    EXPECT_EQ(list[1]["arg"], 5);
    EXPECT_EQ(list[2]["path"], "Home/HiddenButton");
    EXPECT_EQ(list[2]["activeInHierarchy"], false);
    EXPECT_EQ(list[3]["activeInHierarchy"], true);
}

TEST_F(DriverTest, TimeAdvancesInWholeFrames) {
    struct Case {
        const char* request;
        long long frames;
    };
    // Sixty frames make a second, so 0.5 s is 30 frames, and 0.024 s, which is 1.44 frames, runs
    // 1. The clock then reads 3, 3, 33 and 34 after the rows.
    const Case cases[] = {{R"({"op":"frames","n":3})", 3},
                          {R"({"op":"frames","n":0})", 0},
                          {R"({"op":"run","seconds":0.5})", 30},
                          {R"({"op":"run","seconds":0.024})", 1}};
    long long total = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        Json answer = ask(c.request);
        EXPECT_EQ(answer["frames"], c.frames);
        total += c.frames;
        EXPECT_EQ(runtime_->clock().frames, total);
    }
}

TEST_F(DriverTest, ServiceRequestsAnswerTheirLists) {
    // Drops whatever was logged while the runtime was set up, so that the two lines below are the
    // whole list.
    runtime_->log().takeLines();
    runtime_->log().error("broken thing");
    runtime_->log().info("plain thing");
    EXPECT_EQ(ask(R"({"op":"log"})")["lines"],
              Json::parse(R"([{"error":true,"text":"broken thing"},{"error":false,"text":"plain thing"}])"));
    // Reading the log empties it: a line is answered once.
    EXPECT_EQ(ask(R"({"op":"log"})")["lines"], Json::array());

    EXPECT_EQ(ask(R"({"op":"network","reachable":false})")["reachable"], false);
    // The request has to change the device that the game asks, not just echo the flag.
    EXPECT_FALSE(runtime_->device().networkReachable());

    ask(R"({"op":"click","path":"Home/PlayButton"})");
    // The click above went through Counter.press, which stored the count. The scratch data folder
    // starts empty, so it is the one preference there.
    EXPECT_EQ(ask(R"({"op":"prefs"})")["prefs"], (Json{{"clicks", 1}}));

    EXPECT_EQ(ask(R"({"op":"toasts"})"), (Json{{"ok", true}, {"toasts", Json::array()}}));
    EXPECT_EQ(ask(R"({"op":"shares"})"),
              (Json{{"ok", true}, {"shares", Json::array()}, {"sheetOpen", false}}));
    EXPECT_EQ(ask(R"({"op":"urls"})"), (Json{{"ok", true}, {"urls", Json::array()}}));
    EXPECT_EQ(ask(R"({"op":"sounds"})"), (Json{{"ok", true}, {"sounds", Json::array()}}));
    EXPECT_EQ(ask(R"({"op":"ads","fill":false,"latency":0.5})")["ok"], true);
}

// Each failure the simulated platform can produce is set, answered and cleared again.
TEST_F(DriverTest, EverySimulatedFailureIsSetAndCleared) {
    struct Case {
        const char* set;
        const char* key;
        Json failing;
        const char* clear;
        Json working;
    };
    // A row sets a failure, checks the answer under its key, then sends the opposite setting and
    // checks again. Flags are flipped back, and texts are cleared by sending another text. The
    // runtime is shared by the rows, so a setting left on would carry into the next.
    const Case cases[] = {
        {R"({"op":"ads","fill":false})", "fill", false, R"({"op":"ads","fill":true})", true},
        {R"({"op":"ads","failure":"Request timed out."})", "failure", "Request timed out.",
         R"({"op":"ads","failure":"No fill."})", "No fill."},
        {R"({"op":"ads","openFailure":"The app is in the background."})", "openFailure",
         "The app is in the background.", R"({"op":"ads","openFailure":""})", ""},
        {R"({"op":"android","toasts":false})", "toasts", false, R"({"op":"android","toasts":true})", true},
        {R"({"op":"android","shareApps":false})", "shareApps", false, R"({"op":"android","shareApps":true})",
         true},
        {R"({"op":"signin","fail":true})", "fail", true, R"({"op":"signin","fail":false})", false},
        {R"({"op":"signin","failure":"Account locked."})", "failure", "Account locked.",
         R"({"op":"signin","failure":"The account service refused the sign-in."})",
         "The account service refused the sign-in."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        const Json failing = ask(c.set);
        ASSERT_EQ(failing["ok"], true) << failing;
        EXPECT_EQ(failing[c.key], c.failing);
        EXPECT_EQ(ask(c.clear)[c.key], c.working);
    }
}

// Each play is reported once, with whether it went to the sound manager's own source.
TEST_F(DriverTest, SoundsTellTheMainSourceFromATemporaryOne) {
    // Takes the plays reported so far, so the list below holds just the two that follow.
    ask(R"({"op":"sounds"})");
    runtime_->scene().find("Sound")->getComponent<eng::AudioSource>()->play();
    runtime_->scene().find("Sound/Temp")->getComponent<eng::AudioSource>()->play();
    // Temp is a child of the object with the SoundManager, yet it is not main: the source must sit
    // on that very object.
    EXPECT_EQ(ask(R"({"op":"sounds"})")["sounds"], Json::parse(R"([
        {"clip": "Audio/button.wav", "volume": 0.8, "source": "Sound", "main": true},
        {"clip": "Audio/button.wav", "volume": 0.5, "source": "Sound/Temp", "main": false}])"));
    EXPECT_EQ(ask(R"({"op":"sounds"})")["sounds"], Json::array());
}

// The scene text gives total no value, so after a reload it is back to the member's default of 0
// and the 9 is gone.
TEST_F(DriverTest, ReloadBuildsTheSceneAfresh) {
    ask(R"({"op":"set","type":"Counter","field":"total","value":9})");
    EXPECT_EQ(ask(R"({"op":"reload"})")["ok"], true);
    EXPECT_EQ(value("total"), 0);
}

// Every bad request is answered with what is wrong, and the driver goes on.
TEST_F(DriverTest, BadRequestsNameWhatIsWrong) {
    // The error is a part that must occur in the answer's text, not the whole of it, which leaves
    // room for the JSON parser's own details after "not JSON".
    struct Case {
        const char* request;
        const char* error;
    };
    // The limit of 216000 frames is the 3600 seconds of an hour at 60 frames each. The two largest
    // integers, 2^64-1 and 2^63-1, must be called too large: read as a signed number, the first
    // would turn into -1 and get the wrong message.
    const Case cases[] = {
        {R"(not json)", "not JSON"},
        {R"({"op":"get","path":)", "not JSON"},
        {R"([1,2])", "a request is a JSON object, found a list"},
        {R"("get")", "a request is a JSON object, found a text"},
        {R"({})", "missing \"op\""},
        {R"({"op":3})", "\"op\": expected a text, found an integer"},
        {R"({"op":"jump"})", "unknown op 'jump'"},
        {R"({"op":"frames"})", "frames: missing \"n\""},
        {R"({"op":"frames","n":-1})", "frames: \"n\" must not be negative"},
        {R"({"op":"frames","n":1.5})", "frames: \"n\": expected an integer, found a number"},
        {R"({"op":"frames","n":"3"})", "frames: \"n\": expected an integer, found a text"},
        {R"({"op":"frames","n":18446744073709551615})", "frames: \"n\" is too large (at most 216000)"},
        {R"({"op":"frames","n":9223372036854775807})", "frames: \"n\" is too large (at most 216000)"},
        {R"({"op":"frames","n":1000000000})", "frames: \"n\" is too large (at most 216000)"},
        {R"({"op":"run","seconds":3600.5})",
         "run: \"seconds\" is too large (at most 3600, an hour of game time)"},
        {R"({"op":"ads","latency":1e17})",
         "ads: \"latency\" is too large (at most 3600, an hour of game time)"},
        {R"({"op":"run","seconds":-0.5})", "run: \"seconds\" must not be negative"},
        {R"({"op":"run","seconds":true})", "run: \"seconds\": expected a number, found a flag"},
        {R"({"op":"run","seconds":1e300})", "run: \"seconds\" is too large"},
        {R"({"op":"click"})", "click: missing \"path\""},
        {R"({"op":"click","path":"Home/Nowhere"})", "click: path 'Home/Nowhere' leads nowhere"},
        {R"({"op":"click","path":"Home/#99"})", "click: path 'Home/#99' leads nowhere"},
        {R"({"op":"click","path":""})", "click: path '' leads nowhere"},
        {R"({"op":"get","path":null})", "get: \"path\": expected a text, found null"},
        {R"({"op":"type","path":"Home/PlayButton","text":"x"})",
         "type: 'Home/PlayButton' has no input field"},
        {R"({"op":"type","path":"Home/NameField"})", "type: missing \"text\""},
        {R"({"op":"type","path":"Home/NameField","text":5})",
         "type: \"text\": expected a text, found an integer"},
        {R"({"op":"network","reachable":"yes"})",
         "network: \"reachable\": expected true or false, found a text"},
        {R"({"op":"find"})", "find: missing \"name\" or \"tag\""},
        {R"({"op":"find","tag":[]})", "find: \"tag\": expected a text, found a list"},
        {R"({"op":"field","type":"Nope","field":"x"})", "field: unknown class 'Nope'"},
        {R"({"op":"field","type":"Counter"})", "field: missing \"field\""},
        {R"({"op":"field","type":"Counter","field":"nope"})", "field: class 'Counter' has no field 'nope'"},
        {R"({"op":"field","type":"Selectable","field":"interactable"})", "field: no Selectable in the scene"},
        {R"({"op":"set","type":"Counter","field":"clicks"})", "set: missing \"value\""},
        {R"({"op":"set","type":"Counter","field":"clicks","value":"many"})",
         "set: Counter.clicks: expected an integer, found a text"},
        {R"({"op":"set","type":"Counter","field":"other","value":"Home"})",
         "set: Counter.other cannot be set: only number, text and flag fields can"},
        {R"({"op":"set","type":"Counter","field":"tint","value":[1,2,3]})",
         "set: Counter.tint cannot be set: only number, text and flag fields can"},
        {R"({"op":"ads","fill":1})", "ads: \"fill\": expected true or false, found an integer"},
        {R"({"op":"ads","latency":-2})", "ads: \"latency\" must not be negative"},
        {R"({"op":"ads","openFailure":false})", "ads: \"openFailure\": expected a text, found a flag"},
        {R"({"op":"android","toasts":"off"})", "android: \"toasts\": expected true or false, found a text"},
        {R"({"op":"android","shareApps":0})",
         "android: \"shareApps\": expected true or false, found an integer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        Json answer = ask(c.request);
        EXPECT_EQ(answer["ok"], false);
        // An answer without an error gives an empty text here, so the row fails on the search
        // below and the loop goes on to the next.
        const std::string error = answer.value("error", "");
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // No refused request may have had part of its effect: no click counted, no field changed, no
    // frame run. The frames request after that shows that the driver still works.
    EXPECT_EQ(value("clicks"), 0);
    EXPECT_EQ(value("label"), "start");
    EXPECT_EQ(runtime_->clock().frames, 0);
    EXPECT_EQ(ask(R"({"op":"frames","n":2})")["ok"], true);
}

// The stream form: one line per request, blank lines skipped, the store saved at the end; a quit
// ends the session before the lines after it.
TEST_F(DriverTest, RunAnswersEachLineAndSavesAtTheEnd) {
    struct Case {
        const char* input;
        size_t answers;
    };
    // The first input has an empty line, a line of blanks, a line ending in CR LF and a last line
    // without a newline. Three requests remain, and the broken one gets an error answer without
    // ending the run. In the second, quit is answered but the frames after it are not, so there
    // are two.
    const Case cases[] = {
        {"{\"op\":\"click\",\"path\":\"Home/PlayButton\"}\n\n  \nbroken\r\n{\"op\":\"frames\",\"n\":1}", 3},
        {"{\"op\":\"click\",\"path\":\"Home/PlayButton\"}\n{\"op\":\"quit\"}\n{\"op\":\"frames\",\"n\":1}\n",
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // Each row starts with a new scene, so its Counter counts from 0 again. Both rows store 1,
        // which is why the last check expects 1 and not 2.
        makeRuntime();
        std::istringstream in(c.input);
        std::ostringstream out;
        EXPECT_EQ(driver_->run(in, out), 0);
        std::vector<Json> answers;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) answers.push_back(Json::parse(line));
        ASSERT_EQ(answers.size(), c.answers) << out.str();
        EXPECT_EQ(answers.front()["ok"], true);
        EXPECT_FALSE(runtime_->prefs().dirty());
    }
    // A new runtime on the same data folder has to read the count back, which proves that it was
    // written to disk and not just marked as saved.
    makeRuntime();
    EXPECT_EQ(runtime_->prefs().getInt("clicks"), 1);
}

// Copying and answering a request recurse once per level: a deep one is refused before parsing.
TEST_F(DriverTest, DeeplyNestedRequestsAreRefusedAndTheDriverGoesOn) {
    // The lists stand inside the request's own object, which is a level too: a depth of 99 makes
    // 100 levels in all.
    const auto nested = [](size_t depth) {
        return R"({"op":"set","type":"Counter","field":"total","value":)" + std::string(depth, '[') +
               std::string(depth, ']') + "}";
    };
    struct Case {
        size_t depth;
        const char* error;
    };
    // The row of 99 just passes the depth check and is parsed, so it fails later, on the kind of
    // the value. With 101 the request has 102 levels and is refused.
    const Case cases[] = {
        {200000, "a request nests deeper than 100 levels"},
        {101, "a request nests deeper than 100 levels"},
        {99, "set: Counter.total: expected an integer, found a list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        const Json answer = ask(nested(c.depth));
        EXPECT_EQ(answer["ok"], false);
        EXPECT_EQ(answer.value("error", ""), c.error);
    }
    // Brackets within a text are plain characters. They need not close, and the value is kept as
    // sent.
    EXPECT_EQ(ask(R"({"op":"set","type":"Counter","field":"label","value":"[[[[{{{{"})")["value"],
              "[[[[{{{{");
}

// A stop (a signal, in the program) ends even a long request between two frames, and the records
// in memory are saved before the driver returns.
TEST_F(DriverTest, AStopEndsTheRunningRequestAndSavesTheRecords) {
    // The click runs one frame, so the clock reaches 7 after six frames of the long request. That
    // request is still answered, with the 6 that ran, and the line after it is never taken up,
    // which leaves two answers.
    driver_->stopWhen([this] { return runtime_->clock().frames >= 7; });
    std::istringstream in(
        "{\"op\":\"click\",\"path\":\"Home/PlayButton\"}\n{\"op\":\"frames\",\"n\":216000}\n"
        "{\"op\":\"frames\",\"n\":1}\n");
    std::ostringstream out;
    EXPECT_EQ(driver_->run(in, out), 0);
    std::istringstream lines(out.str());
    std::vector<Json> answers;
    for (std::string line; std::getline(lines, line);) answers.push_back(Json::parse(line));
    ASSERT_EQ(answers.size(), 2u) << out.str();
    EXPECT_EQ(answers[1]["frames"], 6);
    EXPECT_FALSE(runtime_->prefs().dirty());
    // Starts again on the same folder to see that the click's record is on disk after the stop.
    makeRuntime();
    EXPECT_EQ(runtime_->prefs().getInt("clicks"), 1);
}

// An answer that cannot be written (the reader closed the pipe) ends the driver, saving first.
TEST_F(DriverTest, AReaderThatHasGoneEndsTheDriverAndTheRecordsAreSaved) {
    // A stream buffer with no storage of its own hands its characters to overflow. Returning end
    // of file there makes the first write fail and puts the stream in its bad state, as a closed
    // pipe would.
    struct FailingOutput : std::streambuf {
        int_type overflow(int_type) override { return traits_type::eof(); }
    } failing;
    std::ostream out(&failing);
    std::istringstream in("{\"op\":\"click\",\"path\":\"Home/PlayButton\"}\n{\"op\":\"frames\",\"n\":5}\n");
    // The result is 1 here, whereas a quit, a stop or the end of the input gives 0.
    EXPECT_EQ(driver_->run(in, out), 1);
    // The one frame is the click's. Had the second request run, the clock would stand at 6.
    EXPECT_EQ(runtime_->clock().frames, 1) << "nothing after the answer that failed";
    EXPECT_FALSE(runtime_->prefs().dirty());
}

}  // namespace
