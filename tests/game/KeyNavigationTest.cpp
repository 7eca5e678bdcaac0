/*
 * Drives the game by keys and pointer and checks what they reach: lanes during a match, buttons on
 * the other screens. Input goes into the runtime and takes effect as frames run, after which the
 * tests read the UI system's cursor and focus and the director's pending lane. In a match begun by
 * a click, as in focus on a screen, the first key may only reveal the marker, which is why many
 * sequences begin with an extra Tab or Enter.
 */
#include <string>
#include <vector>

#include "engine/core/ClassInfo.h"
#include "engine/ui/InputField.h"
#include "tests/game/GameScene.h"

namespace {

// The keys through the real input path on the real scene: lanes by digit and by the cursor, the
// pause key, and the focus on every other screen.
class KeyNavigationTest : public GameScene {
protected:
    // A frame runs after every key, so the keys arrive as separate presses and each one acts on
    // the state the one before it left.
    void press(const std::vector<std::string>& keys) {
        for (const std::string& key : keys) {
            runtime().input().key(key);
            finishFrame();
        }
    }
    void startMatch() {
        click("HomeCanvas/PlayOfflineBtn");
        runSeconds(1);
    }
    eng::UiSystem& ui() { return *runtime().system<eng::UiSystem>(); }
    // The lane of the last tap, "" before any: the director's pending lane, as the driver reads it.
    std::string tappedLane() {
        // The field is read through the class registration and gives an object path once a lane
        // has been tapped. The marker is a child of its lane, so the parent's name is the answer.
        const nlohmann::json marker = director().classInfo()->field("objTOFade")->read(director());
        if (!marker.is_string()) return "";
        const eng::SceneObject* lane = object(marker.get<std::string>()).parent();
        return lane ? lane->name() : "";
    }
    std::string cursorLane() {
        const eng::SceneObject* lane = ui().cursorLane().get();
        return lane ? lane->name() : "";
    }
    std::string focused() {
        const eng::Button* button = ui().focusedButton().get();
        return button ? button->object().path() : "";
    }
};

TEST_F(KeyNavigationTest, DigitsTapTheLanesTopToBottomAsDrawn) {
    startMatch();
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        press({std::to_string(n)});
        EXPECT_EQ(tappedLane(), "Lane" + std::to_string(n));
        // Lane1 has no lane above it to compare with. For the others a smaller y means lower on
        // the screen.
        if (n == 1) continue;
        EXPECT_LT(object("BattleCanvas/playArea/Lane" + std::to_string(n)).transform().position().y,
                  object("BattleCanvas/playArea/Lane" + std::to_string(n - 1)).transform().position().y);
    }
}

TEST_F(KeyNavigationTest, ArrowsMoveTheCursorAndSpaceOrEnterTapsIt) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::string cursor, tapped;
    };
    // An arrow as first key both shows the cursor and moves it from Lane3: Up gives Lane2, and
    // three Downs give Lane4, Lane5 and Lane5 again. With 4, Up, Space the digit taps Lane4 and
    // puts the cursor there, Up moves it to Lane3, and Space makes that the last lane tapped.
    const std::vector<Case> cases{
        {"a first Enter only shows the cursor, on the middle lane", {"Enter"}, "Lane3", ""},
        {"up once, then Enter", {"Up", "Enter"}, "Lane2", "Lane2"},
        {"down stops at the last lane", {"Down", "Down", "Down", "Space"}, "Lane5", "Lane5"},
        {"up stops at the first lane", {"Up", "Up", "Up", "Up", "Enter"}, "Lane1", "Lane1"},
        {"a digit moves the cursor to its lane", {"4", "Up", "Space"}, "Lane3", "Lane3"},
        {"left and right leave the lane alone", {"Down", "Left", "Right", "Enter"}, "Lane4", "Lane4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts the app afresh, so neither the cursor nor the tapped lane of the previous case
        // carries over.
        SetUp();
        startMatch();
        press(c.keys);
        EXPECT_EQ(cursorLane(), c.cursor);
        EXPECT_EQ(tappedLane(), c.tapped);
    }
}

TEST_F(KeyNavigationTest, APressOfThePointerHidesTheCursorAndLendsItItsLane) {
    startMatch();
    press({"Up"});
    ASSERT_EQ(cursorLane(), "Lane2");
    const eng::Rect lane5 = imageAt("BattleCanvas/playArea/Lane5").referenceRect();
    runtime().input().pointerDown({lane5.cx, lane5.cy});
    runtime().input().pointerUp({lane5.cx, lane5.cy});
    finishFrame();
    EXPECT_EQ(cursorLane(), "");
    EXPECT_EQ(tappedLane(), "Lane5");
    // The hidden cursor still remembers the lane pressed: Up goes from Lane5 to Lane4, not from
    // the earlier Lane2 to Lane1.
    press({"Up", "Enter"});
    EXPECT_EQ(cursorLane(), "Lane4");
    EXPECT_EQ(tappedLane(), "Lane4");
}

TEST_F(KeyNavigationTest, PPausesAsThePauseButtonAndResumesAgainOnlyInAMatch) {
    // On the home screen there is no match to pause, so the key must do nothing.
    press({"P"});
    EXPECT_FALSE(shown("PauseCanvas"));
    startMatch();
    press({"P"});
    EXPECT_TRUE(shown("PauseCanvas"));
    EXPECT_TRUE(scene().paused());
    press({"P"});
    runSeconds(1);
    EXPECT_FALSE(shown("PauseCanvas"));
    EXPECT_FALSE(scene().paused());
    // The lanes are covered while paused: the digits tap nothing.
    press({"P", "2"});
    // No lane has been tapped since the match began, so an empty name proves that the 2 was
    // ignored.
    EXPECT_EQ(tappedLane(), "");
}

