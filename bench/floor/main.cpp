// The floor benchmarks: every hot path of the game against the same work done with the bare
// library, timed in alternation in one run. Prints the rows of bench/RESULTS.md (see bench/run.sh).
//   floorbench [--pairs N] [--rows physics,frame,load,draw,process,autoplay,winrate,soak]
//              [--stampede PROGRAM]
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

namespace {

std::string ratio(const Figure& f) {
    char text[96];
    std::snprintf(text, sizeof text, "%.3f × | %.3f – %.3f", f.ratio, f.q1, f.q3);
    return text;
}

void print(const Row& row) {
    const std::string figure = row.measured.empty() ? ratio(row.figure) : row.measured;
    std::cout << "| " << row.name << " | " << row.game << " | " << row.floor << " | " << figure << " | "
              << row.figure.pairs << " | " << row.goal << " | " << (row.met ? "met" : "**missed**") << " | "
              << row.check << " |" << std::endl;
}

std::set<std::string> split(const std::string& list) {
    std::set<std::string> out;
    std::stringstream in(list);
    for (std::string item; std::getline(in, item, ',');) out.insert(item);
    return out;
}

}  // namespace

}  // namespace bench

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "floor-first-frame") == 0)
        return bench::floorFirstFrame(argc - 1, argv + 1);
    if (argc > 1 && std::strcmp(argv[1], "diff") == 0) return bench::screenDiff(argc - 1, argv + 1);
    if (argc > 1 && std::strcmp(argv[1], "floor-start") == 0) return bench::floorStart(argc - 1, argv + 1);

    bench::Settings settings;
    std::set<std::string> rows = {"physics", "frame",    "load",    "draw",
                                  "process", "autoplay", "winrate", "soak"};
    settings.self = std::filesystem::canonical("/proc/self/exe");
    settings.stampede = settings.self.parent_path() / "stampede";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--pairs")
            settings.pairs = std::stoi(value);
        else if (flag == "--rows")
            rows = bench::split(value);
        else if (flag == "--stampede")
            settings.stampede = value;
        else {
            std::cerr << "floorbench: unknown flag " << flag << "\n";
            return 1;
        }
    }
    settings.scratch = std::filesystem::temp_directory_path() / ("floorbench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(settings.scratch);

    std::cout << "| row | game | floor | ratio | quartiles | pairs | goal | | check |\n"
              << "| --- | --- | --- | --- | --- | --- | --- | --- | --- |" << std::endl;
    if (rows.contains("physics"))
        for (const bench::Row& row : bench::physicsRows(settings)) bench::print(row);
    if (rows.contains("frame")) bench::print(bench::matchFrameRow(settings));
    if (rows.contains("load")) bench::print(bench::sceneLoadRow(settings));
    if (rows.contains("draw"))
        for (const bench::Row& row : bench::drawRows(settings)) bench::print(row);
    if (rows.contains("process"))
        for (const bench::Row& row : bench::processRows(settings)) bench::print(row);
    if (rows.contains("autoplay")) bench::print(bench::autoplayRow(settings));
    if (rows.contains("winrate"))
        for (const bench::Row& row : bench::winRateRows(settings)) bench::print(row);
    if (rows.contains("soak")) bench::print(bench::soakRow(settings));
    std::error_code ec;
    std::filesystem::remove_all(settings.scratch, ec);
    return 0;
}
