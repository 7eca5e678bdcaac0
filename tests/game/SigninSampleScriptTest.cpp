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
        soundsPlayed();
    }
    void press(const std::string& button) { click(std::string(kPanel) + "/" + button); }
    const SigninSampleScript& panel() { return *object(kPanel).getComponent<SigninSampleScript>(); }
    std::string status() { return label(std::string(kPanel) + "/statusBox/status"); }
};

TEST_F(SigninPanelTest, TheHistoryKeepsTheLastFiveMessages) {
    for (int i = 0; i < 6; ++i) press("signOutBtn");
    EXPECT_EQ(panel().history(), std::vector<std::string>(5, "Calling SignOut"));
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

TEST_F(SigninPanelTest, SignInOnlyClicksAndOnlyWithSoundOn) {
    const std::string before = status();
    press("signInBtn");
    EXPECT_EQ(soundsPlayed(), std::vector<std::string>{"Audio/button.wav"});
    EXPECT_EQ(status(), before);
    EXPECT_TRUE(panel().history().empty());
    EXPECT_EQ(pref(Utils_::LOGGED), Utils_::NONE) << "the login kind is not this panel's";
    GameManager::isSound = false;
    press("signInBtn");
    EXPECT_TRUE(soundsPlayed().empty());
}

TEST_F(SigninPanelTest, TheHistoryStartsEmptyAtEveryLoad) {
    press("signOutBtn");
    reload();
    click("HomeCanvas/settingsBtn");
    EXPECT_TRUE(panel().history().empty());
    EXPECT_EQ(status(), "");
}

}  // namespace
