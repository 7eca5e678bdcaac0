/*
 * Feeds argument lists to parseProgramOptions and compares the outcome as text. Lists that parse
 * are turned into a one-line summary of the options; for the others the full error message is
 * compared, wording included. Both kinds stand in tables, so a new flag means a new row and, if it
 * sets a new field, a new part in describe. A last test holds the help text against the list of
 * flags.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ProgramOptions.h"

namespace {

TEST(Options, FlagsAreReadIntoTheProgramOptions) {
    struct Case {
        std::vector<std::string> args;
        std::string check;  // what the options must show, in a short form
    };
    // Apart from the assets folder and the window word at the end, a field is named just when it
    // is set, so a row also fails when a flag sets something it should not. The order of the parts
    // is fixed here and does not follow the arguments.
    auto describe = [](const eng::ProgramOptions& o) {
        std::string s;
        // The seed, the matches and the host port are tested for presence and not for value, so a
        // given 0 is shown, as in "host=0".
        if (o.seed) s += "seed=" + std::to_string(*o.seed) + " ";
        if (!o.dataDir.empty()) s += "data=" + o.dataDir + " ";
        s += "assets=" + o.assetsDir + " ";
        if (o.headless) s += "headless ";
        if (o.autoplay) s += "autoplay ";
        if (o.matches) s += "matches=" + std::to_string(*o.matches) + " ";
        if (o.drive) s += "drive ";
        // The time is shown together with a screenshot. std::to_string writes six decimals, which
        // is why 1.5 reads "1.500000".
        if (!o.screenshot.empty()) s += "shot=" + o.screenshot + "@" + std::to_string(o.after) + " ";
        if (o.help) s += "help ";
        if (o.version) s += "version ";
        if (!o.platform.empty()) s += "platform=" + o.platform + " ";
        if (!o.difficulty.empty()) s += "difficulty=" + o.difficulty + " ";
        // This option is on unless the flag is given, so the summary names it when it is off.
        if (!o.rasterCache) s += "no-raster-cache ";
        if (o.hostPort) s += "host=" + std::to_string(*o.hostPort) + " ";
        if (!o.joinAddress.empty()) s += "join=" + o.joinAddress + ":" + std::to_string(o.joinPort) + " ";
        if (!o.code.empty()) s += "code=" + o.code + " ";
        // The window follows from other options: headless, drive and a screenshot each lead to
        // "no-window", while help and version leave it at "window".
        s += o.wantsWindow() ? "window" : "no-window";
        return s;
    };
    // "A" is the assets folder passed in as the default. The largest seed is 2^64 - 1. --host may
    // stand without a number: followed by another flag it takes port 47815, and a given 0 is
    // accepted. The code is kept as text, so "012345" does not lose its zero. Platform and
    // difficulty come back in one fixed spelling, "hard" as "HARD".
    const std::vector<Case> cases{
        {{}, "assets=A window"},
        {{"--seed", "42"}, "seed=42 assets=A window"},
        {{"--seed", "18446744073709551615"}, "seed=18446744073709551615 assets=A window"},
        {{"--data-dir", "/tmp/d", "--assets", "/x"}, "data=/tmp/d assets=/x window"},
        {{"--headless"}, "assets=A headless no-window"},
        {{"--autoplay"}, "assets=A autoplay window"},
        {{"--headless", "--autoplay", "--matches", "3"}, "assets=A headless autoplay matches=3 no-window"},
        {{"--headless", "--drive"}, "assets=A headless drive no-window"},
        {{"--drive"}, "assets=A drive no-window"},
        {{"--headless", "--drive", "--host", "0"}, "assets=A headless drive host=0 no-window"},
        {{"--headless", "--drive", "--join", "127.0.0.1:5000", "--code", "123456"},
         "assets=A headless drive join=127.0.0.1:5000 code=123456 no-window"},
        {{"--headless", "--screenshot", "s.png", "--after", "1.5"},
         "assets=A headless shot=s.png@1.500000 no-window"},
        {{"--after", "2", "--screenshot", "s.png"}, "assets=A shot=s.png@2.000000 no-window"},
        {{"--screenshot", "s.png"}, "assets=A shot=s.png@0.000000 no-window"},
        {{"--help"}, "assets=A help window"},
        {{"--platform", "desktop"}, "assets=A platform=Desktop window"},
        {{"--difficulty", "hard"}, "assets=A difficulty=HARD window"},
        {{"--difficulty", "easy", "--headless", "--autoplay"},
         "assets=A headless autoplay difficulty=EASY no-window"},
        {{"--platform", "android", "--headless"}, "assets=A headless platform=Android no-window"},
        {{"--no-raster-cache"}, "assets=A no-raster-cache window"},
        {{"--host", "--headless"}, "assets=A headless host=47815 no-window"},
        {{"--headless", "--host", "5000"}, "assets=A headless host=5000 no-window"},
        {{"--headless", "--host", "0", "--code", "012345"}, "assets=A headless host=0 code=012345 no-window"},
        {{"--headless", "--autoplay", "--matches", "2", "--join", "127.0.0.1", "--code", "123456"},
         "assets=A headless autoplay matches=2 join=127.0.0.1:47815 code=123456 no-window"},
        {{"--headless", "--join", "10.0.0.2:6000", "--code", "999999"},
         "assets=A headless join=10.0.0.2:6000 code=999999 no-window"},
        {{"--version"}, "assets=A version window"},
        // A value after "=" is the same as the next argument; only the first "=" splits.
        {{"--seed=42"}, "seed=42 assets=A window"},
        {{"--data-dir=/tmp/d", "--assets", "/x"}, "data=/tmp/d assets=/x window"},
        {{"--assets=/a=b"}, "assets=/a=b window"},
        {{"--headless", "--screenshot=s.png", "--after=1.5"},
         "assets=A headless shot=s.png@1.500000 no-window"},
        {{"--difficulty=hard", "--platform=desktop"}, "assets=A platform=Desktop difficulty=HARD window"},
    };
    for (const auto& c : cases) {
        const auto parsed = eng::parseProgramOptions(c.args, "A");
        // Stops the whole test at the first list that does not parse, since value() below needs a
        // parsed result. A mere difference in the summary lets the other rows run.
        ASSERT_TRUE(parsed) << c.check << ": " << parsed.error();
        EXPECT_EQ(describe(parsed.value()), c.check);
    }
}

TEST(Options, BadFlagsAreNamedInTheError) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // The rows cover unknown flags, missing or malformed values, and flags that do not fit
    // together. 99999999999999999999 is past 64 bits and "inf" is outside 0 to 3600, so both get
    // the same message as plain nonsense. A stray argument, such as the 6 after "--seed=5", counts
    // as an unknown flag. "--speed=3" is named without its value, but "-h=1" and "=5" in full.
    // Case matters: "HARD" is refused.
    const std::vector<Case> cases{
        {{"--speed"}, "unknown flag '--speed' (see --help)"},
        {{"seed"}, "unknown flag 'seed' (see --help)"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-3"}, "--seed needs a whole number from 0 up, not '-3'"},
        {{"--seed", "12x"}, "--seed needs a whole number from 0 up, not '12x'"},
        {{"--seed", "99999999999999999999"},
         "--seed needs a whole number from 0 up, not '99999999999999999999'"},
        {{"--screenshot", "s.png", "--after", "soon"},
         "--after needs a number of seconds from 0 to 3600, not 'soon'"},
        {{"--screenshot", "s.png", "--after", "-1"},
         "--after needs a number of seconds from 0 to 3600, not '-1'"},
        {{"--screenshot", "s.png", "--after", "inf"},
         "--after needs a number of seconds from 0 to 3600, not 'inf'"},
        {{"--screenshot", "s.png", "--after", "1e20"},
         "--after needs a number of seconds from 0 to 3600, not '1e20'"},
        {{"--screenshot", "s.png", "--after", "3600.5"},
         "--after needs a number of seconds from 0 to 3600, not '3600.5'"},
        {{"--after", "1"}, "--after goes with --screenshot FILE"},
        {{"--screenshot", ""}, "--screenshot needs a non-empty value"},
        {{"--data-dir", ""}, "--data-dir needs a non-empty value"},
        {{"--drive", "--screenshot", "s.png"}, "--drive and --screenshot do not go together"},
        {{"--platform", "ios"}, "--platform is android or desktop, not 'ios'"},
        {{"--platform"}, "--platform needs a value"},
        {{"--difficulty", "HARD"}, "--difficulty is easy, normal or hard, not 'HARD'"},
        {{"--replay", "m.json", "--difficulty", "easy"},
         "--replay does not go with --difficulty (the file holds the match's difficulty)"},
        {{"--headless", "--autoplay", "--matches", "0"}, "--matches needs a whole number from 1 up, not '0'"},
        {{"--headless", "--autoplay", "--matches", "two"},
         "--matches needs a whole number from 1 up, not 'two'"},
        {{"--autoplay", "--matches", "2"}, "--matches goes with --headless --autoplay"},
        {{"--headless", "--matches", "2"}, "--matches goes with --headless --autoplay"},
        {{"--headless", "--join", "127.0.0.1"}, "--join needs --code CODE"},
        {{"--headless", "--join", "127.0.0.1:0", "--code", "123456"},
         "--join needs ADDRESS or ADDRESS:PORT with a port from 1 to 65535, not '127.0.0.1:0'"},
        {{"--headless", "--join", ":5000", "--code", "123456"}, "--join needs an address, not ':5000'"},
        {{"--headless", "--host", "--code", "12345"},
         "--code needs the six digits the host shows, not '12345'"},
        {{"--headless", "--host", "--join", "127.0.0.1", "--code", "123456"},
         "--host and --join do not go together"},
        {{"--headless", "--code", "123456"}, "--code goes with --host or --join"},
        {{"--host"}, "--host and --join go with --headless"},
        {{"--headless", "--replay", "m.json", "--host"}, "--host and --join do not go with --replay"},
        {{"--seed="}, "--seed needs a whole number from 0 up, not ''"},
        {{"--data-dir="}, "--data-dir needs a non-empty value"},
        {{"--seed=5", "6"}, "unknown flag '6' (see --help)"},
        {{"--speed=3"}, "unknown flag '--speed' (see --help)"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--help="}, "--help takes no value"},
        {{"-h=1"}, "unknown flag '-h=1' (see --help)"},
        {{"=5"}, "unknown flag '=5' (see --help)"},
    };
    for (const auto& c : cases) {
        const auto parsed = eng::parseProgramOptions(c.args, "A");
        // The error is read below, so a list that parses by mistake ends the test here.
        ASSERT_FALSE(parsed) << c.error;
        EXPECT_EQ(parsed.error(), c.error);
    }
}

TEST(Options, TheHelpNamesEveryFlag) {
    const std::string usage = eng::programUsage();
    for (const std::string& flag : eng::programFlags()) {
        // A flag counts as named when a space stands before it and a space or comma after it.
        // Without that, a flag --data would pass on the strength of --data-dir.
        const bool named = usage.find(" " + flag + " ") != std::string::npos ||
                           usage.find(" " + flag + ",") != std::string::npos;
        EXPECT_TRUE(named) << flag;
    }
}

}  // namespace
