/*
 * Feeds pointer and key events into small JSON scenes and checks what they hit, select, click and
 * type. Events are queued through input() and normally take effect when frame() runs; the tests
 * then read back the components, the selection, or calls_, where the scenes' Receiver components
 * leave a line for a call they get. Questions of what lies under a point go to the UiSystem
 * directly. Cases in a table often share one scene, so state carries over from row to row unless
 * the loop resets it.
 */
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/engine/UiTestScene.h"

namespace {

using eng::Vec2;

// Turns a null pointer, meaning nothing hit or nothing selected, into an empty string that a table
// can expect like any path.
std::string pathOrEmpty(const eng::SceneObject* object) { return object ? object->path() : ""; }

// Two canvases share the highest sort order; the later one in the tree is on top.
const char* kLayers = R"([
  {"name": "Front", "scale": [0.01, 0.01], "components": [{"type": "Canvas", "sortOrder": 5}],
   "children": [{"name": "Panel", "position": [500, 300], "size": [200, 200], "components": [{"type": "Image"}]}]},
  {"name": "Back", "scale": [0.01, 0.01], "components": [{"type": "Canvas"}],
   "children": [
     {"name": "Wide", "size": [400, 400], "components": [{"type": "Image"}],
      "children": [
        {"name": "Icon", "size": [100, 100], "components": [{"type": "Image"}]},
        {"name": "Hidden", "active": false, "position": [150, 0], "size": [100, 100], "components": [{"type": "Image"}]},
        {"name": "Label", "position": [-150, 0], "size": [100, 100], "components": [{"type": "Text", "text": "hi"}]}]},
     {"name": "Floor", "position": [-600, 300], "size": [200, 200], "components": [{"type": "Image"}]},
     {"name": "Ghost", "position": [-600, 300], "size": [200, 200], "components": [{"type": "Image", "raycastTarget": false}]},
     {"name": "Mirror", "position": [-500, -300], "scale": [-1, 1],
      "children": [{"name": "Flipped", "position": [100, 0], "size": [100, 100], "components": [{"type": "Image"}]}]}]},
  {"name": "Top", "scale": [0.01, 0.01], "components": [{"type": "Canvas", "sortOrder": 5}],
   "children": [{"name": "Cover", "position": [600, 300], "size": [200, 200], "components": [{"type": "Image"}]}]}
])";

class UiHitTest : public UiTestScene {};

