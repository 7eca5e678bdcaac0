// The bot's results against each difficulty: 200 headless matches each, played back to back by
// the program from one seed. A plain measurement with no floor; the goal column holds the aims
// the difficulties are tuned to, and the NORMAL match length, which the rules bound from below.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "bench/floor/Rows.h"

namespace bench {

namespace {

constexpr int kMatches = 200;
constexpr int kSeed = 1;

struct Level {
    const char* name;    // as the program takes it
    const char* shown;   // as the settings popup shows it
    double least, most;  // the aim for the share of matches won
    const char* goal;
};

constexpr Level kLevels[] = {
    {"easy", "EASY", 0.75, 1.0, "≥ 75 %"},
    {"normal", "NORMAL", 0.40, 0.60, "40 – 60 %"},
    {"hard", "HARD", 0.0, 0.25, "≤ 25 %"},
};
constexpr size_t kNormal = 1;

// A NORMAL match in minutes, from the first step of play to the result screen.
constexpr double kShortestAim = 2, kLongestAim = 4;

struct Tally {
    int matches = 0, wins = 0;
    double minutes = 0, selfBulls = 0, enemyBulls = 0;  // means
    std::vector<double> lengths;                        // minutes, sorted
};

Tally tally(const std::vector<BotMatch>& matches) {
    Tally t;
    t.matches = static_cast<int>(matches.size());
    for (const BotMatch& m : matches) {
        t.wins += m.result == "win";
        t.lengths.push_back(m.gameTime / 60);
        t.minutes += m.gameTime / 60;
        t.selfBulls += m.selfBulls;
        t.enemyBulls += m.enemyBulls;
    }
    if (t.matches == 0) return t;
    t.minutes /= t.matches;
    t.selfBulls /= t.matches;
    t.enemyBulls /= t.matches;
    std::sort(t.lengths.begin(), t.lengths.end());
    return t;
}

double share(const Tally& t) { return t.matches ? static_cast<double>(t.wins) / t.matches : 0; }

// The Wilson score interval of the share won, at 95 %: where the share of many more such matches
// would lie.
std::string interval(const Tally& t) {
    if (t.matches == 0) return "-";
    const double n = t.matches, p = share(t), z = 1.96;
    const double centre = (p + z * z / (2 * n)) / (1 + z * z / n);
    const double half = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / (1 + z * z / n);
    char text[64];
    std::snprintf(text, sizeof text, "%.1f – %.1f %% (95 %%)", 100 * (centre - half), 100 * (centre + half));
    return text;
}

std::string check(const Level& level, const Tally& t) {
    std::string text = "--matches " + std::to_string(kMatches) + " --seed " + std::to_string(kSeed) +
                       " --difficulty " + level.name + "; " + std::to_string(t.matches) + " results";
    return t.matches == kMatches ? text : text + "; THE RUN FAILED";
}

Row winRateRow(const Level& level, const Tally& t) {
    Row row;
    row.name = std::string("bot's win rate, ") + level.shown;
    char text[160];
    std::snprintf(text, sizeof text, "%d of %d won; %.1f min a match; bulls sent %.1f (bot), %.1f (opponent)",
                  t.wins, t.matches, t.minutes, t.selfBulls, t.enemyBulls);
    row.game = text;
    row.floor = "none: a plain measurement";
    std::snprintf(text, sizeof text, "%.1f %% won", 100 * share(t));
    row.measured = std::string(text) + " | " + interval(t);
    row.figure.pairs = t.matches;
    row.goal = level.goal;
    row.met = t.matches == kMatches && share(t) >= level.least && share(t) <= level.most;
    row.check = check(level, t);
    return row;
}

// The quartiles of the lengths, as the timed rows show theirs.
Row lengthRow(const Level& level, const Tally& t) {
    Row row;
    row.name = std::string("bot's match length, ") + level.shown;
    char text[160];
    const double shortest = t.lengths.empty() ? 0 : t.lengths.front();
    const double longest = t.lengths.empty() ? 0 : t.lengths.back();
    std::snprintf(text, sizeof text, "%.1f min mean; %.1f shortest, %.1f longest", t.minutes, shortest,
                  longest);
    row.game = text;
    row.floor = "none: a plain measurement";
    const double q1 = t.lengths.empty() ? 0 : t.lengths[t.lengths.size() / 4];
    const double q3 = t.lengths.empty() ? 0 : t.lengths[t.lengths.size() * 3 / 4];
    std::snprintf(text, sizeof text, "%.1f min | %.1f – %.1f min", t.minutes, q1, q3);
    row.measured = text;
    row.figure.pairs = t.matches;
    std::snprintf(text, sizeof text, "%.0f – %.0f min", kShortestAim, kLongestAim);
    row.goal = text;
    row.met = t.matches == kMatches && t.minutes >= kShortestAim && t.minutes <= kLongestAim;
    row.check = "the same matches; game time from the first step of play to the result screen";
    return row;
}

}  // namespace

std::vector<Row> winRateRows(const Settings& settings) {
    std::vector<Row> rows;
    std::vector<Tally> tallies;
    for (const Level& level : kLevels) {
        const std::string options = "--seed " + std::to_string(kSeed) + " --difficulty " + level.name;
        tallies.push_back(
            tally(playBotMatches(settings, std::string("winrate-") + level.name, kMatches, options)));
        rows.push_back(winRateRow(level, tallies.back()));
    }
    rows.push_back(lengthRow(kLevels[kNormal], tallies[kNormal]));
    return rows;
}

}  // namespace bench
