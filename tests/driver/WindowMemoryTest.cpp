// The real program in a real window on a virtual display (Xvfb): where it opens, and what it
// remembers of its window for the next run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/engine/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// An Xvfb server with one 1024 x 600 screen, on the first free display number (it says which).
class VirtualDisplay {
public:
    VirtualDisplay() {
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(pipeFds[0]);
            const std::string fd = std::to_string(pipeFds[1]);
            ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x600x24", "-nolisten",
                     "tcp", "-noreset", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pipeFds[1]);
        char digits[16] = {};
        const ssize_t n = pid_ > 0 ? ::read(pipeFds[0], digits, sizeof digits - 1) : -1;
        ::close(pipeFds[0]);
        if (n > 0) display_ = ":" + std::string(digits, static_cast<size_t>(n - 1));
    }
    ~VirtualDisplay() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& name() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// The scene's first line in the log: the window is open and the frames run.
constexpr const char* kSceneLoaded = "Creating banner view";

class WindowMemoryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { display_ = new VirtualDisplay; }
    static void TearDownTestSuite() {
        delete display_;
        display_ = nullptr;
    }
    void SetUp() override {
        ASSERT_FALSE(display_->name().empty()) << "Xvfb did not start (apt-get install xvfb)";
    }

    // Plays in the window until the scene has loaded (the scene's first log line), then ends it as
    // a desktop's logout would (SIGTERM); what it said on standard error. SDL's software renderer,
    // with no GL probe behind it, keeps the drawing on the program's own thread: no GL driver's
    // threads to slow a busy machine or to race under ThreadSanitizer in code it cannot see.
    std::string playAWhile() {
        const fs::path err = scratch_.path() / "err";
        fs::remove(err);  // the last run's lines would end this one before it starts
        const std::string command =
            "exec env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=" + display_->name() +
            " SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software "
            "SDL_FRAMEBUFFER_ACCELERATION=0 XDG_CONFIG_HOME='" +
            scratch_.path().string() + "/config' '" + STAMPEDE_BINARY + "' --data-dir '" +
            scratch_.path().string() + "/data' </dev/null >/dev/null 2>'" + err.string() + "'";
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (pid < 0) return "cannot start the program";
        // Slow under the sanitizers on a busy machine: a minute at the most.
        for (int waited = 0; waited < 600 && readFile(err).find(kSceneLoaded) == std::string::npos; ++waited)
            ::usleep(100'000);
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        return readFile(err);
    }

    fs::path file() const { return scratch_.path() / "config" / "lane-stampede" / "window.json"; }
    nlohmann::json kept() const { return nlohmann::json::parse(readFile(file()), nullptr, false); }

    static VirtualDisplay* display_;
    ScratchFolder scratch_{"window-memory"};
};

VirtualDisplay* WindowMemoryTest::display_ = nullptr;

const nlohmann::json kDefaultPlace{
    {"x", 51}, {"y", 41}, {"width", 921}, {"height", 518}, {"fullscreen", false}};

// The window of a first run fits the small screen, and the next run opens where the last one
// ended, fullscreen included (the place kept is the one it had before fullscreen).
TEST_F(WindowMemoryTest, TheWindowOpensWhereTheLastRunLeftIt) {
    struct Case {
        std::string name;
        std::string before;  // the file before the run; empty: none
        nlohmann::json after;
    };
    const nlohmann::json moved{{"x", 40}, {"y", 30}, {"width", 640}, {"height", 360}, {"fullscreen", false}};
    nlohmann::json fullscreen = moved;
    fullscreen["fullscreen"] = true;
    const std::vector<Case> cases{
        {"a first run", "", kDefaultPlace},
        {"moved and resized", moved.dump(), moved},
        {"fullscreen", fullscreen.dump(), fullscreen},
        {"off the screen", R"({"x": 5000, "y": 5000, "width": 640, "height": 360, "fullscreen": false})",
         kDefaultPlace},
        {"larger than the screen",
         R"({"x": 0, "y": 0, "width": 3000, "height": 2000, "fullscreen": false})",
         {{"x", 0}, {"y", 0}, {"width", 1024}, {"height", 600}, {"fullscreen", false}}},
    };
    for (const auto& c : cases) {
        fs::remove_all(scratch_.path() / "config");
        if (!c.before.empty()) {
            fs::create_directories(file().parent_path());
            writeFile(file(), c.before);
        }
        const std::string said = playAWhile();
        EXPECT_EQ(kept(), c.after) << c.name << "; the program said:\n" << said;
        EXPECT_FALSE(fs::exists(scratch_.path() / "data" / "window.json")) << "not beside the records";
    }
}

TEST_F(WindowMemoryTest, AFileThatCannotBeReadIsSaidInOneLineAndTheWindowOpensAtItsDefault) {
    fs::create_directories(file().parent_path());
    writeFile(file(), R"({"x": 40, "y": 30, "width": "wide")");
    const std::string said = playAWhile();
    std::vector<std::string> aboutTheWindow;
    for (size_t start = 0, end; start < said.size(); start = end + 1) {
        end = said.find('\n', start);
        if (end == std::string::npos) end = said.size();
        const std::string line = said.substr(start, end - start);
        if (line.rfind("stampede: ", 0) == 0 && line.find("window") != std::string::npos)
            aboutTheWindow.push_back(line);
    }
    ASSERT_EQ(aboutTheWindow.size(), 1u) << said;
    EXPECT_EQ(aboutTheWindow[0], "stampede: the window's place: " + file().string() +
                                     ": no JSON; it opens at its default place");
    EXPECT_EQ(kept(), kDefaultPlace) << "the next run finds a good file";
}

}  // namespace
