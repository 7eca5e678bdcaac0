// The program as a new player first meets it: the help, and the one line it says when it cannot
// do what was asked.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/engine/ScratchFolder.h"

namespace {

struct Outcome {
    int code = -1;
    std::string out, err;
};

// Runs the program through the shell with `environment` in front of it (as `env` takes it).
Outcome runProgram(const std::string& environment, const std::string& args) {
    const ScratchFolder folder("first-run");
    const std::string out = (folder.path() / "out").string(), err = (folder.path() / "err").string();
    const std::string command = "env " + environment + " '" + STAMPEDE_BINARY + "' " + args +
                                " --data-dir '" + (folder.path() / "data").string() + "' </dev/null >'" +
                                out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
}

size_t lineCount(const std::string& text) {
    size_t n = 0;
    for (const char c : text) n += c == '\n';
    return n;
}

TEST(FirstRun, HelpNamesTheFlagsAndTheKeys) {
    const Outcome run = runProgram("", "--help");
    EXPECT_EQ(run.code, 0);
    for (const char* word : {"--headless", "--drive", "--screenshot", "Escape", "F11", "F12"})
        EXPECT_NE(run.out.find(word), std::string::npos) << word;
}

// The version is the project's; the fingerprint is 16 hexadecimal digits.
TEST(FirstRun, VersionNamesTheVersionAndTheBuildsFingerprint) {
    const Outcome run = runProgram("", "--version");
    EXPECT_EQ(run.code, 0);
    const std::string head = std::string("stampede ") + STAMPEDE_VERSION + " (build ";
    ASSERT_EQ(run.out.rfind(head, 0), 0u) << run.out;
    const std::string fingerprint = run.out.substr(head.size(), run.out.find(')') - head.size());
    EXPECT_EQ(fingerprint.size(), 16u) << run.out;
    EXPECT_EQ(fingerprint.find_first_not_of("0123456789abcdef"), std::string::npos) << run.out;
}

// Each refusal is one line of the program's own, naming what to change.
TEST(FirstRun, WhatCannotBeDoneIsSaidInOneLineOfTheProgramsOwn) {
    struct Case {
        const char* what;
        std::string environment, args;
        int code;
        std::string says;
    };
    const Case cases[] = {
        {"no display set", "-u DISPLAY -u WAYLAND_DISPLAY", "", 2,
         "stampede: no display to open a window on"},
        {"a display that does not answer", "-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:97", "", 2,
         "stampede: no display to open a window on"},
        {"an assets folder that is not there", "", "--headless --drive --assets /no/such/folder", 1,
         "stampede: --assets: '/no/such/folder' is not a folder"},
        {"an assets folder without the scene", "", "--headless --drive --assets /", 1,
         "stampede: --assets: '/' has no Scenes/Game.scene.json"},
        {"headless with nothing to do", "", "--headless", 1,
         "stampede: --headless alone has nothing to do: add --drive, --autoplay, --replay FILE or "
         "--screenshot FILE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome run = runProgram(c.environment, c.args);
        EXPECT_EQ(run.code, c.code);
        EXPECT_EQ(run.err.rfind(c.says, 0), 0u) << run.err;
        EXPECT_EQ(lineCount(run.err), 1u) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

}  // namespace
