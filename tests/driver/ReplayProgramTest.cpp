// The real program recording its bot's matches with --record and checking them with
// --headless --replay: exit 0 when every digest agrees, 3 at a drift, 1 for a broken file. And
// WATCH AGAIN through the driver, with the replay's controls.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/driver/ProgramRun.h"
#include "tests/driver/ProgramSession.h"
#include "tests/engine/ScratchFolder.h"

namespace {

nlohmann::json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    // With exceptions turned off, a missing or malformed file gives a discarded value, for which
    // is_object() is false, so the caller's assertion fails instead of the test throwing.
    return nlohmann::json::parse(in, nullptr, false);
}

// A run that printed nothing gives an empty text, so failure messages can use this without
// checking first.
std::string lastLine(const ProgramRun& run) { return run.lines.empty() ? "" : run.lines.back(); }

// Each test records its own two matches in a scratch folder of its own, so it may edit or cut the
// files without disturbing another test.
class ReplayProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // The recordings are read back through file(n), so %n has to become the match number:
        // m1.json and m2.json.
        const ProgramRun played =
            runProgram("--headless --autoplay --matches 2 --seed 21 --data-dir " + data("play") +
                       " --record " + (folder_.path() / "m%n.json").string());
        ASSERT_EQ(played.exitCode, 0) << lastLine(played);
        matchLines_ = played.lines;
    }
    std::string data(const std::string& name) { return (folder_.path() / name).string(); }
    std::filesystem::path file(int n) { return folder_.path() / ("m" + std::to_string(n) + ".json"); }
    ProgramRun replay(const std::filesystem::path& f, const std::string& dataDir) {
        // Errors go to standard error; merging them into the output lets lastLine() find the
        // message of a refused or drifting replay.
        return runProgram("--headless --replay " + f.string() + " --data-dir " + dataDir, "2>&1");
    }

    ScratchFolder folder_{"replay-program"};
    std::vector<std::string> matchLines_;
};

TEST_F(ReplayProgram, EveryRecordedMatchReplaysWithItsResultAndFinalDigest) {
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE("match " + std::to_string(n));
        const nlohmann::json doc = readJson(file(n));
        ASSERT_TRUE(doc.is_object());
        const ProgramRun run = replay(file(n), data("watch"));
        EXPECT_EQ(run.exitCode, 0) << lastLine(run);
        const std::string result = doc["result"].get<std::string>();
        EXPECT_EQ(lastLine(run).rfind("replay: " + result + " after ", 0), 0u) << lastLine(run);
        EXPECT_NE(lastLine(run).find("final digest " + doc["final"].get<std::string>()), std::string::npos);
        // The lines count from 0 and the matches from 1, so match 2 is checked against
        // matchLines_[1].
        EXPECT_NE(matchLines_[static_cast<size_t>(n - 1)].find(": " + result + " after"), std::string::npos);
    }
    // Watching counts nothing and leaves no store behind.
    EXPECT_FALSE(std::filesystem::exists(data("watch") + "/prefs.json"));
}

TEST_F(ReplayProgram, AnEditedDigestIsCaughtAtItsStep) {
    nlohmann::json doc = readJson(file(1));
    // Only the value changes and the file stays valid JSON, so the run must fail on comparing
    // digests (exit 3), not on reading the file (exit 1). Entry 2 is the one the message below
    // reports as step 150.
    doc["digests"][2]["digest"] = "0123456789abcdef";
    // The temporary stream closes at the end of this statement, so the whole file is on disk
    // before the replay starts.
    std::ofstream(file(1)) << doc.dump();
    const ProgramRun run = replay(file(1), data("watch"));
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(
        lastLine(run).find("stampede: the replay drifts at step 150: the state digest after step 150 is "),
        std::string::npos)
        << lastLine(run);
}

TEST_F(ReplayProgram, ABrokenReplayIsRefusedAndTouchesNothing) {
    std::ifstream in(file(2));
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The text is already in memory, so truncating the file loses nothing. Losing the last 40
    // characters leaves the outer object unclosed; the recording must be longer than that, or the
    // unsigned subtraction would wrap and nothing would be cut.
    std::ofstream(file(2), std::ios::trunc) << whole.substr(0, whole.size() - 40);
    const ProgramRun run = replay(file(2), data("untouched"));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(lastLine(run), "stampede: " + file(2).string() +
                                 " is not a whole replay: it is not valid JSON (cut short or edited?)");
    // Stricter than a check for prefs.json: the data folder itself must not have been created.
    EXPECT_FALSE(std::filesystem::exists(data("untouched")));
}

