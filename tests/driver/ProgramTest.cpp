// The real program through its automation driver, as a player would use it: the game's scene,
// the game's code, a fixed seed and a fresh data folder.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>

#include "tests/driver/ProgramSession.h"
#include "tests/engine/ScratchFolder.h"

namespace {

using Json = nlohmann::json;

class ProgramTest : public ::testing::Test {
protected:
    // The path of the object a GameManager field refers to.
    std::string directorField(ProgramSession& session, const std::string& field) {
        Json answer = session.ask(Json{{"op", "field"}, {"type", "GameManager"}, {"field", field}});
        EXPECT_EQ(answer["ok"], true) << answer;
        return answer.value("value", Json()).is_string() ? answer["value"].get<std::string>() : "";
    }

    Json get(ProgramSession& session, const std::string& path) {
        Json answer = session.ask(Json{{"op", "get"}, {"path", path}});
        EXPECT_EQ(answer["ok"], true) << answer;
        return answer;
    }

    // The button that calls `operation`, or null.
    Json buttonCalling(ProgramSession& session, const std::string& operation) {
        Json answer = session.ask(R"({"op":"buttons"})");
        EXPECT_EQ(answer["ok"], true) << answer;
        for (const Json& b : answer.value("buttons", Json::array()))
            if (b.value("calls", Json()) == operation) return b;
        ADD_FAILURE() << "no button calls " << operation << ": " << answer;
        return nullptr;
    }

    void playOffline(ProgramSession& session) {
        Json button = buttonCalling(session, "GameManager.playOffline");
        ASSERT_TRUE(button.is_object());
        Json click = session.ask(Json{{"op", "click"}, {"path", button["path"]}});
        ASSERT_EQ(click["ok"], true) << click;
    }

    // Wins at once, within the second whose save the avatar picker's first values took: the win is
    // a record held in memory only. Returns what the store holds.
    Json winAtOnce(ProgramSession& session) {
        playOffline(session);
        const Json answer = session.ask(
            Json{{"op", "set"}, {"type", "GameManager"}, {"field", "enemyLifeValue"}, {"value", 0}});
        EXPECT_EQ(answer["ok"], true) << answer;
        EXPECT_EQ(session.ask(R"({"op":"frames","n":2})")["ok"], true);
        return session.ask(R"({"op":"prefs"})")["prefs"];
    }

    Json savedInts() { return Json::parse(readFile(data_.path() / "prefs.json"))["ints"]; }
    // Every saved value, integers and texts, keyed as the driver's prefs answer keys them.
    Json saved() {
        const Json file = Json::parse(readFile(data_.path() / "prefs.json"));
        Json all = Json::object();
        for (const char* kind : {"ints", "strings"})
            if (file.contains(kind)) all.update(file[kind]);
        return all;
    }

