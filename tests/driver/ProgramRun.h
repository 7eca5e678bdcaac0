#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

// One run of the real program to its end: its exit code and its output, line by line.
struct ProgramRun {
    int exitCode = -1;
    std::vector<std::string> lines;
};

// `errors` says where standard error goes: nowhere by default, "2>&1" to read it with the rest.
inline ProgramRun runProgram(const std::string& args, const std::string& errors = "2>/dev/null") {
    ProgramRun run;
    const std::string command = std::string(STAMPEDE_BINARY) + " " + args + " " + errors;
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, out)) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        run.lines.push_back(line);
    }
    const int status = ::pclose(out);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