TEST_F(UiHitTest, TopmostElementFollowsCanvasOrderActivityAndRaycastTargets) {
    load(kLayers);
    struct Case {
        Vec2 point;
        std::string topmost;
    };
    // Panel covers x 400 to 600 and Cover 500 to 700, so 450 finds Panel alone and 550 lies in
    // both. Ghost lies over Floor at the same place but lets the pointer through. Under the
    // mirrored parent Flipped sits at -500 - 100 = -600, so -400, its place without mirroring, is
    // empty.
    const Case cases[] = {
        {{0, 0}, "Back/Wide/Icon"},  // a child is over its parent
        {{150, 0}, "Back/Wide"},     // an inactive child catches nothing
        {{-150, 0}, "Back/Wide"},    // texts let the pointer through by default
        {{450, 300}, "Front/Panel"},
        {{550, 300}, "Top/Cover"},              // same sort order: later in the tree wins
        {{-600, 300}, "Back/Floor"},            // not a raycast target
        {{-600, -300}, "Back/Mirror/Flipped"},  // the mirrored parent puts its child on its left
        {{-400, -300}, ""},
        {{900, -500}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pathOrEmpty(ui().topmostAt(c.point)), c.topmost) << c.point.x << ", " << c.point.y;
}

TEST_F(UiHitTest, HitsListEveryTargetTopmostFirst) {
    load(kLayers);
    std::vector<std::string> paths;
    // Unlike topmostAt, hitTest goes on below the first target: the covered Panel is listed too,
    // after Cover.
    for (const auto& hit : ui().hitTest({550, 300})) paths.push_back(hit.object->path());
    EXPECT_EQ(paths, (std::vector<std::string>{"Top/Cover", "Front/Panel"}));
}

TEST_F(UiHitTest, DisabledImagesAndInactiveCanvasesCatchNothing) {
    load(kLayers);
    // Whether just the component is off or a whole canvas is inactive, the pointer falls to what
    // lies beneath: Wide under Icon, Panel under Cover.
    component<eng::Image>("Back/Wide/Icon").setEnabled(false);
    object("Top").setActive(false);
    EXPECT_EQ(pathOrEmpty(ui().topmostAt({0, 0})), "Back/Wide");
    EXPECT_EQ(pathOrEmpty(ui().topmostAt({550, 300})), "Front/Panel");
}

// Bg lies behind the controls, so a miss still hits something, though nothing selectable. Lane has
// no Image and is reached through its child Art. Play names no target, Named points at Other, and
// Broken at Bg, which has no Receiver. Sleeper comes first in the tree but is inactive, which
// matters when a receiver is chosen.
const char* kControls = R"([
  {"name": "Sleeper", "active": false, "components": [{"type": "Receiver", "label": "sleeper"}]},
  {"name": "Game", "components": [{"type": "Receiver", "label": "game"}]},
  {"name": "Other", "components": [{"type": "Receiver", "label": "other"}]},
  {"name": "Canvas", "scale": [0.01, 0.01], "components": [{"type": "Canvas"}],
   "children": [
     {"name": "Bg", "size": [1920, 1080], "components": [{"type": "Image"}]},
     {"name": "Lane", "position": [0, 250], "size": [1680, 120], "components": [{"type": "Selectable"}],
      "children": [{"name": "Art", "size": [1680, 120], "components": [{"type": "Image"}]}]},
     {"name": "Play", "position": [-500, -300], "size": [200, 100],
      "components": [{"type": "Image"}, {"type": "Button", "onClick": "Receiver.pick", "arg": 3}],
      "children": [{"name": "Icon", "size": [50, 50], "components": [{"type": "Image"}]}]},
     {"name": "Named", "position": [-200, -300], "size": [200, 100],
      "components": [{"type": "Image"}, {"type": "Button", "onClick": "Receiver.named", "arg": "bull1", "target": "Other"}]},
     {"name": "Locked", "position": [100, -300], "size": [200, 100],
      "components": [{"type": "Image"}, {"type": "Button", "onClick": "Receiver.hit", "interactable": false}]},
     {"name": "Broken", "position": [400, -300], "size": [200, 100],
      "components": [{"type": "Image"}, {"type": "Button", "onClick": "Receiver.hit", "target": "Canvas/Bg"}]}]}
])";

// kPlay and kPlayIcon are the same point, because the icon covers the button's centre; kPlayEdge
// is on the button but beside the icon, whose right edge is at -475. kOutside lies past Bg's right
// edge at 960.
const Vec2 kLane{300, 250}, kBackground{0, 0}, kPlay{-500, -300}, kPlayIcon{-500, -300},
    kPlayEdge{-420, -300}, kNamed{-200, -300}, kLocked{100, -300}, kOutside{2000, 0};

class UiSelectionTest : public UiTestScene {};

TEST_F(UiSelectionTest, PressSelectsTheNearestInteractableSelectableOrClears) {
    load(kControls);
    struct Case {
        const char* what;
        Vec2 point;
        std::string selected;
    };
    // The search goes from the element hit up through its parents: Art leads to Lane, and Play's
    // icon to Play. A button that is not interactable counts as not selectable, so pressing it
    // clears the selection.
    const Case cases[] = {
        {"a child of a selectable", kLane, "Canvas/Lane"},
        {"a button", kPlay, "Canvas/Play"},
        {"an element that is not selectable", kBackground, ""},
        {"a button that is not interactable", kLocked, ""},
        {"nothing at all", kOutside, ""},
    };
    for (const auto& c : cases) {
        // Each case starts from a selection that none of them expects, so an empty result shows
        // that the press cleared it.
        ui().setSelected(object("Canvas/Named").ref());
        input().pointerDown(c.point);
        frame();
        EXPECT_EQ(pathOrEmpty(ui().currentSelected().get()), c.selected) << c.what;
        // Releasing outside ends the press without clicking a button, so the next case starts with
        // nothing held.
        input().pointerUp(kOutside);
        frame();
    }
}

