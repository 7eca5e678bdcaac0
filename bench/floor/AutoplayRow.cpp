// Whole matches played by the bot on the headless runtime, as fast as the machine goes: game
// seconds per wall second. There is no floor; the figure is the speed itself. Also the runner of
// the program's bot that the win-rate rows share.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <regex>

#include "bench/floor/Rows.h"

namespace bench {

namespace {

constexpr int kMatches = 3;

struct Played {
    double wall = 0, game = 0;
    int matches = 0;
};

Played playMatches(const Settings& settings, int run) {
    Played p;
    const auto start = std::chrono::steady_clock::now();
    const std::vector<BotMatch> matches = playBotMatches(settings, "autoplay-" + std::to_string(run),
                                                         kMatches, "--seed " + std::to_string(run + 1));
    p.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const BotMatch& m : matches) p.game += m.gameTime;
    p.matches = static_cast<int>(matches.size());
    return p;
}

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

Row autoplayRow(const Settings& settings) {
    std::vector<double> speeds;
    double wall = 0, game = 0;
    int matches = 0;
    const int runs = std::max(3, settings.pairs / 10);
    for (int run = 0; run < runs; ++run) {
        const Played p = playMatches(settings, run);
        if (p.matches != kMatches || p.wall <= 0) continue;
        speeds.push_back(p.game / p.wall);
        wall += p.wall;
        game += p.game;
        matches += p.matches;
    }
    Figure f;
    f.ratio = median(speeds);
    std::vector<double> sorted = speeds;
    std::sort(sorted.begin(), sorted.end());
    f.q1 = sorted.empty() ? 0 : sorted[sorted.size() / 4];
    f.q3 = sorted.empty() ? 0 : sorted[sorted.size() * 3 / 4];
    f.pairs = static_cast<int>(speeds.size());
    Row row;
    row.name = "whole match, headless autoplay";
    char text[96];
    std::snprintf(text, sizeof text, "%d matches, %.0f s of game in %.2f s", matches, game, wall);
    row.game = text;
    row.floor = "none: game seconds per wall second";
    row.figure = f;
    row.goal = "≥ 2000 ×";
    row.met = !speeds.empty() && f.ratio >= 2000;
    row.check = std::to_string(runs) + " runs of " + std::to_string(kMatches) + " matches, seeds 1.." +
                std::to_string(runs) + (speeds.size() == static_cast<size_t>(runs) ? "" : "; A RUN FAILED");
    return row;
}

}  // namespace bench
