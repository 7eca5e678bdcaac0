/*
 * Checks where the window's place is stored and how its file is written and read. The fixture
 * provides a path in a scratch folder and keeps the process's environment intact around tests that
 * change it. Reading has three outcomes, which the tests keep apart: a place, success without a
 * place when no file exists, and an error that begins with the file's path.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "app/WindowPlacementFile.h"
#include "tests/engine/ScratchFolder.h"

namespace {

namespace fs = std::filesystem;

// A scratch folder for the file, and the configuration variables as the test sets them, given
// back afterwards.
class WindowPlacementFileTest : public ::testing::Test {
protected:
    // Variables that are unset leave no entry in saved_, which is how TearDown knows to leave them
    // unset.
    void SetUp() override {
        for (const char* name : {"XDG_CONFIG_HOME", "HOME"})
            if (const char* value = std::getenv(name)) saved_.push_back({name, value});
    }
    // Clears both variables first, so one that a test set but that was unset before does not stay
    // behind for later tests.
    void TearDown() override {
        ::unsetenv("XDG_CONFIG_HOME");
        ::unsetenv("HOME");
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
    }
    // A null value removes the variable, while "" sets it to empty; the cases below need both
    // states.
    static void set(const char* name, const char* value) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }

    ScratchFolder scratch_{"window-placement"};
    // Built from scratch_, so it must stay declared after it: members are initialised in
    // declaration order.
    fs::path file_ = scratch_.path() / "window.json";
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(WindowPlacementFileTest, TheFileLivesInTheConfigurationFolder) {
    struct Case {
        const char* config;
        const char* home;
        std::optional<std::string> file;
    };
    // An absolute XDG_CONFIG_HOME wins. Unset, empty or relative, it gives way to .config under
    // HOME, and when HOME is relative or unset too, there is no path at all.
    const std::vector<Case> cases{
        {"/c", "/h", "/c/lane-stampede/window.json"},
        {nullptr, "/h", "/h/.config/lane-stampede/window.json"},
        {"", "/h", "/h/.config/lane-stampede/window.json"},
        {"relative/config", "/h", "/h/.config/lane-stampede/window.json"},
        {nullptr, "relative", std::nullopt},
        {nullptr, nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        set("XDG_CONFIG_HOME", c.config);
        set("HOME", c.home);
        const auto file = eng::windowPlacementFile();
        const std::string shown = c.config ? c.config : "(unset)";
        EXPECT_EQ(file ? std::optional<std::string>(file->string()) : std::nullopt, c.file) << shown;
    }
}

TEST_F(WindowPlacementFileTest, APlaceWrittenIsReadBack) {
    // The first place has a negative x, as on a display left of the main one; the second has the
    // fullscreen flag set, so both values of it make the trip.
    for (const eng::WindowPlacement& place :
         {eng::WindowPlacement{-1200, 40, 800, 450, false}, eng::WindowPlacement{0, 0, 1920, 1080, true}}) {
        ASSERT_TRUE(eng::writeWindowPlacement(file_, place));
        const auto read = eng::readWindowPlacement(file_);
        // The result wraps an optional: the first test is that reading succeeded, the second that
        // a place was there.
        ASSERT_TRUE(read && read.value()) << read.error();
        const eng::WindowPlacement& got = *read.value();
        // As lists of int, with the flag as 0 or 1, a mismatch prints all five values together.
        EXPECT_EQ(std::vector<int>({got.x, got.y, got.width, got.height, got.fullscreen}),
                  std::vector<int>({place.x, place.y, place.width, place.height, place.fullscreen}));
    }
}

TEST_F(WindowPlacementFileTest, NoFileIsNoPlaceAndABadOneSaysWhy) {
    EXPECT_TRUE(eng::readWindowPlacement(file_) && !eng::readWindowPlacement(file_).value());
    struct Case {
        std::string text;
        std::string error;  // after the file's name and ": "
    };
    // Has no braces, so that the cases below can add further keys before closing the object.
    const std::string good = R"("x": 1, "y": 2, "width": 800, "height": 450, "fullscreen": false)";
    // Bounds are part of the messages: -70000 fits an int but misses the limit of -65536, while
    // 99999999999 and 18446744073709551615 exceed a 32-bit int and are called out of range. A
    // missing "fullscreen" reads like a wrongly typed one, unlike a missing "x". The last case is
    // valid JSON with a good place, refused for its length alone.
    const std::vector<Case> cases{
        {"", "no JSON"},
        {"{\"x\": 1", "no JSON"},
        {"[1, 2, 3]", "it is no JSON object"},
        {R"({"y": 2, "width": 800, "height": 450, "fullscreen": false})", "no \"x\""},
        {R"({"x": "1", "y": 2, "width": 800, "height": 450, "fullscreen": false})",
         "\"x\" is no whole number"},
        {R"({"x": 1.5, "y": 2, "width": 800, "height": 450, "fullscreen": false})",
         "\"x\" is no whole number"},
        {R"({"x": 1, "y": 2, "width": 0, "height": 450, "fullscreen": false})",
         "\"width\" is 0, not 320 to 16384"},
        {R"({"x": 1, "y": 2, "width": 800, "height": -450, "fullscreen": false})",
         "\"height\" is -450, not 180 to 16384"},
        {R"({"x": -70000, "y": 2, "width": 800, "height": 450, "fullscreen": false})",
         "\"x\" is -70000, not -65536 to 65536"},
        {R"({"x": 99999999999, "y": 2, "width": 800, "height": 450, "fullscreen": false})",
         "\"x\" is out of range"},
        {R"({"x": 18446744073709551615, "y": 2, "width": 800, "height": 450, "fullscreen": false})",
         "\"x\" is out of range"},
        {R"({"x": 1, "y": 2, "width": 800, "height": 450, "fullscreen": 1})",
         "\"fullscreen\" is not true or false"},
        {R"({"x": 1, "y": 2, "width": 800, "height": 450})", "\"fullscreen\" is not true or false"},
        {"{" + good + "," + std::string(5000, ' ') + "\"pad\": 0}", "longer than a window's place can be"},
    };
    for (const auto& c : cases) {
        writeFile(file_, c.text);
        const auto read = eng::readWindowPlacement(file_);
        ASSERT_FALSE(read) << c.text;
        // The echoed text is cut to 80 characters because the padded case runs to over 5000.
        EXPECT_EQ(read.error(), file_.string() + ": " + c.error) << c.text.substr(0, 80);
    }
    writeFile(file_, "{" + good + ", \"later\": [1]}");
    EXPECT_TRUE(eng::readWindowPlacement(file_)) << "keys of a later version are no fault";
}

TEST_F(WindowPlacementFileTest, AFolderAtTheFilesPlaceIsNoFileAndIsLeftAsItIs) {
    fs::create_directories(file_);
    const auto read = eng::readWindowPlacement(file_);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), file_.string() + ": not a regular file");
    EXPECT_FALSE(eng::writeWindowPlacement(file_, {0, 0, 800, 450, false}));
    // The folder is empty, so a plain remove would succeed on it; the failed write must not have
    // cleared it away.
    EXPECT_TRUE(fs::is_directory(file_));
}

}  // namespace