TEST_F(UiSelectionTest, ClickNeedsPressAndReleaseOnTheSameInteractableButton) {
    load(kControls);
    struct Case {
        const char* what;
        Vec2 down, up;
        std::vector<std::string> calls;
    };
    // Button and icon count as one place, so a press on the edge and a release on the icon still
    // click. Two different buttons do not, even though both are interactable. The argument reaches
    // the receiver as the scene has it, a number or a text.
    const Case cases[] = {
        {"press and release on the button", kPlay, kPlay, {"game: pick 3"}},
        {"release on a child of the button", kPlayEdge, kPlayIcon, {"game: pick 3"}},
        {"released elsewhere", kPlay, kBackground, {}},
        {"pressed elsewhere", kBackground, kPlay, {}},
        {"pressed on one button, released on another", kNamed, kPlay, {}},
        {"a button that is not interactable", kLocked, kLocked, {}},
        {"a text argument to the target's receiver", kNamed, kNamed, {"other: named bull1"}},
    };
    for (const auto& c : cases) {
        // calls_ keeps growing during a test, so it is emptied for each case.
        calls_.clear();
        input().pointerDown(c.down);
        // This frame puts press and release into different frames; the next test covers both
        // arriving together.
        frame();
        input().pointerUp(c.up);
        frame();
        EXPECT_EQ(calls_, c.calls) << c.what;
    }
}

TEST_F(UiSelectionTest, ClickArrivesInTheFrameOfTheRelease) {
    load(kControls);
    input().pointerDown(kPlay);
    input().pointerUp(kPlay);
    // Called directly and without a frame: with press and release both still queued, the click has
    // to be delivered during input processing itself, not in a later update.
    ui().processInput(runtime_->scene());
    EXPECT_EQ(calls_, (std::vector<std::string>{"game: pick 3"}));
}

TEST_F(UiSelectionTest, ClickWithoutAReceiverIsALogLineAndNothingElse) {
    load(kControls);
    // This is the centre of Broken. Its named target has no Receiver, and the click must not go to
    // Game's or Other's instead.
    tap({400, -300});
    EXPECT_TRUE(calls_.empty());
    EXPECT_TRUE(runtime_->log().contains("Button Canvas/Broken: no Receiver to call Receiver.hit"));
}

TEST_F(UiSelectionTest, ClickPrefersAnActiveReceiverAndFallsBackToAnInactiveOne) {
    load(kControls);
    // Play names no target, so a receiver is looked for in the scene. Game gets the first click
    // although Sleeper comes earlier in the tree, because Sleeper is inactive. Once Game and Other
    // are inactive too, Sleeper answers the second.
    tap(kPlay);
    object("Game").setActive(false);
    object("Other").setActive(false);
    tap(kPlay);
    EXPECT_EQ(calls_, (std::vector<std::string>{"game: pick 3", "sleeper: pick 3"}));
}

