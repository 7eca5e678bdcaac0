/*
 * Times two pieces of work in alternating order and reduces the per-pair timings to medians and
 * quartiles. alternate() wraps its batches as one-step sides for alternateSteps(), which takes the
 * order from inAlternation(), sums the timed parts of each batch and hands two lists to
 * figureOf(). Those lists are matched by index, so entry i of both must come from pair i.
 */
#include "bench/floor/Alternate.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace bench {

namespace {

// The CPU readings enclose the wall readings: the braces evaluate left to right, so the second CPU
// reading comes last and the clock calls add nothing to the wall time.
Timing timed(const std::function<void()>& batch) {
    const double cpu = processCpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    batch();
    const auto end = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(end - start).count(), processCpuSeconds() - cpu};
}

// The value at fraction `at` of the sorted values, interpolated.
double quantile(std::vector<double> values, double at) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // For 10, 20, 30, 40 at 0.25 the place is 0.75, giving 10 × 0.25 + 20 × 0.75 = 17.5. At 1 the
    // place is the last index, hence the clamp on `above`.
    const double place = at * static_cast<double>(values.size() - 1);
    const auto below = static_cast<size_t>(place);
    const size_t above = std::min(below + 1, values.size() - 1);
    const double part = place - static_cast<double>(below);
    return values[below] * (1 - part) + values[above] * part;
}

// The median per-pair ratio and its quartiles.
struct Spread {
    double ratio, q1, q3;
    int pairs;
};

// Pairs whose floor time is zero are left out, so `pairs` can be smaller than the lists; with none
// left the ratios are 0.
Spread spreadOf(const std::vector<double>& game, const std::vector<double>& floor) {
    std::vector<double> ratios;
    for (size_t i = 0; i < game.size() && i < floor.size(); ++i)
        if (floor[i] > 0) ratios.push_back(game[i] / floor[i]);
    return {quantile(ratios, 0.5), quantile(ratios, 0.25), quantile(ratios, 0.75),
            static_cast<int>(ratios.size())};
}

std::vector<double> walls(const std::vector<Timing>& timings) {
    std::vector<double> out;
    for (const Timing& t : timings) out.push_back(t.wall);
    return out;
}

std::vector<double> cpus(const std::vector<Timing>& timings) {
    std::vector<double> out;
    for (const Timing& t : timings) out.push_back(t.cpu);
    return out;
}

}  // namespace

double processCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double median(std::vector<double> values) { return quantile(std::move(values), 0.5); }

Figure figureOf(const std::vector<Timing>& game, const std::vector<Timing>& floor) {
    const Spread wall = spreadOf(walls(game), walls(floor));
    const Spread cpu = spreadOf(cpus(game), cpus(floor));
    Figure f;
    f.game = median(walls(game));
    f.floor = median(walls(floor));
    f.ratio = wall.ratio;
    f.q1 = wall.q1;
    f.q3 = wall.q3;
    f.gameCpu = median(cpus(game));
    f.floorCpu = median(cpus(floor));
    f.cpuRatio = cpu.ratio;
    f.cpuQ1 = cpu.q1;
    f.cpuQ3 = cpu.q3;
    // Counted from the wall times; the CPU ratios may rest on fewer pairs, where a floor's CPU
    // time read as zero.
    f.pairs = wall.pairs;
    return f;
}

bool gameOnly() {
    // Read once, at the first call; being set is enough, whatever the value.
    static const bool only = std::getenv("FLOORBENCH_GAME_ONLY") != nullptr;
    return only;
}

void inAlternation(int pairs, const std::function<void()>& game, const std::function<void()>& floor) {
    for (int i = 0; i < pairs; ++i) {
        if (i % 2 == 0) {
            game();
            floor();
        } else {
            floor();
            game();
        }
    }
}

Figure alternate(int pairs, const std::function<void()>& game, const std::function<void()>& floor,
                 const std::function<void()>& prepare) {
    return alternateSteps(pairs, 1, Steps{prepare, game, {}}, Steps{prepare, floor, {}});
}

Figure alternateSteps(int pairs, int steps, const Steps& game, const Steps& floor) {
    std::vector<Timing> g, f;
    auto time = [&](const Steps& side, std::vector<Timing>& into) {
        // The side is told by its address. The floor's untimed work is skipped too, and the 1 s
        // entry keeps the lists paired, so the ratio becomes the game's own seconds.
        if (gameOnly() && &side == &floor) {
            into.push_back({1, 1});
            return;
        }
        Timing total;
        for (int i = 0; i < steps; ++i) {
            if (side.before) side.before();
            const Timing step = timed(side.timed);
            total.wall += step.wall;
            total.cpu += step.cpu;
            if (side.after) side.after();
        }
        into.push_back(total);
    };
    inAlternation(
        pairs, [&] { time(game, g); }, [&] { time(floor, f); });
    return figureOf(g, f);
}

}  // namespace bench
