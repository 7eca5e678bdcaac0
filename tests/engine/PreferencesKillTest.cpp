// A child process keeps changing and saving records and is killed with SIGKILL at random moments:
// after every kill the file loads and holds a state the child saved, never a mixture of two.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "engine/device/Preferences.h"
#include "tests/engine/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using eng::Preferences;

constexpr int kKills = 220;
constexpr std::uint32_t kSeed = 20240611;

std::string nameFor(int n) { return "Player " + std::to_string(n) + std::string(2000 + n % 3000, 'x'); }

// Every record of one state is made from its number, so that a mixture of two states shows.
void writeState(Preferences& prefs, int n) {
    prefs.setInt("win", n);
    prefs.setInt("lose", n / 2);
    prefs.setInt("battle", n + n / 2);
    // A long text makes the write itself long enough to be killed in.
    prefs.setString("Profile_Name", nameFor(n));
}

// The state the store holds, or -1 for a mixture.
int stateOf(const Preferences& prefs) {
    const int n = prefs.getInt("win", 0);
    if (n == 0) return prefs.snapshot().empty() ? 0 : -1;
    const bool whole = prefs.getInt("lose", -1) == n / 2 && prefs.getInt("battle", -1) == n + n / 2 &&
                       prefs.getString("Profile_Name") == nameFor(n) && prefs.snapshot().size() == 4;
    return whole ? n : -1;
}

// The child: from the state on disk onwards, one new state per save, each reported once saved.
[[noreturn]] void keepSaving(const fs::path& file, int reportFd) {
    eng::Log log;
    log.setEcho(false);
    Preferences prefs(file, log);
    for (int n = stateOf(prefs) + 1;; ++n) {
        writeState(prefs, n);
        prefs.save();
        if (prefs.dirty() || ::write(reportFd, &n, sizeof n) != sizeof n) ::_exit(3);
    }
}

// The last state the child reported as saved (reports still in the pipe included).
int lastReported(int reportFd, int last) {
    int n = 0;
    while (::read(reportFd, &n, sizeof n) == sizeof n) last = n;
    return last;
}

class PreferencesKillTest : public ::testing::Test {
protected:
    // Forks the child and kills it once it has reported `saves` states and the parent has spun
    // a further `spin` rounds; returns the last state it reported.
    int runAndKill(int saves, unsigned spin, int reported) {
        int report[2];
        if (::pipe(report) != 0) return -2;
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(report[0]);
            keepSaving(file_, report[1]);
        }
        ::close(report[1]);
        for (int seen = 0; seen < saves;) {
            int n = 0;
            if (::read(report[0], &n, sizeof n) != sizeof n) break;
            reported = n;
            ++seen;
        }
        // Spun, not slept: the moment of the kill falls anywhere in the child's next save.
        for (unsigned i = 0; i < spin; ++i) asm volatile("" ::: "memory");
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
        ::fcntl(report[0], F_SETFL, O_NONBLOCK);
        reported = lastReported(report[0], reported);
        ::close(report[0]);
        return reported;
    }

    bool temporaryLeft() const {
        for (const auto& entry : fs::directory_iterator(scratch_.path()))
            if (entry.path().filename().string().starts_with("prefs.json.tmp-")) return true;
        return false;
    }

    const ScratchFolder scratch_{"prefs-kill"};
    const fs::path file_ = scratch_.path() / "prefs.json";
};

TEST_F(PreferencesKillTest, EveryKillLeavesAWholeStateTheChildSaved) {
    std::mt19937 random(kSeed);
    eng::Log log;
    log.setEcho(false);
    int reported = 0, killedMidWrite = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE(kill);
        const int saves = 1 + static_cast<int>(random() % 3);
        const unsigned spin = random() % 400000;
        const int before = reported;
        reported = runAndKill(saves, spin, reported);
        ASSERT_GE(reported, before + saves);
        killedMidWrite += temporaryLeft();

        const Preferences loaded(file_, log);
        EXPECT_FALSE(loaded.readOnly()) << "the killed child's lock is gone with it";
        const int state = stateOf(loaded);
        // The save after the last report may have reached its rename before the kill.
        EXPECT_TRUE(state == reported || state == reported + 1) << state << " after report " << reported;
        EXPECT_FALSE(temporaryLeft()) << "an interrupted save's temporary is removed at load";
        reported = std::max(reported, state);
    }
    for (const eng::Log::Line& line : log.lines()) EXPECT_FALSE(line.error) << line.text;
    std::printf("%d kills, %d of them in the middle of a write\n", kKills, killedMidWrite);
}

}  // namespace