// A mirrored canvas is drawn left for right: the pointer takes what is drawn under it, and a
// button's own place, now empty on the screen, takes nothing.
TEST_F(UiSelectionTest, OnAMirroredCanvasThePointerHitsWhatIsDrawnUnderIt) {
    load(kControls);
    component<eng::Canvas>("Canvas").setDrawnMirrored(true);
    struct Case {
        const char* what;
        Vec2 point;
        std::string topmost;
        std::vector<std::string> calls;
    };
    // On the screen x changes sign: Play spans -600 to -400 in the scene and 400 to 600 as drawn,
    // and 560 hits it beside its icon, which ends at 525. Locked, 0 to 200, shows at -200 to 0.
    // Broken is drawn from -500 to -300, so -560 misses it and falls through to Bg.
    const Case cases[] = {
        {"the play button as drawn", {560, -300}, "Canvas/Play", {"game: pick 3"}},
        {"its place in the scene, where the locked one is drawn", {-100, -300}, "Canvas/Locked", {}},
        {"the named button as drawn", {200, -300}, "Canvas/Named", {"other: named bull1"}},
        {"where the play button sits unmirrored", {-560, -300}, "Canvas/Bg", {}},
        {"the lane as drawn", {-300, 250}, "Canvas/Lane/Art", {}},
    };
    for (const auto& c : cases) {
        calls_.clear();
        EXPECT_EQ(pathOrEmpty(ui().topmostAt(c.point)), c.topmost) << c.what;
        tap(c.point);
        EXPECT_EQ(calls_, c.calls) << c.what;
    }
    // The icon covers the button's centre, so this also shows that a button's own child on top
    // does not make it unreachable.
    EXPECT_TRUE(ui().reachable(component<eng::Button>("Canvas/Play"))) << "at its centre as drawn";
    const Vec2 drawn = eng::UiSystem::drawnCentre(object("Canvas/Play"));
    EXPECT_FLOAT_EQ(drawn.x, 500);
    EXPECT_FLOAT_EQ(drawn.y, -300);
}

class UiButtonStateTest : public UiTestScene {
protected:
    enum class Step { Move, Down, Up };
    // play is the state expected of Canvas/Play after the step. Locked has no column, since run()
    // expects it to be Disabled after every step.
    struct Case {
        const char* what;
        Step step;
        Vec2 at;
        eng::ButtonState play;
    };

    // Sends one event per frame, and the rows run on from each other: pointer position, hover and
    // a held press carry over, so changing the order of rows changes their meaning.
    void run(const std::vector<Case>& cases) {
        for (const auto& c : cases) {
            if (c.step == Step::Move) input().pointerMove(c.at);
            if (c.step == Step::Down) input().pointerDown(c.at);
            if (c.step == Step::Up) input().pointerUp(c.at);
            frame();
            EXPECT_EQ(component<eng::Button>("Canvas/Play").state(), c.play) << c.what;
            EXPECT_EQ(component<eng::Button>("Canvas/Locked").state(), eng::ButtonState::Disabled) << c.what;
        }
    }
};

using State = eng::ButtonState;

TEST_F(UiButtonStateTest, AMouseHighlightsOnMovePressesWhileHeldOverAndReleases) {
    load(kControls);
    // A press belongs to the button it began on: dragged off, Play looks Normal, and dragged back
    // it is Pressed again. While a press from the background is held, Play shows neither highlight
    // nor press under the pointer.
    run({
        {"at rest", Step::Move, kOutside, State::Normal},
        {"the mouse moves onto it", Step::Move, kPlay, State::Highlighted},
        {"onto its icon, a child", Step::Move, kPlayIcon, State::Highlighted},
        {"pressed", Step::Down, kPlay, State::Pressed},
        {"dragged off while held", Step::Move, kBackground, State::Normal},
        {"dragged back", Step::Move, kPlayEdge, State::Pressed},
        {"released over it: back, still under the mouse", Step::Up, kPlay, State::Highlighted},
        {"the mouse leaves", Step::Move, kOutside, State::Normal},
        {"a press elsewhere dragged over it", Step::Down, kBackground, State::Normal},
        {"over it, held from elsewhere", Step::Move, kPlay, State::Normal},
        {"the locked one under the mouse", Step::Up, kLocked, State::Normal},
        {"pressing the locked one", Step::Down, kLocked, State::Normal},
    });
    // Just the release that ended Play's own press clicks; the one over Locked, from a press on
    // the background, calls nothing.
    EXPECT_EQ(calls_, (std::vector<std::string>{"game: pick 3"}));
}

TEST_F(UiButtonStateTest, ATouchPressesWhileHeldAndLeavesNoHover) {
    load(kControls);
    // No Move is sent here, and that is what sets a touch apart: after the release over the button
    // it returns to Normal, where the mouse test expects Highlighted.
    run({
        {"untouched", Step::Up, kOutside, State::Normal},
        {"touched", Step::Down, kPlay, State::Pressed},
        {"lifted", Step::Up, kPlay, State::Normal},
    });
}

