// Whole matches the bot played on the headless runtime against the bare Box2D replay of their own
// world journals, each match played again from its home screen to its result screen with the
// bot's taps at the same frames. Also the runner of the program's bot that the win-rate rows share.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <regex>

#include "bench/floor/Journal.h"
#include "bench/floor/Rows.h"

namespace bench {

namespace {

constexpr std::uint64_t kSeeds = 3;
constexpr long long kLongestMatch = 60LL * 60 * 60;  // frames

}  // namespace

std::vector<BotMatch> playBotMatches(const Settings& settings, const std::string& folder, int matches,
                                     const std::string& options) {
    const std::filesystem::path data = settings.scratch / folder;
    const std::string command = settings.stampede.string() + " --headless --autoplay --matches " +
                                std::to_string(matches) + " " + options + " --data-dir " + data.string() +
                                " 2>/dev/null";
    std::vector<BotMatch> out;
    FILE* lines = ::popen(command.c_str(), "r");
    if (!lines) return out;
    static const std::regex line(
        R"(: (win|loss|both) after ([0-9.]+) s of game time; bulls sent: player ([0-9]+), opponent ([0-9]+))");
    char text[512];
    while (std::fgets(text, sizeof text, lines)) {
        std::cmatch m;
        if (!std::regex_search(text, m, line)) continue;
        out.push_back({m[1].str(), std::stod(m[2].str()), std::stoi(m[3].str()), std::stoi(m[4].str())});
    }
    if (::pclose(lines) != 0) out.clear();
    return out;
}

namespace {

// The matches of the row, journaled: every seed at both difficulties, those that ended.
std::vector<std::unique_ptr<JournaledMatch>> endedMatches() {
    std::vector<std::unique_ptr<JournaledMatch>> matches;
    for (const char* difficulty : {"NORMAL", "HARD"})
        for (std::uint64_t seed = 1; seed <= kSeeds; ++seed)
            if (auto match = playJournaledMatch(seed, difficulty, kLongestMatch); match && match->ended)
                matches.push_back(std::move(match));
    return matches;
}

}  // namespace

Row autoplayRow(const Settings& settings) {
    const std::vector<std::unique_ptr<JournaledMatch>> matches = endedMatches();
    // Each match against its replay once for every 30 pairs asked for.
    const int rounds = std::max(1, settings.pairs / 30);
    const int pairs = static_cast<int>(matches.size()) * rounds;
    std::unique_ptr<MatchAgain> game;
    std::unique_ptr<Replay> floor;
    size_t gamePair = 0, floorPair = 0;
    bool same = true;
    double frames = 0, gameTime = 0;
    // Whichever side of a pair runs second holds its world against the other's.
    const auto checkPair = [&] {
        if (gamePair == floorPair) same = same && sameWorlds(game->world(), floor->world());
    };
    const Steps gameSide{[&] { game = std::make_unique<MatchAgain>(*matches[gamePair % matches.size()]); },
                         [&] { game->runTo(matches[gamePair % matches.size()]->frames()); },
                         [&] {
                             const JournaledMatch& m = *matches[gamePair % matches.size()];
                             frames += static_cast<double>(m.frames());
                             gameTime += m.gameTime;
                             ++gamePair;
                             checkPair();
                         }};
    const Steps floorSide{
        [&] { floor = std::make_unique<Replay>(matches[floorPair % matches.size()]->recorder.journal); },
        [&] { floor->run(0, matches[floorPair % matches.size()]->recorder.journal.ops.size()); },
        [&] {
            ++floorPair;
            checkPair();
        }};
    const Figure f = matches.empty() ? Figure{} : alternateSteps(pairs, 1, gameSide, floorSide);
    Row row;
    row.name = "whole match, headless autoplay";
    char text[160];
    const double gameSeconds = frames * eng::Runtime::kFrame / std::max(pairs, 1);
    std::snprintf(text, sizeof text, "%.1f ms a match (%.0f s of game: %.0f × real time)", f.game * 1e3,
                  gameSeconds, f.game > 0 ? gameSeconds / f.game : 0);
    row.game = text;
    row.floor = milliseconds(f.floor) + " a match";
    row.figure = f;
    row.goal = "≤ 1.5 ×";
    row.met = same && pairs > 0 && f.ratio <= 1.5 && f.cpuRatio <= 1.5;
    row.check = (same ? "worlds bit-identical at the end of every match; " : "WORLDS DIFFER; ") +
                std::to_string(matches.size()) + " matches (NORMAL and HARD, seeds 1.." +
                std::to_string(kSeeds) + "), each " + std::to_string(rounds) + " times; " +
                std::to_string(static_cast<int>(gameTime / rounds)) + " s of play to the result screens";
    return row;
}

}  // namespace bench
