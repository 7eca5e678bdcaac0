#include <string>

#include "engine/ui/InputField.h"
#include "tests/game/GameScene.h"

namespace {

constexpr const char* kPanel = "PopupCanvas/Wifi_Multicanvas/panel";

std::string part(const std::string& path) { return std::string(kPanel) + "/" + path; }

}  // namespace

// The WIFI popup as the lobby: what each button shows, and what it asks of the program.
class LobbyTest : public GameScene {
protected:
    void openLobby() {
        click("HomeCanvas/wifiBtn");
        rt_->runFrames(1);
    }
};

TEST_F(LobbyTest, EachChoiceShowsItsPanelAndAsksTheProgramOnce) {
    struct Case {
        const char* button;
        const char* shownPanel;
        const char* hiddenPanel;
        std::string request;
    };
    const Case cases[] = {
        {"choice/hostBtn", "hostPanel", "joinPanel", "host"},
        {"choice/joinBtn", "joinPanel", "hostPanel", ""},
        {"joinPanel/playBtn", "joinPanel", "hostPanel", "join"},
        {"closeBtn", "joinPanel", "hostPanel", "leave"},
    };
    openLobby();
    EXPECT_FALSE(shown(part("hostPanel")));
    EXPECT_FALSE(shown(part("joinPanel")));
    for (const auto& c : cases) {
        object(part(c.button)).setActive(true);
        click(part(c.button));
        EXPECT_TRUE(object(part(c.shownPanel)).activeSelf()) << c.button;
        EXPECT_FALSE(object(part(c.hiddenPanel)).activeSelf()) << c.button;
        EXPECT_EQ(director().takeLobbyRequest(), c.request) << c.button;
        EXPECT_EQ(director().takeLobbyRequest(), "") << "taken once";
    }
}

TEST_F(LobbyTest, TheProgramReadsTheEntriesAndShowsTheCodeAndTheWords) {
    openLobby();
    click(part("choice/joinBtn"));
    object(part("joinPanel/address")).getComponent<eng::InputField>()->setText("192.168.1.20:5000");
    object(part("joinPanel/code")).getComponent<eng::InputField>()->setText("482193");
    EXPECT_EQ(director().lobbyEntry("address"), "192.168.1.20:5000");
    EXPECT_EQ(director().lobbyEntry("code"), "482193");
    director().showLobbyCode("271828");
    EXPECT_EQ(label(part("hostPanel/code")), "271828");
    director().showLobbyStatus("wrong code");
    EXPECT_EQ(label(part("status")), "wrong code");
    click(part("choice/hostBtn"));
    EXPECT_EQ(label(part("status")), "") << "a new choice clears the words";
}