    ScratchFolder data_{"driver-program"};
};

TEST_F(ProgramTest, FreshStartShowsHomeWithItsButtons) {
    ProgramSession session(data_.path());
    const std::string home = directorField(session, "homeCanvas");
    EXPECT_EQ(get(session, home)["activeInHierarchy"], true);
    for (const char* operation : {"GameManager.playOffline", "GameManager.playOnline"}) {
        SCOPED_TRACE(operation);
        Json button = buttonCalling(session, operation);
        ASSERT_TRUE(button.is_object());
        EXPECT_EQ(button["activeInHierarchy"], true);
        EXPECT_EQ(button["path"].get<std::string>().rfind(home + "/", 0), 0u) << button;
    }
    EXPECT_FALSE(session.ask(R"({"op":"prefs"})")["prefs"].contains("win"));
    EXPECT_EQ(session.finish(), 0);
}

// The offline start goes through the home button: hit test, press, release, click.
TEST_F(ProgramTest, OfflineStartHidesHomeAndNamesBothGuests) {
    ProgramSession session(data_.path());
    const std::string home = directorField(session, "homeCanvas");
    playOffline(session);
    EXPECT_EQ(get(session, home)["activeInHierarchy"], false);

    EXPECT_EQ(get(session, directorField(session, "playerName"))["text"], "Guest_635849");
    const std::string enemy = get(session, directorField(session, "enemyName"))["text"];
    ASSERT_EQ(enemy.rfind("Guest_", 0), 0u) << enemy;
    const int number = std::stoi(enemy.substr(6));
    EXPECT_GE(number, 658349);
    EXPECT_LE(number, 695873);
    EXPECT_EQ(session.finish(), 0);
}

TEST_F(ProgramTest, LabelsAndFieldsReadAsTheMatchBegins) {
    ProgramSession session(data_.path());
    playOffline(session);
    for (const char* side : {"selfLifeValue", "enemyLifeValue"}) {
        SCOPED_TRACE(side);
        EXPECT_EQ(session.ask(Json{{"op", "field"}, {"type", "GameManager"}, {"field", side}})["value"], 1);
    }
    for (const char* set : {"selfInt", "enemyInt"}) {
        SCOPED_TRACE(set);
        Json value = session.ask(Json{{"op", "field"}, {"type", "GameManager"}, {"field", set}})["value"];
        EXPECT_TRUE(value == 1 || value == 2) << value;
    }
    for (const char* label : {"sTotalLife", "eTotalLife"}) {
        SCOPED_TRACE(label);
        Json found = session.ask(Json{{"op", "find"}, {"name", label}});
        ASSERT_EQ(found["paths"].size(), 1u) << found;
        Json text = get(session, found["paths"][0])["text"];
        EXPECT_TRUE(text.is_string() && !text.get<std::string>().empty()) << text;
    }
    Json bar = get(session, directorField(session, "selfLife"));
    ASSERT_TRUE(bar.contains("image")) << bar;
    EXPECT_EQ(bar["image"]["fill"], 1);
    EXPECT_EQ(session.finish(), 0);
}

// A win counted in the store, shown on the win screen, and still there after the program ends.
TEST_F(ProgramTest, WinReachesThePreferenceStore) {
    {
        ProgramSession session(data_.path());
        playOffline(session);
        Json set = session.ask(R"({"op":"set","type":"GameManager","field":"enemyLifeValue","value":0})");
        ASSERT_EQ(set["ok"], true) << set;
        EXPECT_EQ(session.ask(R"({"op":"frames","n":5})")["ok"], true);
        Json prefs = session.ask(R"({"op":"prefs"})")["prefs"];
        EXPECT_EQ(prefs.value("win", 0), 1) << prefs;
        EXPECT_EQ(get(session, directorField(session, "winCanvas"))["activeInHierarchy"], true);
        EXPECT_EQ(session.finish(), 0);
    }
    ProgramSession again(data_.path());
    EXPECT_EQ(again.ask(R"({"op":"prefs"})")["prefs"].value("win", 0), 1);
    EXPECT_EQ(again.ask(R"({"op":"quit"})")["ok"], true);
    EXPECT_EQ(again.finish(), 0);
}

// A reload builds the scene again from its file; the identity holder stays the only one.
TEST_F(ProgramTest, ReloadReturnsToTheHomeScreen) {
    ProgramSession session(data_.path());
    const std::string home = directorField(session, "homeCanvas");
    playOffline(session);
    EXPECT_EQ(session.ask(R"({"op":"reload"})")["ok"], true);
    EXPECT_EQ(get(session, home)["activeInHierarchy"], true);
    EXPECT_EQ(session.ask(R"({"op":"find","name":"InfoManager"})")["paths"].size(), 1u);
    EXPECT_EQ(session.finish(), 0);
}

// What the player sees, as a picture: the win screen over the match, drawn at the reference size.
TEST_F(ProgramTest, ScreenshotShowsTheScreenAsItIsNow) {
    ProgramSession session(data_.path());
    playOffline(session);
    session.ask(R"({"op":"set","type":"GameManager","field":"enemyLifeValue","value":0})");
    session.ask(R"({"op":"frames","n":3})");
    const std::string file = (data_.path() / "win.png").string();
    Json answer = session.ask(Json{{"op", "screenshot"}, {"path", file}});
    ASSERT_EQ(answer["ok"], true) << answer;
    const std::string png = readFile(file);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    auto be32 = [&](size_t at) {
        return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
               (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(be32(16), 1920u);
    EXPECT_EQ(be32(20), 1080u);
    EXPECT_EQ(session.finish(), 0);
}

// Keys reach the game as the window passes them on: Escape pauses only the running match and
// resumes on the pause screen; F12 writes a picture into the data folder.
TEST_F(ProgramTest, KeysGoThroughTheRealKeyPath) {
    ProgramSession session(data_.path());
    const std::string pause = directorField(session, "pauseCanvas");
    auto escape = [&] {
        Json answer = session.ask(R"({"op":"key","name":"Escape"})");
        EXPECT_EQ(answer["ok"], true) << answer;
        session.ask(R"({"op":"run","seconds":1})");
    };
    escape();
    EXPECT_EQ(get(session, pause)["activeInHierarchy"], false) << "home: nothing to pause";
    playOffline(session);
    escape();
    EXPECT_EQ(get(session, pause)["activeInHierarchy"], true);
    escape();
    EXPECT_EQ(get(session, pause)["activeInHierarchy"], false);
    // Only the avatar picker's own values, which it stores every frame: no match was counted.
    const Json picker = {{"Profile_Name", "Guest123"}, {"Profile_Pic", 0}};
    EXPECT_EQ(session.ask(R"({"op":"prefs"})")["prefs"], picker);

    Json shot = session.ask(R"({"op":"key","name":"F12"})");
    ASSERT_EQ(shot["ok"], true) << shot;
    const std::string file = shot["path"];
    EXPECT_EQ(file.rfind(data_.path().string(), 0), 0u) << file;
    EXPECT_EQ(readFile(file).substr(1, 3), "PNG");
    EXPECT_EQ(session.finish(), 0);
}

// The program's own driver, as the window passes the keys on: a match begun from the focused
// button, lanes tapped by digit and by the cursor, paused by P.
TEST_F(ProgramTest, TheLaneAndPauseKeysGoThroughTheDriversKeyOp) {
    ProgramSession session(data_.path());
    const auto key = [&](const char* name) {
        Json answer = session.ask(Json{{"op", "key"}, {"name", name}});
        EXPECT_EQ(answer["ok"], true) << answer;
    };
    const auto tappedLane = [&] {
        const Json marker =
            session.ask(R"({"op":"field","type":"GameManager","field":"objTOFade"})")["value"];
        return marker.is_string() ? marker.get<std::string>().substr(0, marker.get<std::string>().rfind('/'))
                                  : "";
    };
    key("Down");
    key("Enter");
    session.ask(R"({"op":"run","seconds":1})");
    EXPECT_EQ(get(session, "HomeCanvas")["activeInHierarchy"], false);
    key("4");
    EXPECT_EQ(tappedLane(), "BattleCanvas/playArea/Lane4");
    key("Up");
    key("Space");
    EXPECT_EQ(tappedLane(), "BattleCanvas/playArea/Lane3");
    key("P");
    session.ask(R"({"op":"run","seconds":1})");
    EXPECT_EQ(get(session, directorField(session, "pauseCanvas"))["activeInHierarchy"], true);
    const Json unknown = session.ask(R"({"op":"key","name":"6"})");
    EXPECT_EQ(unknown["ok"], false);
    EXPECT_NE(unknown["error"].get<std::string>().find("1, 2, 3, 4, 5, P, Pause"), std::string::npos)
        << unknown;
    EXPECT_EQ(session.finish(), 0);
}

// Each failure the simulated platform can produce, set through the driver, reaches the player's
// path: a toast the phone hides, a share no app takes, an ad that cannot open, a refused sign-in.
TEST_F(ProgramTest, TheDriverSetsEveryFailureOfThePlatform) {
    ProgramSession session(data_.path());
    auto ask = [&session](const std::string& line) {
        Json answer = session.ask(line);
        EXPECT_EQ(answer["ok"], true) << line << " -> " << answer;
        return answer;
    };
    auto clickAndRun = [&](const std::string& path, double seconds) {
        ask(Json{{"op", "click"}, {"path", path}}.dump());
        ask(Json{{"op", "run"}, {"seconds", seconds}}.dump());
    };
    auto logHas = [&](const std::string& fragment) {
        const Json lines = ask(R"({"op":"log"})")["lines"];
        for (const Json& line : lines)
            if (line["text"].get<std::string>().find(fragment) != std::string::npos) return true;
        return false;
    };

    ask(R"({"op":"run","seconds":1})");
    ask(R"({"op":"android","toasts":false})");
    ask(R"({"op":"network","reachable":false})");
    clickAndRun("HomeCanvas/PlayOnlineBtn", 0.5);
    EXPECT_EQ(ask(R"({"op":"toasts"})")["toasts"], Json::array());
    EXPECT_TRUE(logHas("not shown: the app's notifications are off"));
    ask(R"({"op":"android","toasts":true})");
    ask(R"({"op":"network","reachable":true})");

    ask(R"({"op":"android","shareApps":false})");
    clickAndRun("HomeCanvas/shareBtn", 0.5);
    EXPECT_EQ(ask(R"({"op":"shares"})")["sheetOpen"], false);
    EXPECT_TRUE(logHas("ActivityNotFoundException"));

    ask(R"({"op":"signin","fail":true,"failure":"Account locked."})");
    clickAndRun("HomeCanvas/PlayOnlineBtn", 1);
    clickAndRun("PopupCanvas/loginCanvas/panel/googleBtn", 1.5);
    EXPECT_TRUE(logHas("sign-in failed: Account locked."));
    EXPECT_EQ(ask(R"({"op":"prefs"})")["prefs"].value("LOGGED", 0), 0);
    clickAndRun("PopupCanvas/loginCanvas/panel/closeBtn", 1);

    ask(R"({"op":"ads","openFailure":"The app is in the background."})");
    playOffline(session);
    ask(R"({"op":"set","type":"GameManager","field":"enemyLifeValue","value":0})");
    ask(R"({"op":"frames","n":30})");
    clickAndRun("WinCanvas/content/HomeBtn", 1);
    EXPECT_EQ(ask(R"({"op":"ads"})")["showing"], false);
    EXPECT_TRUE(logHas("The app is in the background."));
    EXPECT_EQ(get(session, "HomeCanvas")["activeInHierarchy"], true) << "the way out does not wait on the ad";
    EXPECT_EQ(session.finish(), 0);
}

// Every kind of bad request gets an error that names the problem; the program answers the next.
TEST_F(ProgramTest, BadRequestsKeepTheDriverAlive) {
    struct Case {
        const char* request;
        const char* error;
    };
    const Case cases[] = {
        {"hello", "not JSON"},
        {"{\"op\":", "not JSON"},
        {"42", "a request is a JSON object"},
        {"{\"path\":\"x\"}", "missing \"op\""},
        {"{\"op\":\"fly\"}", "unknown op 'fly'"},
        {"{\"op\":\"run\"}", "missing \"seconds\""},
        {"{\"op\":\"run\",\"seconds\":\"1\"}", "expected a number, found a text"},
        {"{\"op\":\"frames\",\"n\":-3}", "must not be negative"},
        {"{\"op\":\"click\",\"path\":\"No/Such/Thing\"}", "path 'No/Such/Thing' leads nowhere"},
        {"{\"op\":\"get\",\"path\":7}", "expected a text, found an integer"},
        {"{\"op\":\"type\",\"path\":\"Nowhere\",\"text\":\"a\"}", "leads nowhere"},
        {"{\"op\":\"network\"}", "missing \"reachable\""},
        {"{\"op\":\"field\",\"type\":\"NoSuchClass\",\"field\":\"x\"}", "unknown class 'NoSuchClass'"},
        {"{\"op\":\"field\",\"type\":\"GameManager\",\"field\":\"noSuchField\"}", "no field 'noSuchField'"},
        {"{\"op\":\"set\",\"type\":\"GameManager\",\"field\":\"homeCanvas\",\"value\":1}", "cannot be set"},
        {"{\"op\":\"set\",\"type\":\"GameManager\",\"field\":\"selfLifeValue\",\"value\":\"full\"}",
         "expected a number, found a text"},
        {"{\"op\":\"screenshot\"}", "missing \"path\""},
        {"{\"op\":\"key\"}", "key: missing \"name\""},
        {"{\"op\":\"key\",\"name\":\"Q\"}", "unknown key 'Q' (F11, F12, Backspace, Escape"},
        {"{\"op\":\"key\",\"name\":\"F11\"}", "the driver has no window"},
        {"{\"op\":\"screenshot\",\"path\":\"/no/such/folder/shot.png\"}", "screenshot:"},
    };
    ProgramSession session(data_.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        Json answer = session.ask(std::string(c.request));
        EXPECT_EQ(answer["ok"], false);
        const std::string error = answer.value("error", "");
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    EXPECT_EQ(session.ask(R"({"op":"frames","n":1})")["ok"], true);
    EXPECT_EQ(session.finish(), 0);
}

// Every way of ending that can run code saves the records in memory first.
TEST_F(ProgramTest, ASignalOrAReaderThatHasGoneEndsTheDriverAfterSaving) {
    struct Case {
        const char* how;
        int signal;  // 0: the reader of the answers goes away instead
        int status;
    };
    const Case cases[] = {
        {"SIGTERM", SIGTERM, 128 + SIGTERM},
        {"SIGINT", SIGINT, 128 + SIGINT},
        {"SIGHUP", SIGHUP, 128 + SIGHUP},
        {"closed output pipe", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        std::filesystem::remove(data_.path() / "prefs.json");
        ProgramSession session(data_.path());
        const Json held = winAtOnce(session);
        ASSERT_EQ(held.value("win", 0), 1) << held;
        ASSERT_FALSE(savedInts().contains("win")) << "the win must still be unsaved here";
        if (c.signal) {
            session.signal(c.signal);
        } else {
            session.closeAnswers();
            session.ask(R"({"op":"prefs"})");
        }
        EXPECT_EQ(session.finish(), c.status);
        for (const auto& [key, value] : held.items()) EXPECT_EQ(saved()[key], value) << key;
    }
}

// A second copy on the same data folder says so and runs on without saving over the first's records.
TEST_F(ProgramTest, ASecondCopyOnTheSameDataFolderSavesNothing) {
    ProgramSession first(data_.path());
    const Json firstRecords = winAtOnce(first);
    // The store saves at most once a second; the avatar picker's first values took this second's.
    EXPECT_EQ(first.ask(R"({"op":"run","seconds":1.1})")["ok"], true);
    {
        ProgramSession second(data_.path());
        bool told = false;
        const Json log = second.ask(R"({"op":"log"})");
        for (const Json& line : log["lines"])
            told = told || line.value("text", "").find("another copy of the game") != std::string::npos;
        EXPECT_TRUE(told);
        const Json secondRecords = winAtOnce(second);
        EXPECT_EQ(secondRecords.value("win", 0), 2) << "it plays on from the records it read";
        EXPECT_EQ(second.finish(), 0);
    }
    EXPECT_EQ(first.finish(), 0);
    EXPECT_EQ(saved(), firstRecords);
}

}  // namespace
