// The floor benchmarks: every hot path of the game against the same work done with the bare
// library, timed in alternation in one run. Prints the rows of bench/RESULTS.md (see bench/run.sh).
//   floorbench [--pairs N] [--rows physics,frame,scale,load,draw,process,autoplay,winrate,soak]
//              [--stampede PROGRAM] [--core K]
// Every row runs on one core (the programs it starts too): a phone or a busy machine has no
// spare core for a helper thread to hide its work on.
#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "bench/floor/Rows.h"

namespace bench {

std::string microseconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f µs", seconds * 1e6);
    return text;
}

std::string milliseconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f ms", seconds * 1e3);
    return text;
}

std::string duration(double seconds) {
    return seconds < 1e-3 ? microseconds(seconds) : milliseconds(seconds);
}

namespace {

std::string ratio(double median, double q1, double q3) {
    char text[96];
    std::snprintf(text, sizeof text, "%.3f × | %.3f – %.3f", median, q1, q3);
    return text;
}

// A plain measurement has no CPU figure of its own.
std::string cpuColumns(const Row& row) {
    const Figure& f = row.figure;
    if (!row.measured.empty() || f.gameCpu <= 0) return "- | - | -";
    return duration(f.gameCpu / row.unitsPerBatch) + " | " + duration(f.floorCpu / row.unitsPerBatch) +
           " | " + ratio(f.cpuRatio, f.cpuQ1, f.cpuQ3);
}

void print(const Row& row) {
    const Figure& f = row.figure;
    const std::string figure = row.measured.empty() ? ratio(f.ratio, f.q1, f.q3) : row.measured;
    std::cout << "| " << row.name << " | " << row.game << " | " << row.floor << " | " << figure << " | "
              << cpuColumns(row) << " | " << f.pairs << " | " << row.goal << " | "
              << (row.met ? "met" : "**missed**") << " | " << row.check << " |" << std::endl;
}

// The given core, or the first one this process may run on; -1 when it cannot be pinned.
int pinToOneCore(int core) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (core < 0 && ::sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        for (int c = 0; c < CPU_SETSIZE && core < 0; ++c)
            if (CPU_ISSET(c, &allowed)) core = c;
    if (core < 0) return -1;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(core, &one);
    return ::sched_setaffinity(0, sizeof one, &one) == 0 ? core : -1;
}

std::set<std::string> split(const std::string& list) {
    std::set<std::string> out;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) out.insert(item);
    return out;
}

// The flags after the first: false, with a line on the error stream, on one it does not know.
bool readFlags(int argc, char** argv, Settings& settings, std::set<std::string>& rows) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--pairs")
            settings.pairs = std::stoi(value);
        else if (flag == "--rows")
            rows = split(value);
        else if (flag == "--stampede")
            settings.stampede = value;
        else if (flag == "--core")
            settings.core = std::stoi(value);
        else {
            std::cerr << "floorbench: unknown flag " << flag << "\n";
            return false;
        }
    }
    return true;
}

// The rows asked for, in the order of the table.
void printRows(const Settings& settings, const std::set<std::string>& rows) {
    if (rows.contains("physics"))
        for (const Row& row : physicsRows(settings)) print(row);
    if (rows.contains("frame"))
        for (const Row& row : matchFrameRows(settings)) print(row);
    if (rows.contains("scale"))
        for (const Row& row : scaleRows(settings)) print(row);
    if (rows.contains("load")) print(sceneLoadRow(settings));
    if (rows.contains("draw"))
        for (const Row& row : drawRows(settings)) print(row);
    if (rows.contains("process"))
        for (const Row& row : processRows(settings)) print(row);
    if (rows.contains("autoplay")) print(autoplayRow(settings));
    if (rows.contains("winrate"))
        for (const Row& row : winRateRows(settings)) print(row);
    if (rows.contains("soak")) print(soakRow(settings));
}

}  // namespace

}  // namespace bench

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "floor-first-frame") == 0)
        return bench::floorFirstFrame(argc - 1, argv + 1);
    if (argc > 1 && std::strcmp(argv[1], "diff") == 0) return bench::screenDiff(argc - 1, argv + 1);
    if (argc > 1 && std::strcmp(argv[1], "floor-start") == 0) return bench::floorStart(argc - 1, argv + 1);

    bench::Settings settings;
    std::set<std::string> rows = {"physics", "frame",    "scale",   "load", "draw",
                                  "process", "autoplay", "winrate", "soak"};
    settings.self = std::filesystem::canonical("/proc/self/exe");
    settings.stampede = settings.self.parent_path() / "stampede";
    if (!bench::readFlags(argc, argv, settings, rows)) return 1;
    settings.scratch = std::filesystem::temp_directory_path() / ("floorbench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(settings.scratch);

    settings.core = bench::pinToOneCore(settings.core);
    if (settings.core < 0) {
        std::cerr << "floorbench: cannot pin itself to one core\n";
        return 1;
    }
    std::cerr << "floorbench: every row on core " << settings.core << "\n";
    std::cout
        << "| row | game | floor | ratio | quartiles | CPU: game | CPU: floor | CPU ratio | CPU quartiles "
           "| pairs | goal | | check |\n"
        << "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |" << std::endl;
    bench::printRows(settings, rows);
    std::error_code ec;
    std::filesystem::remove_all(settings.scratch, ec);
    return 0;
}
