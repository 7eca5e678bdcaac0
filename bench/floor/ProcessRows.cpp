// Whole processes, started in alternation with their floors: start to the first frame written,
// and a headless start that quits at once.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "bench/floor/GameScene.h"
#include "bench/floor/Rows.h"
#include "engine/backend/sdl/FontLocator.h"

// Passed to posix_spawn in runProcess, so a started program inherits this process's environment.
extern char** environ;

namespace bench {

namespace {

struct Run {
    double seconds = 0;
    double cpu = 0;  // the program's own, all its threads
    // The raw wait status, not an exit code. It stays -1 when the program could not be started,
    // which does not decode as a normal exit, so succeeded() turns such a run down.
    int status = -1;
};

// Joins the two parts of a timeval: 1 s and 250,000 µs give 1.25.
double secondsOf(const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// Runs a program to its end with `input` as its standard input; its output goes nowhere.
Run runProcess(const std::vector<std::string>& args, const std::filesystem::path& input) {
    // The pointers lead into the strings of `args`, which must stay unchanged until the spawn. The
    // list has to end in a null pointer, as exec expects.
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // With no input the program reads end of file at once instead of sharing this process's
    // terminal or pipe.
    posix_spawn_file_actions_addopen(&files, 0, input.empty() ? "/dev/null" : input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    Run run;
    // The clock runs from before the spawn until wait4 returns, so loading, work and teardown all
    // count. A failed spawn still gets a short time here; only `status` tells it apart.
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    // posix_spawn does not search PATH, so the first argument has to be a path to the program.
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) == 0) {
        // wait4 reaps the child and hands back the usage of that child alone, where getrusage
        // would add up all the children waited for so far.
        rusage used{};
        wait4(pid, &run.status, 0, &used);
        run.cpu = secondsOf(used.ru_utime) + secondsOf(used.ru_stime);
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&files);
    return run;
}

// Peak memory of one run, as GNU time reports it: rusage from a parent of our own would count the
// memory of this process too, which the child shares until it starts the program.
long peakKb(const std::vector<std::string>& args, const std::filesystem::path& input,
            const std::filesystem::path& scratch) {
    const std::filesystem::path report = scratch / "peak.txt";
    // The program becomes an argument of GNU time, which writes the peak in kilobytes to the
    // report. Both sides share this one report path, so it has to be read before the next call.
    std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", report.string()};
    timed.insert(timed.end(), args.begin(), args.end());
    runProcess(timed, input);
    // Stays 0 when the report is missing or does not start with a number; startQuitRow takes 0 as
    // a failed measurement.
    long kb = 0;
    std::ifstream(report) >> kb;
    return kb;
}

bool succeeded(const Run& run) { return WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0; }

// The timings of both sides boiled down to one figure, with a single flag for the runs of the game
// and the floor together.
struct Timed {
    Figure figure;
    bool allSucceeded = true;
};

// Runs both sides through the same lambda, so they are timed and checked alike. A failed run still
// adds its timing; it only clears the flag, which no later success sets again, and the row
// builders then refuse the goal.
Timed alternateProcesses(int pairs, const std::function<Run()>& game, const std::function<Run()>& floor) {
    std::vector<Timing> g, f;
    Timed t;
    auto one = [&](const std::function<Run()>& side, std::vector<Timing>& times) {
        const Run run = side();
        t.allSucceeded = t.allSucceeded && succeeded(run);
        times.push_back({run.seconds, run.cpu});
    };
    inAlternation(
        pairs, [&] { one(game, g); }, [&] { one(floor, f); });
    t.figure = figureOf(g, f);
    return t;
}

// The game's picture as raw pixels, for the floor to put on screen without decoding anything.
bool writeRaw(const std::filesystem::path& png, const std::filesystem::path& raw) {
    SDL_Surface* rgb = loadRgb(png);
    if (!rgb) return false;
    std::ofstream out(raw, std::ios::binary);
    // Goes row by row because a surface's pitch may be wider than its pixels. The floor reads the
    // file with a pitch of exactly 1920 * 4 = 7,680 bytes, so padding would shift its picture.
    for (int y = 0; y < rgb->h; ++y)
        out.write(static_cast<const char*>(rgb->pixels) + y * rgb->pitch,
                  static_cast<std::streamsize>(rgb->w) * 4);
    SDL_FreeSurface(rgb);
    // False if the file could not be opened or a write has failed by then.
    return static_cast<bool>(out);
}

bool samePictures(const std::filesystem::path& a, const std::filesystem::path& b) {
    SDL_Surface* x = loadRgb(a);
    SDL_Surface* y = loadRgb(b);
    // Null surfaces stop the test before comparePictures reads them. Zero differing pixels is not
    // enough alone, since pictures of unequal size also report zero.
    const bool same = x && y && comparePictures(x, y).pixels == 0 && comparePictures(x, y).sameSize;
    SDL_FreeSurface(x);
    SDL_FreeSurface(y);
    return same;
}

// Takes kilobytes of 1024 bytes, as peakKb returns them: 16384 becomes "16.0 MiB".
std::string mib(long kb) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MiB", static_cast<double>(kb) / 1024);
    return text;
}

// Times the game's first screenshot against floorFirstFrame drawing the same picture. The ratio
// counts towards the goal only if both ended with the same pixels and no run failed.
Row firstFrameRow(const Settings& settings) {
    const std::filesystem::path data = settings.scratch / "first-frame";
    const std::filesystem::path gameShot = settings.scratch / "game-first.png";
    const std::filesystem::path floorShot = settings.scratch / "floor-first.png";
    const std::filesystem::path raw = settings.scratch / "game-first.raw";
    const std::vector<std::string> game = {
        settings.stampede.string(), "--seed",  "1", "--data-dir", data.string(), "--screenshot",
        gameShot.string(),          "--after", "0"};
    const std::vector<std::string> floor = {settings.self.string(), "floor-first-frame", floorShot.string(),
                                            raw.string()};
    runProcess(game, {});  // the first start ever fills the caches a second start finds
    // Needs the screenshot from the run above and must come before the timed runs, because each
    // floor run reads this raw file.
    const bool prepared = writeRaw(gameShot, raw);
    const Timed t = alternateProcesses(
        settings.pairs, [&] { return runProcess(game, {}); }, [&] { return runProcess(floor, {}); });
    // Every run gets the same two screenshot paths, so this compares what is left there after the
    // last pair.
    const bool same = prepared && samePictures(gameShot, floorShot);
    Row row;
    row.name = "start to first frame (--screenshot)";
    row.game = milliseconds(t.figure.game);
    row.floor = milliseconds(t.figure.floor);
    row.figure = t.figure;
    row.goal = "≤ 1.5 ×";
    row.met = same && t.allSucceeded && t.figure.ratio <= 1.5;
    row.check = same ? "the same PNG written by both" : "PICTURES DIFFER";
    if (!t.allSucceeded) row.check += "; A RUN FAILED";
    return row;
}

// Times a start that quits on its first command against floorStart, then measures peak memory in
// separate runs, so that the extra GNU time process stays out of the timings.
Row startQuitRow(const Settings& settings) {
    const std::filesystem::path data = settings.scratch / "start-quit";
    const std::filesystem::path quit = settings.scratch / "quit.json";
    // The temporary stream closes at the end of this statement, so the whole command is on disk
    // before a program opens it as its input.
    std::ofstream(quit) << "{\"op\":\"quit\"}\n";
    const std::filesystem::path scene = std::filesystem::path(STAMPEDE_ASSETS_DIR) / kScene;
    const std::vector<std::string> game = {
        settings.stampede.string(), "--headless", "--drive", "--seed", "1", "--data-dir", data.string()};
    const std::vector<std::string> floor = {settings.self.string(), "floor-start", scene.string()};
    const Timed t = alternateProcesses(
        settings.pairs, [&] { return runProcess(game, quit); }, [&] { return runProcess(floor, {}); });
    std::vector<double> gamePeaks, floorPeaks;
    // Five peaks a side, so that one odd run does not move the median.
    for (int i = 0; i < 5; ++i) {
        gamePeaks.push_back(static_cast<double>(peakKb(game, quit, settings.scratch)));
        floorPeaks.push_back(static_cast<double>(peakKb(floor, {}, settings.scratch)));
    }
    const long gameKb = static_cast<long>(median(gamePeaks)), floorKb = static_cast<long>(median(floorPeaks));
    Row row;
    row.name = "headless start → quit (--drive)";
    row.game = milliseconds(t.figure.game) + ", " + mib(gameKb);
    row.floor = milliseconds(t.figure.floor) + ", " + mib(floorKb);
    row.figure = t.figure;
    row.goal = "≤ 1.1 ×, ≤ 16 MiB";
    // The limit is 16 * 1024 = 16,384 kB. A failed measurement gives 0, which would pass the
    // limit, hence the test for more than 0. The floor's memory is shown but not judged.
    row.met = t.allSucceeded && t.figure.ratio <= 1.1 && gameKb > 0 && gameKb <= 16 * 1024;
    row.check =
        "the floor is a program with the game's shared libraries that parses the scene; peak memory by GNU "
        "time";
    if (!t.allSucceeded) row.check += "; A RUN FAILED";
    return row;
}

}  // namespace