TEST_F(KeyNavigationTest, FocusMovesBetweenTheButtonsAsTheyAreDrawn) {
    struct Case {
        const char* name;
        std::vector<std::string> keys;
        std::string focus;
    };
    // The first key, be it Tab or Down, only shows the focus on PlayOfflineBtn; movement begins
    // with the second. So Tab, Up, Left reaches LoginBtn with Up and stays there, as nothing lies
    // to its left.
    const std::vector<Case> cases{
        {"the first key shows the focus on the main button", {"Down"}, "HomeCanvas/PlayOfflineBtn"},
        {"right goes along the row", {"Tab", "Right"}, "HomeCanvas/PlayOnlineBtn"},
        {"down goes to the nearest below", {"Tab", "Down"}, "HomeCanvas/helpBtn"},
        {"up goes to the nearest above", {"Tab", "Up"}, "HomeCanvas/LoginBtn"},
        {"nothing further that way stays", {"Tab", "Up", "Left"}, "HomeCanvas/LoginBtn"},
        {"tab goes on in reading order", {"Tab", "Tab"}, "HomeCanvas/PlayOnlineBtn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        press(c.keys);
        EXPECT_EQ(focused(), c.focus);
        EXPECT_EQ(object(c.focus).getComponent<eng::Button>()->state(), eng::ButtonState::Focused);
    }
}

TEST_F(KeyNavigationTest, APopupTakesTheFocusAndGivesItBackWhenItCloses) {
    // Tab shows the focus on PlayOfflineBtn, Down takes it to helpBtn and Left to settingsBtn.
    press({"Tab", "Down", "Left"});
    ASSERT_EQ(focused(), "HomeCanvas/settingsBtn");
    press({"Enter"});
    ASSERT_TRUE(shown("PopupCanvas/settingCanvas"));
    // rfind from position 0 can match only at the start, so this asks whether the focused path
    // lies inside the popup.
    EXPECT_EQ(focused().rfind("PopupCanvas/settingCanvas/", 0), 0u) << focused();
    press({"Escape"});
    runSeconds(1);
    EXPECT_FALSE(shown("PopupCanvas/settingCanvas"));
    EXPECT_EQ(focused(), "HomeCanvas/settingsBtn");
}

TEST_F(KeyNavigationTest, EnterOnTheMainButtonStartsAMatchWithTheCursorShown) {
    // The first Enter shows the focus and the second presses the button. The match then opens with
    // its cursor already on Lane3, unlike one started by a click, where a key has to bring it up.
    press({"Enter", "Enter"});
    runSeconds(1);
    EXPECT_TRUE(shown("PlayCanvas"));
    EXPECT_FALSE(shown("HomeCanvas"));
    EXPECT_EQ(cursorLane(), "Lane3");
    EXPECT_EQ(focused(), "");
}

TEST_F(KeyNavigationTest, KeysThatTypeGoOnlyIntoTheFieldBeingTyped) {
    click("HomeCanvas/profileBtn");
    runSeconds(1);
    const std::string field = "PopupCanvas/Profile_Popup/panel/nameField";
    const eng::Rect at = object(field).transform().worldRect();
    // The world rect is multiplied by 100 to give pointer coordinates, while an image's
    // referenceRect is used as it is.
    runtime().input().pointerDown({at.cx * 100, at.cy * 100});
    runtime().input().pointerUp({at.cx * 100, at.cy * 100});
    finishFrame();
    const std::string before = object(field).getComponent<eng::InputField>()->text();
    // These are key presses, not typed text, so the field must stay as it was; P and Space must
    // not act on the game behind it either.
    press({"P", "1", "Space", "Tab"});
    EXPECT_EQ(object(field).getComponent<eng::InputField>()->text(), before);
    EXPECT_TRUE(shown("PopupCanvas/Profile_Popup"));
    EXPECT_NE(focused(), "");  // Tab still moves the focus
}

// The keys' state starts over with the scene, as a recording of the next match does.
TEST_F(KeyNavigationTest, AReloadForgetsTheCursorAndTheFocus) {
    startMatch();
    press({"Up", "Up"});
    ASSERT_EQ(cursorLane(), "Lane1");
    reload();
    EXPECT_EQ(cursorLane(), "");
    EXPECT_EQ(focused(), "");
    startMatch();
    // The first Enter shows the cursor and the second taps. Lane3 proves the start from the
    // middle, as a remembered cursor would have tapped Lane1.
    press({"Enter", "Enter"});
    EXPECT_EQ(tappedLane(), "Lane3");
}

TEST_F(KeyNavigationTest, TheHelpPopupNamesTheKeysAndThePadsButtons) {
    std::string tips;
    // The tips are joined because a key may be named in any of the five; the line break keeps a
    // name from matching across two of them.
    for (int i = 1; i <= 5; ++i) tips += label("PopupCanvas/helpCanvas/panel/tip" + std::to_string(i)) + "\n";
    for (const char* named :
         {"1-5", "arrows", "Space", "P pauses", "Esc", "d-pad", "A taps", "B backs out", "Start"})
        EXPECT_NE(tips.find(named), std::string::npos) << named;
}

}  // namespace