TEST_F(UiButtonStateTest, AButtonMadeNotInteractableDimsAndForgetsItsPress) {
    load(kControls);
    input().pointerDown(kPlay);
    frame();
    auto& play = component<eng::Button>("Canvas/Play");
    play.setInteractable(false);
    frame();
    EXPECT_EQ(play.state(), State::Disabled);
    // The button is interactable again before the release, so only the forgotten press keeps this
    // from being a click.
    play.setInteractable(true);
    input().pointerUp(kPlay);
    frame();
    EXPECT_EQ(play.state(), State::Normal);
    EXPECT_TRUE(calls_.empty()) << "a release over a button that was not interactable meanwhile still clicks";
}

// Notes, in every fixed step, whether game code sees the latched release.
struct ReleaseWatcher : eng::Component {
    std::vector<bool> seen;
    void fixedUpdate() override { seen.push_back(system<eng::UiSystem>()->pointerReleased()); }
};

TEST_F(UiSelectionTest, ReleaseIsSeenByExactlyTheFirstFixedStepAfterIt) {
    struct Case {
        const char* what;
        std::vector<double> frames;  // the release comes in the first
        std::vector<bool> seen;
    };
    // The counts fit a fixed step of 0.02: a frame of 0.005 may run none, and one of 0.04 runs
    // two. The release waits through frames without a step and is gone after the first step, so
    // game code that polls in fixedUpdate neither misses it nor handles it twice.
    const Case cases[] = {
        {"frames without a fixed step hold it", {0.005, 0.005, 0.02, 0.02}, {true, false}},
        {"one fixed step in the same frame", {0.02, 0.02}, {true, false}},
        {"two fixed steps in one frame", {0.04}, {true, false}},
    };
    for (const auto& c : cases) {
        makeRuntime();
        load(kControls);
        // Added again for each case, because the watcher goes with the scene that makeRuntime()
        // and load() replace.
        auto* watcher = object("Game").addComponent<ReleaseWatcher>();
        frame(0.02);
        // Drops what the frame before the release recorded, so seen begins with the first step
        // after it.
        watcher->seen.clear();
        input().pointerDown(kBackground);
        input().pointerUp(kBackground);
        for (const double dt : c.frames) frame(dt);
        EXPECT_EQ(watcher->seen, c.seen) << c.what;
        EXPECT_FALSE(ui().pointerReleased()) << c.what;
    }
}

TEST_F(UiSelectionTest, ReleaseIsVisibleUntilAFixedStepRuns) {
    load(kControls);
    input().pointerUp(kBackground);
    // Too short for a fixed step, so the release stays latched; the longer frame below runs one
    // and clears it.
    frame(0.005);
    EXPECT_TRUE(ui().pointerReleased());
    EXPECT_EQ(ui().pointerPosition().x, kBackground.x);
    frame(0.02);
    EXPECT_FALSE(ui().pointerReleased());
}

// The field finds its text, hint and counter by their paths from the root of the scene. The two
// counter colours differ in red, 1 against 200, so that channel alone tells them apart. Elsewhere
// gives taps a place off the field.
const char* kForm = R"([
  {"name": "Canvas", "scale": [0.01, 0.01], "components": [{"type": "Canvas"}],
   "children": [
     {"name": "Name", "size": [400, 80],
      "components": [{"type": "Image"},
                     {"type": "InputField", "characterLimit": 5, "textComponent": "Canvas/Name/Shown", "placeholder": "Canvas/Name/Hint",
                      "counter": "Canvas/Name/Count", "counterColor": [1, 2, 3], "counterFullColor": [200, 0, 0]}],
      "children": [{"name": "Shown", "size": [380, 60], "components": [{"type": "Text"}]},
                   {"name": "Hint", "size": [380, 60], "components": [{"type": "Text", "text": "Enter name"}]},
                   {"name": "Count", "size": [60, 40], "components": [{"type": "Text"}]}]},
     {"name": "Elsewhere", "position": [0, -300], "size": [100, 100], "components": [{"type": "Image"}]}]}
])";

