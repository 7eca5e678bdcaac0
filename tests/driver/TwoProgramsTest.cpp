#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/driver/ProgramRun.h"
#include "tests/engine/ScratchFolder.h"

namespace {

// A host program on the loopback address, started in the background: the port and code it
// printed, and the rest of its output once it has ended.
class HostProgram {
public:
    HostProgram(const std::string& args, const std::string& dataDir) {
        start("--headless --host 0 --data-dir " + dataDir + " " + args);
        const std::regex hosting("hosting on port ([0-9]+) with code ([0-9]{6}).*");
        for (std::string line = readLine(); !line.empty(); line = readLine()) {
            std::smatch m;
            if (!std::regex_match(line, m, hosting)) continue;
            port = m[1];
            code = m[2];
            break;
        }
    }
    HostProgram() = default;
    // Any program in the background, its output read as it comes.
    void start(const std::string& args) {
        const std::string command =
            "sh -c 'echo $$; exec " + std::string(STAMPEDE_BINARY) + " " + args + "' 2>&1";
        out_ = ::popen(command.c_str(), "r");
        pid_ = std::stoi(readLine());
    }
    void kill() { ::kill(pid_, SIGKILL); }

    ~HostProgram() {
        if (out_) ::pclose(out_);
    }

    // Its lines to the end, and its exit status.
    ProgramRun finish() {
        ProgramRun run;
        for (std::string line = readLine(); !line.empty(); line = readLine()) run.lines.push_back(line);
        const int status = ::pclose(std::exchange(out_, nullptr));
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }
    void stop() { ::kill(pid_, SIGTERM); }

    std::string port, code;