std::vector<Row> processRows(const Settings& settings) {
    return {firstFrameRow(settings), startQuitRow(settings)};
}

// SDL's offscreen video, a software renderer on a 1920 x 1080 picture, the font, one text and one
// presented frame of the game's picture, written as the game writes it.
int floorFirstFrame(int argc, char** argv) {
    // main passes its arguments on from the mode name, so argv[0] is the mode, argv[1] the PNG to
    // write and argv[2] the raw pixels to read.
    if (argc < 3) return 1;
    // SDL picks its video driver during SDL_Init, so this has to come first; the 1 replaces a
    // value already in the environment.
    SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    TTF_Init();
    TTF_Font* font = TTF_OpenFont(eng::locateFont(true).c_str(), 48);
    SDL_Surface* text =
        font ? TTF_RenderUTF8_Blended(font, "LANE STAMPEDE", SDL_Color{255, 255, 255, 255}) : nullptr;
    SDL_Texture* label = text ? SDL_CreateTextureFromSurface(renderer, text) : nullptr;
    std::ifstream in(argv[2], std::ios::binary);
    std::string pixels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The surface borrows the string's memory without copying it, so `pixels` must stay alive and
    // unchanged while `picture` is in use.
    SDL_Surface* picture =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), 1920, 1080, 32, 1920 * 4, SDL_PIXELFORMAT_RGB888);
    SDL_Texture* frame = picture ? SDL_CreateTextureFromSurface(renderer, picture) : nullptr;
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (label) SDL_RenderCopy(renderer, label, nullptr, nullptr);
    SDL_RenderCopy(renderer, frame, nullptr, nullptr);  // the game's picture covers the label
    SDL_RenderPresent(renderer);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 24, SDL_PIXELFORMAT_RGB24);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch);
    const int written = IMG_SavePNG(shot, argv[1]);
    SDL_Quit();
    // A PNG can be saved even when the game's picture never became a texture, so both are tested.
    // After SDL_Quit only the pointer's value is looked at.
    return written == 0 && frame ? 0 : 1;
}

// A start with nothing but the work every start does: the libraries load, the scene is parsed.
int floorStart(int argc, char** argv) {
    if (argc < 2) return 1;
    std::ifstream in(argv[1], std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // With exceptions turned off, bad JSON gives a discarded value instead of a throw. A file that
    // cannot be opened leaves the text empty, which is discarded too, and the exit code 1 then
    // marks the run as failed.
    const nlohmann::json scene = nlohmann::json::parse(text.str(), nullptr, false);
    return scene.is_discarded() ? 1 : 0;
}

}  // namespace bench
