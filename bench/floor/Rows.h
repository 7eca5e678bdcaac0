#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "bench/floor/Alternate.h"

struct SDL_Surface;

namespace bench {

// One line of the results table.
struct Row {
    std::string name;
    std::string game;   // the game's figure, as shown
    std::string floor;  // the floor's figure, as shown
    Figure figure;
    std::string goal;
    bool met = false;
    std::string check;  // how the floor was checked to do the same work
    // A plain measurement shows this in the ratio and quartiles columns instead of the figure.
    std::string measured = {};
    // Units of work in a batch (frames, steps): the CPU columns show the time of one.
    double unitsPerBatch = 1;
    // The scaling rows: the game's own CPU seconds a bull in a frame.
    double ownPerBull = 0;
};

struct Settings {
    int pairs = 60;
    int core = -1;                   // the one core every row runs on; -1: the first this process may use
    std::filesystem::path stampede;  // the program, for the process rows
    std::filesystem::path self;      // this program, whose floor modes the process rows start
    std::filesystem::path scratch;   // a folder for data, caches and pictures
};

std::vector<Row> physicsRows(const Settings& settings);
std::vector<Row> matchFrameRows(const Settings& settings);
std::vector<Row> scaleRows(const Settings& settings);
Row sceneLoadRow(const Settings& settings);
std::vector<Row> drawRows(const Settings& settings);
std::vector<Row> processRows(const Settings& settings);
Row autoplayRow(const Settings& settings);
Row soakRow(const Settings& settings);
std::vector<Row> winRateRows(const Settings& settings);

// One match as the program's bot reports it (stampede --headless --autoplay --matches N).
struct BotMatch {
    std::string result;  // "win" or "loss"
    double gameTime = 0;
    int selfBulls = 0, enemyBulls = 0;
};
// The bot's matches of one run of the program with `options` added (a seed, a difficulty), in a
// data folder of its own; fewer than `matches` when the run fails.
std::vector<BotMatch> playBotMatches(const Settings& settings, const std::string& folder, int matches,
                                     const std::string& options);

// A picture file as 32-bit RGB pixels (the caller frees it), or nullptr when it cannot be read.
SDL_Surface* loadRgb(const std::filesystem::path& file);

// Two pictures compared pixel for pixel.
struct PictureDiff {
    bool sameSize = true;
    long pixels = 0;     // that differ
    int largestGap = 0;  // in any channel
    int left = 0, top = 0, right = 0, bottom = 0;
};
PictureDiff comparePictures(const struct SDL_Surface* a, const struct SDL_Surface* b);
int screenDiff(int argc, char** argv);

// The floor programs the process rows start (this program with a mode as its first argument).
int floorFirstFrame(int argc, char** argv);
int floorStart(int argc, char** argv);

std::string microseconds(double seconds);
std::string milliseconds(double seconds);
// Microseconds below a millisecond, else milliseconds.
std::string duration(double seconds);

}  // namespace bench
