#include "bench/floor/Alternate.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace bench {

namespace {

double seconds(const std::function<void()>& batch) {
    const auto start = std::chrono::steady_clock::now();
    batch();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The value at fraction `at` of the sorted values, interpolated.
double quantile(std::vector<double> values, double at) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const double place = at * static_cast<double>(values.size() - 1);
    const auto below = static_cast<size_t>(place);
    const size_t above = std::min(below + 1, values.size() - 1);
    const double part = place - static_cast<double>(below);
    return values[below] * (1 - part) + values[above] * part;
}

}  // namespace

double median(std::vector<double> values) { return quantile(std::move(values), 0.5); }

Figure figureOf(const std::vector<double>& game, const std::vector<double>& floor) {
    std::vector<double> ratios;
    for (size_t i = 0; i < game.size() && i < floor.size(); ++i)
        if (floor[i] > 0) ratios.push_back(game[i] / floor[i]);
    Figure f;
    f.game = median(game);
    f.floor = median(floor);
    f.ratio = quantile(ratios, 0.5);
    f.q1 = quantile(ratios, 0.25);
    f.q3 = quantile(ratios, 0.75);
    f.pairs = static_cast<int>(ratios.size());
    return f;
}

bool gameOnly() {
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
    std::vector<double> g, f;
    auto time = [&](const Steps& side, std::vector<double>& into) {
        if (gameOnly() && &side == &floor) {
            into.push_back(1);
            return;
        }
        double total = 0;
        for (int i = 0; i < steps; ++i) {
            if (side.before) side.before();
            total += seconds(side.timed);
            if (side.after) side.after();
        }
        into.push_back(total);
    };
    inAlternation(
        pairs, [&] { time(game, g); }, [&] { time(floor, f); });
    return figureOf(g, f);
}

}  // namespace bench
