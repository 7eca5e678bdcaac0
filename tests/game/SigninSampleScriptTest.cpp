/*
 * Presses the buttons of the sign-in panel in the settings popup and checks its message history,
 * account line, button states and sounds. SetUp() opens the settings, so each test starts with the
 * panel reachable and no sounds on record. The history is read from the script and the text from
 * the status label, which shows the messages joined, each after a newline. What depends on the
 * login kind or on the history being empty is checked after a frame has run.
 */
#include <string>
#include <vector>

#include "Assets/Scripts/SigninSampleScript.h"
#include "tests/game/GameScene.h"

namespace {

class SigninPanelTest : public GameScene {
protected:
    static constexpr const char* kPanel = "PopupCanvas/settingCanvas/panel/signinPanel";

    void SetUp() override {
        GameScene::SetUp();
        click("HomeCanvas/settingsBtn");
        // Reading the record also empties it, which drops the click on the settings button.
        soundsPlayed();
    }
    void press(const std::string& button) { click(std::string(kPanel) + "/" + button); }
    // Looked up afresh on each call, so it also finds the new script after reload(); don't keep
    // the reference across one.
    const SigninSampleScript& panel() { return *object(kPanel).getComponent<SigninSampleScript>(); }
    std::string status() { return label(std::string(kPanel) + "/statusBox/status"); }
};

TEST_F(SigninPanelTest, TheHistoryKeepsTheLastFiveMessages) {
    for (int i = 0; i < 6; ++i) press("signOutBtn");
    EXPECT_EQ(panel().history(), std::vector<std::string>(5, "Calling SignOut"));
    // The history is full, so the oldest line makes room: four "Calling SignOut" lines, then
    // "Calling Disconnect".
    press("disconnectBtn");
    ASSERT_EQ(panel().history().size(), 5u);
    EXPECT_EQ(panel().history().back(), "Calling Disconnect");
    std::string expected;
    for (const std::string& line : panel().history()) expected += "\n" + line;
    EXPECT_EQ(status(), expected);
}

TEST_F(SigninPanelTest, SignOutThenDisconnectComposeOneLineEach) {
    press("signOutBtn");
    press("disconnectBtn");
    EXPECT_EQ(status(), "\nCalling SignOut\nCalling Disconnect");
    EXPECT_EQ(identity().object().child(0)->getComponent<eng::Text>()->text(), "Guest123")
        << "the player's name label is left alone";
}

// Signed out, the sign-in button opens the login popup with its one click; the history and the
// login kind are not its to change.
TEST_F(SigninPanelTest, SignInOpensTheLoginPopupWithOneClickAndOnlyWithSoundOn) {
    const std::string before = status();
    press("signInBtn");
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"Audio/button.wav"});
    EXPECT_TRUE(shown("PopupCanvas/loginCanvas"));
    EXPECT_EQ(status(), before);
    EXPECT_TRUE(panel().history().empty());
    EXPECT_EQ(pref(Utils_::LOGGED), Utils_::NONE) << "the login kind is not this panel's";
    // The check above has emptied the sound record, so the last one sees just the second press.
    GameManager::isSound = false;
    press("signInBtn");
    EXPECT_TRUE(soundsPlayed().empty());
}

// The panel says whether and as whom the player is signed in, and the buttons that cannot act
// look disabled: signing in once signed in, signing out and disconnecting before.
TEST_F(SigninPanelTest, ItsAccountLineAndButtonsFollowTheLogin) {
    auto canAct = [&](const char* button) {
        return object(std::string(kPanel) + "/" + button).getComponent<eng::Button>()->interactable();
    };
    struct Case {
        int kind;
        const char* account;
    };
    for (const Case& c : {Case{Utils_::NONE, "Not signed in"}, Case{Utils_::GG, "Signed in as Guest123"},
                          Case{Utils_::Fb, "Signed in as Guest123"}, Case{Utils_::NONE, "Not signed in"}}) {
        // Changes nothing but the stored login kind, so the panel has to pick it up by itself in
        // the next frame. The cases run in one scene and end on NONE again to show that the change
        // works both ways.
        prefs().setInt(Utils_::LOGGED, c.kind);
        finishFrame();
        const bool in = c.kind != Utils_::NONE;
        EXPECT_EQ(label(std::string(kPanel) + "/account"), c.account);
        EXPECT_EQ(canAct("signInBtn"), !in) << c.kind;
        EXPECT_EQ(canAct("signOutBtn"), in) << c.kind;
        EXPECT_EQ(canAct("disconnectBtn"), in) << c.kind;
    }
}

// Each check follows a frame, since the box is shown or hidden as the scene runs.
TEST_F(SigninPanelTest, TheHistorysBoxShowsOnceItHoldsAMessage) {
    finishFrame();
    EXPECT_FALSE(shown(std::string(kPanel) + "/statusBox")) << "no empty box";
    press("disconnectBtn");
    finishFrame();
    EXPECT_TRUE(shown(std::string(kPanel) + "/statusBox"));
}

// A message is logged before the reload, so the empty history proves that it was dropped. The
// settings are opened again because the reload starts from a fresh scene.
TEST_F(SigninPanelTest, TheHistoryStartsEmptyAtEveryLoad) {
    press("signOutBtn");
    reload();
    click("HomeCanvas/settingsBtn");
    EXPECT_TRUE(panel().history().empty());
    EXPECT_EQ(status(), "");
}

}  // namespace