// The driver's clicks and keys reach a replay's controls as the player's would.
class WatchAgainThroughTheDriver : public ::testing::Test {
protected:
    using Json = nlohmann::json;

    // An offline match left to the opponent until a result screen shows; that screen's path.
    std::string playToTheEnd(ProgramSession& session) {
        EXPECT_EQ(session.ask(R"({"op":"click","path":"HomeCanvas/PlayOfflineBtn"})")["ok"], true);
        // At most 60 turns of 10 seconds, so 600 seconds of game; a match still undecided then
        // gives an empty path, which the caller must check.
        for (int turn = 0; turn < 60; ++turn) {
            EXPECT_EQ(session.ask(R"({"op":"run","seconds":10})")["ok"], true);
            for (const char* screen : {"WinCanvas", "LostCanvas"})
                if (shown(session, screen)) return screen;
        }
        return "";
    }
    static bool shown(ProgramSession& session, const std::string& path) {
        // An answer without the field, such as an error for an unknown path, counts as not shown.
        return session.ask(Json{{"op", "get"}, {"path", path}}).value("activeInHierarchy", false);
    }

    ScratchFolder data_{"replay-driver"};
};

TEST_F(WatchAgainThroughTheDriver, EscapeOrTheCloseButtonEndsOnTheResultScreenCountingNothing) {
    ProgramSession session(data_.path());
    const std::string screen = playToTheEnd(session);
    ASSERT_FALSE(screen.empty());
    const Json records = session.ask(R"({"op":"prefs"})")["prefs"];
    // Taken before any watching: its "frames" and "final" are what both cases below are measured
    // against.
    const Json recorded = session.ask(R"({"op":"replay"})");
    EXPECT_EQ(recorded["playing"], false);
    EXPECT_EQ(recorded["watchable"], true);
    EXPECT_EQ(session.ask(R"({"op":"replay","close":true})")["error"], "replay: no replay is playing");

    struct Case {
        const char* what;
        const char* leave;
    };
    // Both cases share one session, so the first must end on the result screen for the second to
    // find its WATCH AGAIN button.
    const std::vector<Case> cases = {{"Escape", R"({"op":"key","name":"Escape"})"},
                                     {"the close button", R"({"op":"replay","close":true})"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(session.ask(Json{{"op", "click"}, {"path", screen + "/content/WatchAgainBtn"}})["ok"],
                  true);
        EXPECT_EQ(session.ask(R"({"op":"run","seconds":5})")["ok"], true);
        const Json playing = session.ask(R"({"op":"replay"})");
        EXPECT_EQ(playing["playing"], true) << playing;
        EXPECT_EQ(playing["speed"], 1);
        // After five seconds the replay must still be short of the match's end, so that leaving it
        // below really interrupts it.
        EXPECT_LT(playing.value("frame", 0), recorded.value("frames", 0));
        EXPECT_FALSE(shown(session, screen));
        EXPECT_EQ(session.ask(R"({"op":"replay","speed":4})")["speed"], 4);
        EXPECT_EQ(session.ask(R"({"op":"replay","speed":3})")["error"],
                  "replay: \"speed\" must be 1, 2 or 4");

        EXPECT_EQ(session.ask(c.leave)["ok"], true);
        const Json ended = session.ask(R"({"op":"replay"})");
        EXPECT_EQ(ended["playing"], false) << ended;
        EXPECT_EQ(ended["ended"], true);
        EXPECT_EQ(ended["drift"], nullptr);
        // Although the replay was left partway, it must report the digest of the match's end, not
        // that of the frame where it was left.
        EXPECT_EQ(ended["digest"], recorded["final"]);
        EXPECT_TRUE(shown(session, screen));
        EXPECT_EQ(session.ask(R"({"op":"prefs"})")["prefs"], records);
    }
    EXPECT_EQ(session.finish(), 0);
}

}  // namespace
