/*
 * Runs the real program as a child process and talks to it over two pipes, one line of JSON per
 * request and per answer. A request is written by sendLine and its answer read by answer, which
 * also reports an earlier failed write, so failures come back as JSON with "ok" false. Closing the
 * program's input in finish is what tells it to end, and the exit status is collected there.
 */
#include "tests/driver/ProgramSession.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

extern char** environ;

namespace {

// Long enough for any request under the sanitizers; it only turns a hung program into a failure.
constexpr int kAnswerGuardMs = 120000;

nlohmann::json sessionError(const std::string& what) {
    return {{"ok", false}, {"error", "session: " + what}};
}

}  // namespace

ProgramSession::ProgramSession(const std::filesystem::path& dataDir, const std::vector<std::string>& extra) {
    ::signal(SIGPIPE, SIG_IGN);  // a program that died shows as a missing answer, not a dead test
    int in[2], out[2];
    if (::pipe(in) != 0) return;
    if (::pipe(out) != 0) {
        ::close(in[0]);
        ::close(in[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // These run after the dup2 actions, in the order added. If the child kept in[1], it would hold
    // its own input open and never see the end of it.
    for (const int fd : {in[0], in[1], out[0], out[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    const std::string dir = dataDir.string();
    std::vector<std::string> args = {STAMPEDE_BINARY, "--headless", "--drive", "--seed", "1",
                                     "--data-dir",    dir};
    args.insert(args.end(), extra.begin(), extra.end());
    // The pointers refer into the strings of args, so args must not change from here until the
    // spawn.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, STAMPEDE_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    // The child's ends were closed here as well: with out[1] still open, a program that died would
    // not show as end of file and readLine would wait out the guard.
    toProgram_ = in[1];
    fromProgram_ = out[0];
}

ProgramSession::~ProgramSession() { finish(); }

nlohmann::json ProgramSession::ask(const std::string& line) {
    sendLine(line);
    return answer();
}

void ProgramSession::send(const nlohmann::json& request) { sendLine(request.dump()); }

void ProgramSession::sendLine(const std::string& line) {
    sent_ = line;
    const std::string text = line + "\n";
    // A short or failed write is only noted here; answer turns it into an error.
    unsent_ = pid_ < 0 || ::write(toProgram_, text.data(), text.size()) != static_cast<ssize_t>(text.size());
}

nlohmann::json ProgramSession::answer() {
    if (pid_ < 0) return sessionError("the program did not start");
    if (unsent_) return sessionError("the program no longer reads its input");
    const std::string answer = readLine();
    if (answer.empty()) return sessionError("no answer to " + sent_);
    // With exceptions off, bad JSON gives a discarded value instead of throwing.
    const auto parsed = nlohmann::json::parse(answer, nullptr, false);
    if (parsed.is_discarded()) return sessionError("the answer is not JSON: " + answer);
    return parsed;
}

// One read may bring several lines or part of one, so the rest stays in pending_ for the next
// call. An empty result means timeout, end of file or error, and the guard starts again with each
// wait.
std::string ProgramSession::readLine() {
    if (fromProgram_ < 0) return {};
    for (;;) {
        if (const size_t end = pending_.find('\n'); end != std::string::npos) {
            std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return line;
        }
        pollfd ready{fromProgram_, POLLIN, 0};
        if (::poll(&ready, 1, kAnswerGuardMs) <= 0) return {};
        char buffer[4096];
        const ssize_t n = ::read(fromProgram_, buffer, sizeof buffer);
        if (n <= 0) return {};
        pending_.append(buffer, static_cast<size_t>(n));
    }
}

void ProgramSession::signal(int number) {
    if (pid_ >= 0) ::kill(pid_, number);
}

// Later reads return nothing, even if pending_ still holds a line.
void ProgramSession::closeAnswers() {
    if (fromProgram_ >= 0) ::close(fromProgram_);
    fromProgram_ = -1;
}

// The input must be closed before waiting, or a program waiting for requests would never exit.
// Calling it again is harmless: the descriptors and pid_ are reset to -1 and the stored status is
// returned. A program killed by a signal leaves status_ unchanged.
int ProgramSession::finish() {
    if (toProgram_ >= 0) ::close(toProgram_);
    toProgram_ = -1;
    if (pid_ >= 0) {
        int status = 0;
        if (::waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status)) status_ = WEXITSTATUS(status);
        pid_ = -1;
    }
    if (fromProgram_ >= 0) ::close(fromProgram_);
    fromProgram_ = -1;
    return status_;
}
