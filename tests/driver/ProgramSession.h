#pragma once

#include <sys/types.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// The real program in driver mode (`--headless --drive --seed 1 --data-dir DIR` and `extra`),
// spoken to one request at a time through its standard input and output.
class ProgramSession {
public:
    explicit ProgramSession(const std::filesystem::path& dataDir, const std::vector<std::string>& extra = {});
    ~ProgramSession();
    ProgramSession(const ProgramSession&) = delete;
    ProgramSession& operator=(const ProgramSession&) = delete;

    // Sends one line and reads the one answer line; a missing or unreadable answer is
    // {"ok": false, "error": "session: ..."} so the test shows what went wrong.
    nlohmann::json ask(const std::string& line);
    nlohmann::json ask(const char* line) { return ask(std::string(line)); }
    nlohmann::json ask(const nlohmann::json& request) { return ask(request.dump()); }
    // The two halves of ask(), for two programs that answer only together (a network match).
    void send(const nlohmann::json& request);
    nlohmann::json answer();

    // Sends the program a signal.
    void signal(int number);
    // Stops reading the program's answers, as a reader that has gone would.
    void closeAnswers();

    // Closes the program's input and waits for it; its exit status (-1 when it did not exit).
    int finish();

private:
    void sendLine(const std::string& line);
    std::string readLine();

    pid_t pid_ = -1;
    int toProgram_ = -1;
    int fromProgram_ = -1;
    std::string pending_;
    int status_ = -1;
    std::string sent_;
    bool unsent_ = false;
};
