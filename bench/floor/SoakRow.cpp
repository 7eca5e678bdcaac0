// Resident memory over a long headless run: the bot's matches back to back in one program, its
// resident size read as the 100th and the 5,000th match's lines come. There is no floor; the
// figure is how much the run grew between the two, which stays flat once the first matches have
// filled what a run keeps.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/floor/Rows.h"

extern char** environ;

namespace bench {

namespace {

constexpr int kWarm = 100;
constexpr int kMatches = 5000;

double residentMiB(pid_t pid) {
    std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// The resident size when each match line in `at` comes; empty when the run fails.
std::map<int, double> residentWhilePlaying(const Settings& settings, const std::vector<int>& at) {
    const std::string data = (settings.scratch / "soak").string();
    std::vector<std::string> args = {settings.stampede.string(),
                                     "--headless",
                                     "--autoplay",
                                     "--matches",
                                     std::to_string(kMatches),
                                     "--seed",
                                     "1",
                                     "--data-dir",
                                     data};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = -1;
    const bool spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::map<int, double> resident;
    FILE* lines = ::fdopen(out[0], "r");
    char text[512];
    for (int n = 0; spawned && lines && std::fgets(text, sizeof text, lines);)
        if (std::string(text).rfind("match ", 0) == 0 && std::find(at.begin(), at.end(), ++n) != at.end())
            resident[n] = residentMiB(pid);
    if (lines) std::fclose(lines);
    int status = 0;
    if (!spawned || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return resident;
}

}  // namespace

Row soakRow(const Settings& settings) {
    const std::map<int, double> resident = residentWhilePlaying(settings, {1, kWarm, 1000, kMatches});
    const bool ran = resident.size() == 4;
    Figure f;
    f.ratio = f.q1 = f.q3 = ran ? resident.at(kMatches) / resident.at(kWarm) : 0;
    f.pairs = 1;
    Row row;
    row.name = "resident memory, 5000 headless matches";
    char text[160];
    std::snprintf(text, sizeof text, "%.1f MiB at match %d, %.1f MiB at %d", ran ? resident.at(kWarm) : 0,
                  kWarm, ran ? resident.at(kMatches) : 0, kMatches);
    row.game = text;
    row.floor = "none: the run at match 100 against itself at 5000";
    row.figure = f;
    row.goal = "≤ 1.05 ×";
    row.met = ran && f.ratio <= 1.05;
    std::snprintf(text, sizeof text,
                  "one run, seed 1; resident size (/proc statm) %.1f MiB at match 1, %.1f at 1000",
                  ran ? resident.at(1) : 0, ran ? resident.at(1000) : 0);
    row.check = ran ? text : "THE RUN FAILED";
    return row;
}

}  // namespace bench
