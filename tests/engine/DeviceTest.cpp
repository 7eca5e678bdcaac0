/*
 * Checks Device by its return values, its getters and the lines it leaves in the log: which
 * addresses it opens, how it starts the browser, how it loads app settings, and how it treats a
 * network override or a frame rate. The fixture supplies a log without echo, a scratch folder and
 * a saved copy of PATH. The launch tests change PATH so that xdg-open is either a script of their
 * own or not to be found, and TearDown puts the old value back.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/device/Device.h"
#include "tests/engine/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;
using eng::Device;

class DeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        log_.setEcho(false);
        if (const char* path = std::getenv("PATH")) savedPath_ = path;
    }

    void TearDown() override {
        // PATH belongs to the whole process, so a changed value would reach the tests that run
        // after this one.
        if (savedPath_) ::setenv("PATH", savedPath_->c_str(), 1);
    }

    // A stand-in browser opener that writes its argument count and first argument to `out`.
    void installFakeOpener(const fs::path& out) {
        const fs::path bin = dir_ / "bin";
        fs::create_directories(bin);
        // The script writes to a .part file and renames it at the end, so a test that waits for
        // `out` to exist never reads it half written. The count is followed by a newline and the
        // argument by nothing, so the file ends exactly where the address ends.
        writeFile(bin / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" > '" + out.string() +
                                        ".part'\nprintf '%s' \"$1\" >> '" + out.string() + ".part'\nmv '" +
                                        out.string() + ".part' '" + out.string() + "'\n");
        // A search of PATH passes over files that cannot be executed. The bin folder then goes in
        // front of the old PATH: the script hides a real opener, while tools it needs, such as mv,
        // are still found.
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        ::setenv("PATH", (bin.string() + ":" + savedPath_.value_or("/usr/bin:/bin")).c_str(), 1);
    }

    // Waits for something another process does; generous, since only the outcome is checked.
    static bool eventually(const std::function<bool()>& done) {
        // A thousand sleeps of 10 ms give at least ten seconds before giving up. A condition that
        // already holds returns without any sleep.
        for (int i = 0; i < 1000; ++i) {
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // One last look, for a condition that came true during the final sleep.
        return done();
    }

    // Counts the children of this process that have ended but have not been waited for, by reading
    // the stat text of the entries in Linux's /proc.
    static int zombieChildren() {
        int zombies = 0;
        for (const auto& entry : fs::directory_iterator("/proc")) {
            const std::string stat = readFile(entry.path() / "stat");
            // The command name stands in parentheses and may itself hold spaces or a ')', so the
            // fields are split only after the last one: "12 (a) b) Z 7" leaves " Z 7", the state
            // and the parent's process id.
            const size_t end = stat.rfind(')');
            if (end == std::string::npos) continue;
            std::istringstream fields(stat.substr(end + 1));
            char state = 0;
            int parent = 0;
            fields >> state >> parent;
            zombies += state == 'Z' && parent == ::getpid();
        }
        return zombies;
    }

    int errorLines() const {
        int count = 0;
        for (const eng::Log::Line& line : log_.lines()) count += line.error;
        return count;
    }

    const ScratchFolder scratch_{"device-test"};
    // Members are initialised in the order they are declared, so scratch_ must stay above this
    // line.
    const fs::path dir_ = scratch_.path();
    eng::Log log_;
    std::optional<std::string> savedPath_;
};

TEST_F(DeviceTest, TheNetworkOverrideWinsOverTheRealReachabilityUntilCleared) {
    Device device(log_);
    struct Case {
        std::optional<bool> override;
        bool reachable;
    };
    // The last case expects whatever Device finds for the real network, so the test holds with or
    // without a connection. It follows a forced false, so on a connected machine an override that
    // lingered would show.
    const std::vector<Case> cases = {
        {true, true},
        {false, false},
        {std::nullopt, Device::realNetworkReachable()},
    };
    for (const auto& c : cases) {
        device.setNetworkOverride(c.override);
        EXPECT_EQ(device.networkReachable(), c.reachable);
    }
}

TEST_F(DeviceTest, OnlyWebAddressesAreOpenedAndEachIsRecordedVerbatim) {
    struct Case {
        std::string url;
        bool accepted;
    };
    // The rule the table pins down: http or https in any letter case, then a host. Quotes, spaces
    // and shell characters later in the address do not matter, but a leading space, an empty host
    // or a line break makes it refused.
    const std::vector<Case> cases = {
        {"http://example.com", true},
        {"https://play.google.com/store/apps/details?id=com.lanestampede.game&hl=en", true},
        {"HTTPS://LANESTAMPEDE.EXAMPLE/privacy", true},
        {"https://x.example/a b\"c'd;e`id`$(id)|f&g", true},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"", false},
        {"ftp://example.com", false},
        {"mailto:someone@example.com", false},
        {"httpsx://example.com", false},
        {" https://example.com", false},
        {"https://", false},
        {"http:///etc/passwd", false},
        {"https://example.com/\nerror: forged line", false},
    };
    Device device(log_);
    std::vector<std::string> accepted;
    int refused = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(device.openUrl(c.url), c.accepted) << c.url;
        if (c.accepted) accepted.push_back(c.url);
        refused += !c.accepted;
    }
    EXPECT_EQ(device.urlsOpened(), accepted);
    // The error lines must add up to the refusals, ten of the fourteen cases, so accepted
    // addresses add none.
    EXPECT_EQ(errorLines(), refused);
    for (const eng::Log::Line& line : log_.lines())
        EXPECT_EQ(line.text.find('\n'), std::string::npos) << "a log line stays one line";
}

TEST_F(DeviceTest, TheBrowserGetsTheAddressAsOneArgumentAndIsReaped) {
    const fs::path out = dir_ / "opened.txt";
    installFakeOpener(out);
    // A shell given this as command text would split it at the spaces and act on the quotes,
    // backticks and operators.
    const std::string url = "https://x.example/a b\"c'd;e `id` $(id) | f && g";
    Device device(log_);
    device.setLaunchUrls(true);

    ASSERT_TRUE(device.openUrl(url));
    ASSERT_TRUE(eventually([&] { return fs::exists(out); }));
    // The 1 is the script's argument count, so the address was not split, and the rest is that
    // argument unchanged.
    EXPECT_EQ(readFile(out), "1\n" + url);
    // An ended child stays a zombie until its parent waits for it. The check is repeated because
    // the reaping may come a little after the file appears.
    EXPECT_TRUE(eventually([] { return zombieChildren() == 0; }));
    EXPECT_EQ(device.urlsOpened(), std::vector<std::string>{url});
}

TEST_F(DeviceTest, AMissingBrowserOpenerIsReportedAsAFailure) {
    // With an empty folder as the whole PATH there is no xdg-open to find. The call must return
    // false, so the failed start has to be known before openUrl returns.
    fs::create_directories(dir_ / "empty");
    ::setenv("PATH", (dir_ / "empty").c_str(), 1);
    Device device(log_);
    device.setLaunchUrls(true);

    EXPECT_FALSE(device.openUrl("https://example.com"));
    EXPECT_TRUE(log_.contains("could not start xdg-open"));
}

TEST_F(DeviceTest, AppFilesLoadIgnoringUnknownKeysAndDefaultingOptionalOnes) {
    const fs::path minimal = dir_ / "app.json";
    // Leaves out the platform, which must then read Android, and adds a key with nested values,
    // which must not hinder the load.
    writeFile(minimal, R"({"applicationIdentifier":"a.b","productName":"P","future":[1,{"x":2}]})");
    struct Case {
        fs::path appJson;
        eng::DeviceSettings expected;
    };
    const std::vector<Case> cases = {
        {fs::path(STAMPEDE_ASSETS_DIR) / "app.json", {"Android", "com.lanestampede.game", "Lane Stampede"}},
        {minimal, {"Android", "a.b", "P"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.appJson);
        Device device(log_);
        ASSERT_EQ(device.loadSettings(c.appJson).error(), "");
        EXPECT_EQ(device.platform(), c.expected.platform);
        EXPECT_EQ(device.applicationIdentifier(), c.expected.applicationId);
        EXPECT_EQ(device.productName(), c.expected.productName);
    }
}

TEST_F(DeviceTest, ABadAppFileIsNamedWithTheFieldAndChangesNothing) {
    struct Case {
        const char* what;
        std::optional<std::string> contents;  // none: no file
        std::string fragment;
    };
    const std::vector<Case> cases = {
        {"missing file", std::nullopt, "not found"},
        {"bad JSON", R"({"applicationIdentifier": )", "parse error"},
        {"not an object", R"(["com.x"])", "not a JSON object"},
        {"missing identifier", R"({"productName":"P"})", "\"applicationIdentifier\" is missing"},
        {"missing product name", R"({"applicationIdentifier":"a.b"})", "\"productName\" is missing"},
        {"product name a number", R"({"applicationIdentifier":"a.b","productName":5})",
         "\"productName\" must be a string"},
        {"platform not text", R"({"applicationIdentifier":"a.b","productName":"P","platform":{}})",
         "\"platform\" must be a string"},
        {"empty identifier", R"({"applicationIdentifier":"","productName":"P"})",
         "\"applicationIdentifier\" must not be empty"},
    };
    // These values differ from those in the table, so a field that a failed load overwrote would
    // show. One device goes through all the cases and must keep them to the end.
    const fs::path good = dir_ / "good.json";
    writeFile(good, R"({"applicationIdentifier":"good.id","productName":"Good","platform":"Desk"})");
    Device device(log_);
    ASSERT_EQ(device.loadSettings(good).error(), "");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path appJson = dir_ / "app.json";
        // Removes the previous case's file, so a case without contents finds none wherever it
        // stands in the table.
        fs::remove(appJson);
        if (c.contents) writeFile(appJson, *c.contents);

        const std::string error = device.loadSettings(appJson).error();
        EXPECT_NE(error.find(appJson.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        EXPECT_EQ(device.applicationIdentifier(), "good.id");
        EXPECT_EQ(device.productName(), "Good");
        EXPECT_EQ(device.platform(), "Desk");
    }
}

TEST_F(DeviceTest, AFrameRateBelowOneIsRefusedAndTheLastOneKept) {
    Device device(log_);
    EXPECT_EQ(device.targetFrameRate(), 60);
    struct Case {
        int asked;
        int kept;
    };
    // After 0 and -1 the rate stays at 30, the last accepted value, rather than going back to the
    // initial 60. Those two refusals make the two error lines expected below, and 120 shows that a
    // later good value still gets through.
    const std::vector<Case> cases = {{30, 30}, {0, 30}, {-1, 30}, {120, 120}};
    for (const auto& c : cases) {
        device.setTargetFrameRate(c.asked);
        EXPECT_EQ(device.targetFrameRate(), c.kept) << c.asked;
    }
    EXPECT_EQ(errorLines(), 2);
}

}  // namespace