class UiInputFieldTest : public UiTestScene {};

TEST_F(UiInputFieldTest, TypingKeepsToTheLimitAndBackspaceTakesWholeCharacters) {
    struct Case {
        std::string initial;
        std::vector<std::string> keys;  // "\b" is Backspace
        std::string text;
        const char* count;  // characters, not bytes, of the limit
    };
    // The limit and Backspace go by characters: é is two bytes, the others in the fifth row three
    // each, and the emoji four, yet "ab", the emoji and "cd" make exactly five. That literal is
    // split because a hex escape swallows every hex digit after it, and c, d, e and f are hex
    // digits. Backspace on an empty field does nothing, and typing still works afterwards.
    const Case cases[] = {
        {"", {"abc"}, "abc", "3/5"},
        {"", {"abcdefg"}, "abcde", "5/5"},
        {"abcd", {"xy"}, "abcdx", "5/5"},
        {"", {"n\xC3\xA9", "\b"}, "n", "1/5"},
        {"", {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "\b"}, "\xE6\x97\xA5\xE6\x9C\xAC", "2/5"},
        {"",
         {"ab\xF0\x9F\x98\x80"
          "cdef"},
         "ab\xF0\x9F\x98\x80"
         "cd",
         "5/5"},
        {"", {"\b"}, "", "0/5"},
        {"ab", {"\b", "\b", "\b", "z"}, "z", "1/5"},
    };
    load(kForm);
    auto& field = component<eng::InputField>("Canvas/Name");
    for (const auto& c : cases) {
        // One field serves all the cases, so setText replaces what the last one left. The tap then
        // selects the field, without which it would take no typing.
        field.setText(c.initial);
        tap({0, 0});
        // The keys are only queued here; the single frame below handles them in this order.
        for (const std::string& key : c.keys) key == "\b" ? input().key("Backspace") : input().text(key);
        frame();
        EXPECT_EQ(field.text(), c.text) << c.initial;
        EXPECT_EQ(component<eng::Text>("Canvas/Name/Shown").text(), c.text);
        // The hint shows only while the field is empty, so it has to come back when Backspace
        // removes the last character.
        EXPECT_EQ(object("Canvas/Name/Hint").activeSelf(), c.text.empty()) << c.initial;
        const auto& count = component<eng::Text>("Canvas/Name/Count");
        EXPECT_EQ(count.text(), c.count) << c.initial;
        // The std::string is needed because == on two char pointers would compare addresses and
        // not the text.
        EXPECT_EQ(count.color().r, std::string(c.count) == "5/5" ? 200 : 1) << "it turns at the limit";
    }
}

TEST_F(UiInputFieldTest, OnlyTheSelectedFieldTakesTyping) {
    load(kForm);
    // This lands on Elsewhere, which is not selectable, so no field is selected when the text
    // arrives.
    tap({0, -300});
    input().text("abc");
    frame();
    EXPECT_EQ(component<eng::InputField>("Canvas/Name").text(), "");
    EXPECT_TRUE(object("Canvas/Name/Hint").activeSelf());
}

TEST_F(UiInputFieldTest, TextFromTheSceneIsShownAndCutToTheLimit) {
    std::string scene = kForm;
    // 19 is the length of the entry searched for, which is put back with a text entry after it; if
    // kForm no longer contained it, replace would throw. The limit holds for scene text as for
    // typing: of the eight letters the first five stay.
    scene.replace(scene.find("\"characterLimit\": 5"), 19, "\"characterLimit\": 5, \"text\": \"Stampede\"");
    load(scene);
    EXPECT_EQ(component<eng::InputField>("Canvas/Name").text(), "Stamp");
    EXPECT_EQ(component<eng::Text>("Canvas/Name/Shown").text(), "Stamp");
    EXPECT_FALSE(object("Canvas/Name/Hint").activeSelf());
}

}  // namespace
