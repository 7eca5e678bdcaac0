// The real program with its bot: `--headless --autoplay --matches N` plays whole offline matches
// from the home screen through the result screen's restart, one summary line per match, at the
// difficulty `--difficulty` names.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "tests/driver/ProgramRun.h"
#include "tests/engine/ScratchFolder.h"

namespace {

TEST(Autoplay, PlaysMatchesBackToBackThroughTheRestartToAResultEach) {
    ScratchFolder data("autoplay");
    const ProgramRun run =
        runProgram("--headless --autoplay --matches 2 --seed 3 --data-dir " + data.path().string());
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_EQ(run.lines.size(), 2u);
    const std::regex summary(
        R"(match ([12]): (win|loss) after ([0-9]+\.[0-9]) s of game time; bulls sent: player ([0-9]+), opponent ([0-9]+))");
    int results = 0;
    for (size_t i = 0; i < run.lines.size(); ++i) {
        SCOPED_TRACE(run.lines[i]);
        std::smatch m;
        ASSERT_TRUE(std::regex_match(run.lines[i], m, summary));
        EXPECT_EQ(std::stoi(m[1]), static_cast<int>(i) + 1);
        // A side needs dozens of arrivals to empty the other's life.
        EXPECT_GT(std::stod(m[3]), 60.0);
        EXPECT_GT(std::stoi(m[4]), 10);
        EXPECT_GT(std::stoi(m[5]), 10);
        ++results;
    }
    // Each match was counted in the records, as a player's would be.
    const auto counters =
        nlohmann::json::parse(readFile(data.path() / "prefs.json")).value("ints", nlohmann::json());
    EXPECT_EQ(counters.value("win", 0) + counters.value("lose", 0), results);
}

// A few seeded matches at each difficulty (HARD's are short and never close): the share the bot
// wins falls from EASY to NORMAL to HARD. The difficulties' own aims are measured by the win-rate
// bench row over many more.
TEST(Autoplay, WinsTheMostOnEasyAndTheFewestOnHard) {
    struct Case {
        const char* difficulty;
        int matches;
    };
    const std::vector<Case> cases = {{"easy", 16}, {"normal", 16}, {"hard", 8}};
    std::vector<double> shares;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.difficulty);
        ScratchFolder data(std::string("autoplay-") + c.difficulty);
        const ProgramRun run =
            runProgram("--headless --autoplay --matches " + std::to_string(c.matches) +
                       " --seed 3 --difficulty " + c.difficulty + " --data-dir " + data.path().string());
        ASSERT_EQ(run.exitCode, 0);
        ASSERT_EQ(run.lines.size(), static_cast<size_t>(c.matches));
        const auto wins = std::count_if(run.lines.begin(), run.lines.end(), [](const std::string& line) {
            return line.find(": win after ") != std::string::npos;
        });
        shares.push_back(static_cast<double>(wins) / c.matches);
    }
    EXPECT_GT(shares[0], shares[1]) << "EASY " << shares[0] << ", NORMAL " << shares[1];
    EXPECT_GT(shares[1], shares[2]) << "NORMAL " << shares[1] << ", HARD " << shares[2];
}

}  // namespace
