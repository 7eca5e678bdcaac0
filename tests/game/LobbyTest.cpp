/*
 * Drives the WIFI popup from both of its ends: clicks and typed entries on the player's side,
 * director() calls on the program's side. A test opens the popup with openLobby(), acts on objects
 * below kPanel, and then checks what the scene shows or what the director hands over as request,
 * entries and listening state. Only the test of unusable entries puts a Lobby between the two, and
 * that one acts when its frame() is called. The games list is fed once from real announcements
 * over loopback and once from entries made by hand.
 */
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/Lobby.h"
#include "app/LobbyNetwork.h"
#include "engine/net/Discovery.h"
#include "engine/ui/InputField.h"
#include "tests/game/GameScene.h"

namespace {

constexpr const char* kPanel = "PopupCanvas/Wifi_Multicanvas/panel";

// Takes a path relative to the popup's panel: "status" becomes
// "PopupCanvas/Wifi_Multicanvas/panel/status".
std::string part(const std::string& path) { return std::string(kPanel) + "/" + path; }

}  // namespace

// The WIFI popup as the lobby: what each button shows, and what it asks of the program.
class LobbyTest : public GameScene {
protected:
    void openLobby() {
        click("HomeCanvas/wifiBtn");
        rt_->runFrames(1);
    }
    // An image without a sprite gives an empty string, so a missing picture fails as a plain
    // mismatch instead of a null dereference.
    std::string spritePath(const std::string& path) {
        const eng::Sprite& s = imageAt(path).sprite();
        return s ? s->path : "";
    }
};

// The cases run in order on one open popup, each from the state the one before left: the play
// button needs the join panel that the second case opened, and closing is expected to leave that
// panel's own flag set.
TEST_F(LobbyTest, EachChoiceShowsItsPanelAndAsksTheProgramOnce) {
    struct Case {
        const char* button;
        const char* shownPanel;
        const char* hiddenPanel;
        // What the director must hold after the click. It is empty for joinBtn, which just opens
        // the panel; the join itself is asked for by playBtn.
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
        // The panels' own flags are compared, not shown(), because the last case closes the popup
        // around them.
        EXPECT_TRUE(object(part(c.shownPanel)).activeSelf()) << c.button;
        EXPECT_FALSE(object(part(c.hiddenPanel)).activeSelf()) << c.button;
        EXPECT_EQ(director().takeLobbyRequest(), c.request) << c.button;
        // If taking did not clear the request, "host" would still be there in the second case,
        // which expects none.
        EXPECT_EQ(director().takeLobbyRequest(), "") << "taken once";
    }
}

// The test plays the program here: it reads the entries by field name and gets them back exactly
// as typed, the port still attached to the address.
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

// What the player typed is checked before anything goes on the network, and the carrier's refusal
// reads as the player's words, not a terminal's.
TEST_F(LobbyTest, AJoinWithEntriesThatCannotBeUsedSaysWhy) {
    struct Case {
        const char* address;
        const char* code;
        const char* words;
    };
    // Each row has one unusable entry beside a usable one, so the words expected don't depend on
    // which is checked first. 99999 is above the range, "50x" only starts as a number, and a bare
    // ':' promises a port that isn't there. An address without a port is fine, so the fifth row
    // complains of its four-digit code.
    const Case cases[] = {
        {"", "482193", "Type the host's address or pick a game"},
        {"192.168.1.20:99999", "482193", "The port after ':' is a number from 1 to 65535"},
        {"192.168.1.20:50x", "482193", "The port after ':' is a number from 1 to 65535"},
        {"192.168.1.20:", "482193", "The port after ':' is a number from 1 to 65535"},
        {"192.168.1.20", "4821", "The code is the six digits the host shows"},
        {"the-host", "482193", "\"the-host\" is not an IPv4 address"},
    };
    Lobby lobby(
        runtime(), [] { return std::string("build"); }, LobbyNetwork::local());
    openLobby();
    click(part("choice/joinBtn"));
    for (const auto& c : cases) {
        object(part("joinPanel/address")).getComponent<eng::InputField>()->setText(c.address);
        object(part("joinPanel/code")).getComponent<eng::InputField>()->setText(c.code);
        // The click only leaves a request with the director; frame() takes it up and writes the
        // status, so the label has to be read after it.
        click(part("joinPanel/playBtn"));
        lobby.frame();
        EXPECT_EQ(label(part("status")), c.words) << c.address << " " << c.code;
    }
}

