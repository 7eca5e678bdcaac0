#pragma once

#include <sys/types.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

// The real program in driver mode (`--headless --drive --seed 1 --data-dir DIR`), spoken to one
// request at a time through its standard input and output.
class ProgramSession {
public:
    explicit ProgramSession(const std::filesystem::path& dataDir);
    ~ProgramSession();
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // Sends one line and reads the one answer line; a missing or unreadable answer is
    // {"ok": false, "error": "session: ..."} so the test shows what went wrong.
    nlohmann::json ask(const std::string& line);
    nlohmann::json ask(const char* line) { return ask(std::string(line)); }
    nlohmann::json ask(const nlohmann::json& request) { return ask(request.dump()); }

    // Sends the program a signal.
    void signal(int number);
    // Stops reading the program's answers, as a reader that has gone would.
    void closeAnswers();

    // Closes the program's input and waits for it; its exit status (-1 when it did not exit).
    int finish();

private:
    std::string readLine();

    pid_t pid_ = -1;
    int toProgram_ = -1;
    int fromProgram_ = -1;
    std::string pending_;
    int status_ = -1;
};
