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

Figure alternate(int pairs, const std::function<void()>& game, const std::function<void()>& floor,
                 const std::function<void()>& prepare) {
    std::vector<double> g, f;
    // For profiling the game's side alone: FLOORBENCH_GAME_ONLY=1 perf record ./floorbench ...
    static const bool gameOnly = std::getenv("FLOORBENCH_GAME_ONLY") != nullptr;
    auto time = [&](const std::function<void()>& batch, std::vector<double>& into) {
        if (gameOnly && &batch == &floor) {
            into.push_back(1);
            return;
        }
        if (prepare) prepare();
        into.push_back(seconds(batch));
    };
    for (int i = 0; i < pairs; ++i) {
        if (i % 2 == 0) {
            time(game, g);
            time(floor, f);
        } else {
            time(floor, f);
            time(game, g);
        }
    }
    return figureOf(g, f);
}

}  // namespace bench
