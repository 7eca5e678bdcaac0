// The real program against hostile files: devices and pipes as targets, records that cannot be
// saved, hand-edited preference files, replays edited to run for ever and stop signals during a
// replay. Each gets one clear line and an exit status that says what happened.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/driver/ProgramRun.h"
#include "tests/driver/ProgramSession.h"
#include "tests/engine/ScratchFolder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

int linesHolding(const ProgramRun& run, const std::string& fragment) {
    return static_cast<int>(std::count_if(run.lines.begin(), run.lines.end(), [&](const std::string& line) {
        return line.find(fragment) != std::string::npos;
    }));
}

class HostileFiles : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (folder_.path() / name).string(); }
    ProgramRun play(int matches, const std::string& dataDir, const std::string& more = "") {
        return runProgram("--headless --autoplay --matches " + std::to_string(matches) +
                              " --seed 4 --data-dir " + dataDir + " " + more,
                          "2>&1");
    }

    ScratchFolder folder_{"hostile-files"};
};

// A rename would put a regular file in the place of a device or a pipe (as root, --record /dev/null
// would replace the system's): the target is refused in one line before a match is played.
TEST_F(HostileFiles, ARecordTargetThatIsNoRegularFileIsRefusedAndStays) {
    struct Case {
        const char* kind;
        std::function<bool(const std::string&)> make;  // false: this system cannot make it
        const char* says;
    };
    const std::vector<Case> cases = {
        {"a FIFO", [](const std::string& at) { return ::mkfifo(at.c_str(), 0600) == 0; }, "is a FIFO"},
        {"a full device of its own",
         [](const std::string& at) { return ::mknod(at.c_str(), S_IFCHR | 0600, makedev(1, 7)) == 0; },
         "is a character device"},
        {"a link to a null device of its own",
         [](const std::string& at) {
             return ::mknod((at + ".dev").c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0 &&
                    ::symlink((at + ".dev").c_str(), at.c_str()) == 0;
         },
         ".dev is a character device"},
        {"a folder", [](const std::string& at) { return fs::create_directory(at); }, "is a folder"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.kind);
        const std::string target = path("target" + std::to_string(i));
        if (!c.make(target)) continue;  // a device node needs a privilege
        const fs::file_type before = fs::status(target).type();
        const ProgramRun run = play(1, path("data" + std::to_string(i)), "--record " + target);
        EXPECT_EQ(run.exitCode, 1);
        ASSERT_EQ(run.lines.size(), 1u) << run.lines.back();
        EXPECT_NE(run.lines[0].find("stampede: --record: "), std::string::npos) << run.lines[0];
        EXPECT_NE(run.lines[0].find(c.says), std::string::npos) << run.lines[0];
        EXPECT_EQ(fs::status(target).type(), before);
    }
}

// Records that cannot be saved are said once per cause, not once a second, and the run ends with
// status 4 instead of 0.
TEST_F(HostileFiles, RecordsThatCannotBeSavedAreSaidOnceAndEndTheRunWithStatus4) {
    struct Case {
        const char* cause;
        std::function<std::string()> dataDir;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"the data folder's path runs through a file",
         [&] {
             writeFile(path("blocker"), "x");
             return path("blocker") + "/data";
         },
         "could not save"},
        {"a folder at the store's place",
         [&] {
             fs::create_directories(path("dirstore/prefs.json"));
             return path("dirstore");
         },
         "is a folder, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        const ProgramRun run = play(3, c.dataDir());
        EXPECT_EQ(run.exitCode, 4);
        EXPECT_EQ(linesHolding(run, c.says), 1);
        EXPECT_EQ(linesHolding(run, ": win after ") + linesHolding(run, ": loss after "), 3) << "all played";
        EXPECT_LE(linesHolding(run, "prefs.json"), 3) << "one line per cause and the last word";
        EXPECT_NE(run.lines.back().find("stampede: the player's records could not all be saved"),
                  std::string::npos)
            << run.lines.back();
    }
}

// A hand-edited file keeps what is valid: the run plays on from the good records, drops a count
// below 0 (the game counts it up from 0) and sets the original aside.
TEST_F(HostileFiles, AHandEditedStoreKeepsItsValidRecords) {
    const fs::path data = path("edited");
    fs::create_directories(data);
    const std::string edited =
        R"({"version":1,"ints":{"win":-5,"lose":7,"battle":"many","zzz":1e3},"strings":{"Profile_Name":"Ann"}})";
    writeFile(data / "prefs.json", edited);
    ProgramSession session(data);
    const Json prefs = session.ask(R"({"op":"prefs"})")["prefs"];
    EXPECT_EQ(prefs.value("lose", 0), 7) << prefs;
    EXPECT_EQ(prefs.value("Profile_Name", ""), "Ann") << prefs;
    EXPECT_FALSE(prefs.contains("win")) << prefs;
    EXPECT_FALSE(prefs.contains("battle")) << prefs;
    int told = 0;
    const Json log = session.ask(R"({"op":"log"})");
    for (const Json& line : log["lines"])
        told += line.value("text", "").find(R"(dropped "battle", "win", "zzz")") != std::string::npos;
    EXPECT_EQ(told, 1) << log;
    EXPECT_EQ(session.finish(), 0);
    std::string aside;
    for (const auto& entry : fs::directory_iterator(data))
        if (entry.path().filename().string().starts_with("prefs.json.corrupt-"))
            aside = readFile(entry.path());
    EXPECT_EQ(aside, edited);
    const Json saved = Json::parse(readFile(data / "prefs.json"));
    EXPECT_EQ(saved["ints"].value("lose", 0), 7);
}

class HostileReplays : public HostileFiles {
protected:
    void SetUp() override {
        const ProgramRun played = play(1, path("play"), "--record " + path("m1.json"));
        ASSERT_EQ(played.exitCode, 0) << (played.lines.empty() ? "" : played.lines.back());
        recorded_ = Json::parse(readFile(path("m1.json")));
    }

    Json recorded_;
};

TEST_F(HostileReplays, AnEditedLengthIsRefusedAtOnceNamingTheField) {
    struct Case {
        const char* field;
        Json value;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"frames", 2147483648LL, "\"frames\" is 2147483648, more than a replay can have (at most 216000)"},
        {"frames", 1ULL << 62,
         "\"frames\" is 4611686018427387904, more than a replay can have (at most 216000)"},
        {"steps", INT64_MAX,
         "\"steps\" is 9223372036854775807, more than a replay can have (at most 2160000)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        Json doc = recorded_;
        doc[c.field] = c.value;
        writeFile(path("edited.json"), doc.dump());
        const ProgramRun run = runProgram("--headless --replay " + path("edited.json"), "2>&1");
        EXPECT_EQ(run.exitCode, 1);
        ASSERT_EQ(run.lines.size(), 1u);
        EXPECT_EQ(run.lines[0], "stampede: " + path("edited.json") + ": " + c.says);
    }
}

// The signal's handler is in place once the kernel reports the signal caught.
bool catches(pid_t pid, int signal) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("SigCgt:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
    return false;
}

// A replay stopped by a signal reports the signal, as every other mode does, and no final digest:
// it never reached the recording's end.
TEST_F(HostileReplays, AReplayStoppedByASignalExitsWith128PlusTheSignal) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        const std::string out = path("out-" + std::to_string(signal));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::vector<std::string> args = {STAMPEDE_BINARY, "--headless", "--replay", path("m1.json")};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        ASSERT_EQ(posix_spawn(&pid, STAMPEDE_BINARY, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        // The handler is the first thing the program sets up; the replay itself takes far longer.
        for (int i = 0; i < 20000 && !catches(pid, signal); ++i)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        ::kill(pid, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
        EXPECT_EQ(readFile(out).find("final digest"), std::string::npos) << readFile(out);
    }
}

}  // namespace