    std::string readLine() {
        char buffer[512];
        if (!out_ || !std::fgets(buffer, sizeof buffer, out_)) return "";
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        return line.empty() ? " " : line;
    }

private:
    FILE* out_ = nullptr;
    int pid_ = 0;
};

// The lines a run printed for its matches.
std::vector<std::string> matchLines(const ProgramRun& run) {
    std::vector<std::string> out;
    for (const std::string& line : run.lines)
        if (line.rfind("match ", 0) == 0) out.push_back(line);
    return out;
}

// One's win is the other's loss, after the same game time.
std::string mirrored(std::string line) {
    const size_t at = line.find(": ") + 2;
    if (line.compare(at, 3, "win") == 0)
        line.replace(at, 3, "loss");
    else if (line.compare(at, 4, "loss") == 0)
        line.replace(at, 4, "win");
    return line.substr(0, line.find(" against "));
}

std::string withoutPeer(const std::string& line) { return line.substr(0, line.find(" against ")); }

bool printed(const ProgramRun& run, const std::string& text) {
    for (const std::string& line : run.lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

class TwoPrograms : public ::testing::Test {
protected:
    ScratchFolder hostData_{"two-programs-host"};
    ScratchFolder joinData_{"two-programs-join"};
};

// The last line a replay of `file` printed: its result and final digest.
std::string replayed(const std::filesystem::path& file) {
    const ProgramRun run = runProgram("--headless --replay " + file.string(), "2>&1");
    EXPECT_EQ(run.exitCode, 0) << file << ": " << (run.lines.empty() ? "" : run.lines.back());
    for (const std::string& line : run.lines)
        if (line.rfind("replay: ", 0) == 0) return line.substr(line.find("final digest"));
    return "";
}

// Both sides' recordings of a match must hold the same commands: the taps of both, on the same frames.
void expectSameCommands(const std::filesystem::path& a, const std::filesystem::path& b) {
    const auto commandsIn = [](const std::filesystem::path& file) {
        std::ifstream in(file);
        const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        return doc.is_object() ? doc.value("commands", nlohmann::json::array()).dump() : "no replay";
    };
    const std::string commands = commandsIn(a);
    EXPECT_NE(commands, "no replay") << a;
    EXPECT_EQ(commands, commandsIn(b)) << a << " and " << b;
}

TEST_F(TwoPrograms, WholeMatchesEndWithOneSidesWinAsTheOthersLoss) {
    const std::string hostRecord = (hostData_.path() / "m%n.json").string();
    const std::string joinRecord = (joinData_.path() / "m%n.json").string();
    HostProgram host("--autoplay --matches 2 --record " + hostRecord, hostData_.path().string());
    ASSERT_FALSE(host.port.empty());
    const ProgramRun joiner =
        runProgram("--headless --autoplay --matches 2 --join 127.0.0.1:" + host.port + " --code " +
                       host.code + " --data-dir " + joinData_.path().string() + " --record " + joinRecord,
                   "2>&1");
    const ProgramRun hosted = host.finish();
    EXPECT_EQ(joiner.exitCode, 0);
    EXPECT_EQ(hosted.exitCode, 0);
    const auto joined = matchLines(joiner), hostLines = matchLines(hosted);
    ASSERT_EQ(joined.size(), 2u);
    ASSERT_EQ(hostLines.size(), 2u);
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(mirrored(joined[i]), withoutPeer(hostLines[i]));
    // Each side's recording replays exactly, to the digest both sides ended on.
    for (const char* file : {"m1.json", "m2.json"}) {
        const std::string fromHost = replayed(hostData_.path() / file);
        EXPECT_FALSE(fromHost.empty()) << file;
        EXPECT_EQ(fromHost, replayed(joinData_.path() / file)) << file;
        expectSameCommands(hostData_.path() / file, joinData_.path() / file);
    }
}

TEST_F(TwoPrograms, AWrongCodeIsRefusedWithItsWords) {
    HostProgram host("--code 111111", hostData_.path().string());
    ASSERT_EQ(host.code, "111111");
    const ProgramRun joiner = runProgram(
        "--headless --join 127.0.0.1:" + host.port + " --code 222222 --data-dir " + joinData_.path().string(),
        "2>&1");
    host.stop();
    EXPECT_EQ(joiner.exitCode, 5);
    EXPECT_TRUE(printed(joiner, "network: wrong code"));
    EXPECT_TRUE(matchLines(joiner).empty());
    EXPECT_TRUE(matchLines(host.finish()).empty());
}

// The commands a recording holds, as its file lists them.
nlohmann::json commandsIn(const std::filesystem::path& file) {
    std::ifstream in(file);
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    return doc.is_object() && doc.contains("commands") ? doc["commands"] : nlohmann::json();
}

// A side killed a moment into the match (SIGKILL: no goodbye) and started again at once with the
// same flags: the one who stayed gives it the match so far, it catches up headless, and both play
// on to one result, with the same final digest and the same commands recorded.
TEST_F(TwoPrograms, ASideKilledAndRestartedCatchesUpAndBothEndWithOneResult) {
    struct Case {
        const char* killed;
        bool host;
    };
    const Case cases[] = {{"the joiner", false}, {"the host", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.killed);
        ScratchFolder hostData("restart-host"), joinData("restart-join");
        const std::string hostFlags =
            "--autoplay --code 123456 --record " + (hostData.path() / "m%n.json").string();
        HostProgram host(hostFlags, hostData.path().string());
        ASSERT_FALSE(host.port.empty());
        const std::string joinArgs = "--headless --autoplay --join 127.0.0.1:" + host.port +
                                     " --code 123456" + " --data-dir " + joinData.path().string() +
                                     " --record " + (joinData.path() / "m%n.json").string();
        HostProgram joiner;
        joiner.start(joinArgs);
        for (std::string line = host.readLine(); !line.empty(); line = host.readLine())
            if (line.rfind("playing against ", 0) == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        HostProgram& killed = c.host ? host : joiner;
        killed.kill();
        killed.finish();
        // The same port, so that the joiner finds the restarted host where it left it.
        if (c.host)
            host.start("--headless --host " + host.port + " --data-dir " + hostData.path().string() + " " +
                       hostFlags);
        else
            joiner.start(joinArgs);
        const ProgramRun hosted = host.finish(), joined = joiner.finish();
        EXPECT_EQ(hosted.exitCode, 0);
        EXPECT_EQ(joined.exitCode, 0);
        const auto hostLines = matchLines(hosted), joinLines = matchLines(joined);
        ASSERT_EQ(hostLines.size(), 1u);
        ASSERT_EQ(joinLines.size(), 1u);
        EXPECT_EQ(mirrored(joinLines[0]), withoutPeer(hostLines[0]));
        EXPECT_EQ(hostLines[0].find("; "), std::string::npos)
            << "a result of the match itself: " << hostLines[0];
        const std::filesystem::path hostFile = hostData.path() / "m1.json",
                                    joinFile = joinData.path() / "m1.json";
        const std::string final = replayed(hostFile);
        EXPECT_FALSE(final.empty());
        EXPECT_EQ(final, replayed(joinFile));
        EXPECT_FALSE(commandsIn(hostFile).empty());
        EXPECT_EQ(commandsIn(hostFile), commandsIn(joinFile));
    }
}

// The peer killed for good: after 15 s without it the one who stayed wins, and says why.
TEST_F(TwoPrograms, APeerKilledForGoodLeavesTheOtherAForfeitWin) {
    HostProgram host("--autoplay", hostData_.path().string());
    ASSERT_FALSE(host.port.empty());
    HostProgram joiner;
    joiner.start("--headless --autoplay --join 127.0.0.1:" + host.port + " --code " + host.code +
                 " --data-dir " + joinData_.path().string());
    for (std::string line = host.readLine(); !line.empty(); line = host.readLine())
        if (line.rfind("playing against ", 0) == 0) break;
    // Some game time in, well before the bots could end the match.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    joiner.kill();
    const ProgramRun hosted = host.finish();
    EXPECT_EQ(hosted.exitCode, 0);
    const auto lines = matchLines(hosted);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("match 1: win after ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("; connection lost"), std::string::npos) << lines[0];
}

}  // namespace
