#pragma once

#include <functional>
#include <string>
#include <vector>

namespace bench {

// One row's figure: the game and its floor timed in alternation in the same process, the ratio
// being the median of the per-pair ratios (so a busy machine slows both sides of a pair alike).
// Wall time and CPU time alike: on one core a helper thread shows in the CPU time, not the wall.
struct Figure {
    double game = 0;   // median seconds of one game batch
    double floor = 0;  // median seconds of one floor batch
    double ratio = 0, q1 = 0, q3 = 0;
    double gameCpu = 0, floorCpu = 0;  // median CPU seconds of a batch, every thread's
    double cpuRatio = 0, cpuQ1 = 0, cpuQ3 = 0;
    int pairs = 0;
};

// Wall and CPU seconds of one batch.
struct Timing {
    double wall = 0, cpu = 0;
};

// Times `pairs` pairs, each a game batch and a floor batch, in the order game, floor, floor,
// game, ...; each batch is one call.
// `prepare`, when given, runs untimed before each batch of either side.
Figure alternate(int pairs, const std::function<void()>& game, const std::function<void()>& floor,
                 const std::function<void()>& prepare = {});

// One side of a row whose batch is made of steps, each with untimed work round its timed part
// (the game runs a frame of game time before each frame it draws, and keeps what it drew).
struct Steps {
    std::function<void()> before;  // untimed; may be empty
    std::function<void()> timed;
    std::function<void()> after;  // untimed; may be empty
};
// As alternate, a batch being `steps` steps and its time the sum of their timed parts.
Figure alternateSteps(int pairs, int steps, const Steps& game, const Steps& floor);

// Whether only the game's side is timed (FLOORBENCH_GAME_ONLY=1, for profiling it alone).
bool gameOnly();

// Runs `pairs` pairs in the order game, floor, floor, game, ...: the one order every row keeps.
void inAlternation(int pairs, const std::function<void()>& game, const std::function<void()>& floor);

// The figure from per-pair timings already taken (process rows).
Figure figureOf(const std::vector<Timing>& game, const std::vector<Timing>& floor);

// CPU seconds this process has used so far, in all its threads.
double processCpuSeconds();

double median(std::vector<double> values);

}  // namespace bench