// The join panel lists the games heard on the network; choosing one fills the address, never the
// code. Announcements come over loopback, as a host's do over the network.
TEST_F(LobbyTest, TheJoinPanelListsTheGamesHeardAndOneFillsTheAddress) {
    // The listener and the announcers share this clock, and the test never advances it, so no game
    // can age out of the list meanwhile.
    eng::net::ManualTime time;
    // Port 0 lets the system pick a free port, which the announcers below learn from port().
    auto listener = eng::net::GameListener::make(time, 0, "127.0.0.1");
    ASSERT_TRUE(listener) << listener.error();
    struct Case {
        const char* name;
        std::uint16_t port;
    };
    // The second name holds markup, to show that a name from the network is displayed literally.
    const Case hosts[] = {{"Ana", 47815}, {"Bo <b>", 5000}};
    std::vector<std::unique_ptr<eng::net::Announcer>> announcers;
    for (const auto& h : hosts) {
        // The 2 is the avatar, expected below as avatar2.svg. h.port is the game's port being
        // announced, while the last argument is the port the announcement is sent to.
        auto made = eng::net::Announcer::make(h.name, 2, h.port, time, "127.0.0.1", listener.value()->port());
        ASSERT_TRUE(made) << made.error();
        announcers.push_back(std::move(made.value()));
    }
    openLobby();
    click(part("choice/joinBtn"));
    EXPECT_TRUE(director().lobbyListening());
    EXPECT_FALSE(shown(part("note"))) << "the games take the note's line";
    director().showGamesFound({});
    EXPECT_TRUE(shown(part("joinPanel/games/none")));
    EXPECT_EQ(label(part("joinPanel/games/none")), "No games found yet");
    std::vector<eng::net::GameFound> found;
    for (auto& a : announcers) a->poll();
    // Delivery may take a moment even on loopback, so the listener is polled up to 200 times. Each
    // poll replaces `found`, so the loop ends early only when a single poll returns both games.
    for (int i = 0; i < 200 && (found = listener.value()->poll()).size() < 2; ++i) {
    }
    ASSERT_EQ(found.size(), 2u);
    std::vector<std::optional<GameManager::GameHeard>> games;
    // The entry's address carries the port, as a player would type it: Ana's ends in ":47815". The
    // rows are later compared with this list and not with `hosts`, so the order in which the games
    // were heard doesn't matter.
    for (const auto& g : found)
        games.push_back(GameManager::GameHeard{g.name, g.address + ":" + std::to_string(g.port), g.avatar});
    director().showGamesFound(games);
    EXPECT_FALSE(shown(part("joinPanel/games/none")));
    EXPECT_FALSE(shown(part("joinPanel/games/game2")));
    // The code is typed before a row is clicked, so a row that touched it would be noticed.
    object(part("joinPanel/code")).getComponent<eng::InputField>()->setText("482193");
    for (int i = 0; i < 2; ++i) {
        const std::string game = part("joinPanel/games/game" + std::to_string(i));
        ASSERT_TRUE(shown(game));
        EXPECT_EQ(label(game + "/label"), games[static_cast<std::size_t>(i)]->name) << "shown as text";
        EXPECT_EQ(spritePath(game + "/avatar"), "Art/avatars/avatar2.svg") << "the avatar announced";
        click(game);
        EXPECT_EQ(director().lobbyEntry("address"), games[static_cast<std::size_t>(i)]->address);
        EXPECT_EQ(director().lobbyEntry("code"), "482193") << "the player still types the code";
    }
    click(part("choice/hostBtn"));
    EXPECT_FALSE(director().lobbyListening());
    EXPECT_TRUE(shown(part("note")));
}

// Each row shows its host's name and avatar; a number outside the built-in pictures (nothing from
// the network is trusted) shows the unknown rival's face. An empty row is hidden in its place.
TEST_F(LobbyTest, TheJoinListRowsShowEachHostsNameAndAvatar) {
    struct Case {
        int avatar;
        std::string picture;
    };
    // 0 is a picture like any other, not a sign for "none"; 8 and 0xffff lie above the built-in
    // numbers and -1 below them.
    const Case cases[] = {
        {3, "Art/avatars/avatar3.svg"},    {0, "Art/avatars/avatar0.svg"},
        {8, "Art/avatars/DefaultDp.svg"},  {0xffff, "Art/avatars/DefaultDp.svg"},
        {-1, "Art/avatars/DefaultDp.svg"},
    };
    openLobby();
    click(part("choice/joinBtn"));
    for (const auto& c : cases) {
        // The name changes with the case ("Host 3", then "Host 0"), so a row left over from the
        // case before would fail.
        const std::string name = "Host " + std::to_string(c.avatar);
        // The gap in the middle keeps its place: Cy stays in row 2 and does not move up to row 1.
        director().showGamesFound({GameManager::GameHeard{name, "10.0.0.2", c.avatar}, std::nullopt,
                                   GameManager::GameHeard{"Cy", "10.0.0.4", 1}});
        EXPECT_EQ(label(part("joinPanel/games/game0/label")), name);
        EXPECT_EQ(spritePath(part("joinPanel/games/game0/avatar")), c.picture) << c.avatar;
        EXPECT_FALSE(shown(part("joinPanel/games/game1")));
        EXPECT_EQ(spritePath(part("joinPanel/games/game2/avatar")), "Art/avatars/avatar1.svg");
        EXPECT_FALSE(shown(part("joinPanel/games/none")));
    }
    // The row after the gap must give its own entry's address, not that of the second game
    // present.
    click(part("joinPanel/games/game2"));
    EXPECT_EQ(director().lobbyEntry("address"), "10.0.0.4");
}
