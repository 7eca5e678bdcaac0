/*
 * Checks that a replay survives being written to a file and read back, and that damaged ones are
 * refused with an error naming the source and the fault. Two helpers build small valid replays.
 * The refusal tests each start from a valid one and spoil it in one of three ways: by editing its
 * JSON document, by replacing a piece of its text, or by cutting the file in half. The edited
 * documents go straight to replayFromJson(), while the spoiled texts go through readReplay(), so
 * parsing is tested as well.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

#include "engine/replay/Replay.h"
#include "tests/engine/ScratchFolder.h"

namespace {

using json = nlohmann::json;

// Reading compares this with the version stored in the replay and refuses a different one, so the
// helpers store the same string.
constexpr const char* kProgram = "1.0.0";

// Two seconds from a clock at zero: 120 frames, 100 fixed steps, two digests, one tap.
eng::Replay shortReplay() {
    eng::Replay replay;
    replay.program = kProgram;
    replay.seed = 42;
    replay.matchFrame = 1;
    replay.frames = 120;
    replay.steps = 100;
    replay.result = "win";
    // 120 frames run 100 steps, so frame 30 belongs to step 30 * 100 / 120 = 25; a different step
    // is refused on reading. Press and release share a frame and a step, which still counts as
    // being in order.
    replay.inputs = {{30, 25, {eng::InputEvent::Kind::PointerDown, {-100, 110}, {}}},
                     {30, 25, {eng::InputEvent::Kind::PointerUp, {-100, 110}, {}}}};
    // Digests come every 50 steps, so 100 steps need exactly two, for steps 50 and 100.
    replay.digests = {{50, 0x1234}, {100, 0xabcdef}};
    replay.finalDigest = 0xabcdef;
    return replay;
}

// A recording the program cut short (two programs out of step) keeps saying so.
eng::Replay cutReplay() {
    eng::Replay replay = shortReplay();
    replay.result = "out of step";
    replay.cutShort = true;
    return replay;
}

TEST(ReplayFileTest, AReplayReadsBackAsItWasWritten) {
    ScratchFolder folder("replay");
    const auto file = folder.path() / "match.json";
    for (const eng::Replay& replay : {shortReplay(), cutReplay()}) {
        // Both rounds use the same path, so the second replay also has to replace the first one's
        // file completely.
        ASSERT_TRUE(eng::writeReplay(file, replay));
        const eng::Result<eng::Replay> read = eng::readReplay(file, kProgram);
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(eng::replayToJson(read.value()), eng::replayToJson(replay));
        // The JSON comparison alone would not notice a field that replayToJson() leaves out, since
        // it would be absent on both sides. These checks look at the values themselves.
        EXPECT_EQ(read.value().cutShort, replay.cutShort);
        EXPECT_EQ(read.value().inputs[1].event.kind, eng::InputEvent::Kind::PointerUp);
        EXPECT_FLOAT_EQ(read.value().inputs[0].event.position.y, 110);
    }
}

TEST(ReplayFileTest, BrokenReplaysAreRefusedNamingWhatIsWrong) {
    // Each edit spoils a valid document, and the error must contain the text in says. That text
    // may be only a part of the message, so some rows stop before its end.
    struct Case {
        const char* name;
        std::function<void(json&)> edit;
        const char* says;
    };
    // An edit has to pass the checks that come before the one it aims at. The input out of order
    // is moved to frame 2 and also to step 1, because 2 * 100 / 120 rounds down to 1; with its old
    // step it could be refused for a step that does not fit its frame. Some rows sit just past a
    // limit, such as a match that begins on frame 121 of 120. The value 1e12 is refused although
    // it is whole, because JSON written with an exponent is held as a floating-point number.
    const std::vector<Case> cases = {
        {"another format", [](json& d) { d["format"] = 3; },
         "is a replay of format 3; this program reads formats 1 and 2"},
        {"commands in format 1", [](json& d) { d["commands"] = json::array(); },
         "a replay of format 1 holds no \"commands\""},
        {"a command of no side",
         [](json& d) {
             // Commands are allowed only from format 2 on, and the document starts as format 1.
             // Without this change the error would be about the format and not about the side.
             d["format"] = 2;
             d["commands"] = {{{"frame", 3}, {"side", "middle"}, {"command", 17}}};
         },
         "command 1: \"side\" must be left or right, not \"middle\""},
        {"a command beyond a byte",
         [](json& d) {
             // 256 is the first value that does not fit a byte.
             d["format"] = 2;
             d["commands"] = {{{"frame", 3}, {"side", "left"}, {"command", 256}}};
         },
         "\"command\" is 256, more than a replay can have (at most 255)"},
        {"commands out of order",
         [](json& d) {
             // Both commands are valid by themselves; only the step back from frame 3 to frame 1
             // is wrong.
             d["format"] = 2;
             d["commands"] = {{{"frame", 3}, {"side", "left"}, {"command", 17}},
                              {{"frame", 1}, {"side", "right"}, {"command", 18}}};
         },
         "command 2 comes before the command ahead of it"},
        {"another version", [](json& d) { d["program"] = "0.9.0"; },
         "was recorded by Lane Stampede 0.9.0; this is 1.0.0"},
        {"no seed", [](json& d) { d.erase("seed"); }, "\"seed\" is missing"},
        {"cut short in words", [](json& d) { d["cutShort"] = "yes"; },
         "\"cutShort\" must be true or false, not \"yes\""},
        {"a negative seed", [](json& d) { d["seed"] = -3; },
         "\"seed\" must be a whole number from 0 up, not -3"},
        {"frames as text", [](json& d) { d["frames"] = "many"; }, "\"frames\" must be a whole number"},
        {"a step the match lacks", [](json& d) { d["inputs"][0]["step"] = 5000; },
         "input 1 is on step 5000, which this match does not have (it runs 100 steps)"},
        {"a frame the match lacks", [](json& d) { d["inputs"][1]["frame"] = 500; },
         "input 2 is on frame 500, which this match does not have (it runs 120 frames)"},
        {"a step that does not fit the frame", [](json& d) { d["inputs"][0]["step"] = 26; },
         "input 1 is on step 26, but an input in frame 30 takes effect on step 25"},
        {"inputs out of order", [](json& d) { d["inputs"][1]["frame"] = 2, d["inputs"][1]["step"] = 1; },
         "input 2 comes before the input ahead of it"},
        {"an unknown input", [](json& d) { d["inputs"][0]["kind"] = "swipe"; },
         "input 1: \"kind\" must be down, up, move, text or key, not \"swipe\""},
        {"a tap without a place", [](json& d) { d["inputs"][0].erase("at"); }, "input 1: \"at\" is missing"},
        {"a tap beyond a float",
         [](json& d) {
             // 1e300 fits the double that JSON parsing yields but is far beyond a float, so it has
             // to be refused before it is narrowed.
             d["inputs"][0]["at"] = {1e300, 0};
         },
         "input 1: \"at\" must be [x, y], each within 1000000 either way, not [1e+300,0]"},
        {"cut after a digest", [](json& d) { d["digests"].erase(1); },
         "a match of 100 steps has 2 digests, not 1"},
        {"a digest off its step", [](json& d) { d["digests"][0]["step"] = 49; },
         "digest 1 is for step 49; digests come every 50 steps"},
        {"a digest that is no digest", [](json& d) { d["digests"][1]["digest"] = "xyz"; },
         "digest 2: a digest must be 16 hexadecimal digits, not \"xyz\""},
        {"steps that frames do not run", [](json& d) { d["steps"] = 150; },
         "120 frames run 100 steps, not 150"},
        {"a match that begins after its end", [](json& d) { d["matchFrame"] = 121; },
         "the match begins on frame 121, which the recording does not have"},
        // Counts beyond an hour of game time, or near the end of the clock's counters, are refused
        // before anything is allocated or run.
        {"2^62 frames", [](json& d) { d["frames"] = 1ULL << 62; },
         "\"frames\" is 4611686018427387904, more than a replay can have (at most 216000)"},
        {"2147483648 frames", [](json& d) { d["frames"] = 2147483648LL; },
         "\"frames\" is 2147483648, more than a replay can have"},
        {"frames beyond a signed count", [](json& d) { d["frames"] = UINT64_MAX; },
         "\"frames\" is 18446744073709551615, more than a replay can have"},
        {"frames as a fraction", [](json& d) { d["frames"] = 1e12; }, "\"frames\" must be a whole number"},
        {"steps near the end of the counter", [](json& d) { d["steps"] = INT64_MAX; },
         "\"steps\" is 9223372036854775807, more than a replay can have"},
        {"a start near the end of the frame counter", [](json& d) { d["start"]["frames"] = INT64_MAX - 5; },
         "start: \"frames\" is 9223372036854775802, more than a replay can have"},
        {"a start near the end of the step counter", [](json& d) { d["start"]["fixedSteps"] = INT64_MAX; },
         "start: \"fixedSteps\" is 9223372036854775807, more than a replay can have"},
        {"a start time far ahead", [](json& d) { d["start"]["fixedTime"] = 1e300; },
         "start: \"fixedTime\" must be from 0 to 1000000000, not 1e+300"},
        {"fixed steps ahead of the frames", [](json& d) { d["start"]["fixedTime"] = 500; },
         "start: \"fixedTime\" 500.000000 is not within a step before \"frameTime\" 0.000000"},
        {"an input on the last frame a counter holds", [](json& d) { d["inputs"][0]["frame"] = INT64_MAX; },
         "input 1: \"frame\" is 9223372036854775807, more than a replay can have"},
        {"a kind of a megabyte", [](json& d) { d["inputs"][0]["kind"] = std::string(1 << 20, 'k'); },
         "input 1: \"kind\" must be down, up, move, text or key, not \"kkkk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The document is built anew for each case, so one edit cannot carry over into the next.
        json doc = eng::replayToJson(shortReplay());
        c.edit(doc);
        const eng::Result<eng::Replay> read = eng::replayFromJson(doc, kProgram, "m.json");
        ASSERT_FALSE(read);
        EXPECT_NE(read.error().find(c.says), std::string::npos) << read.error();
        // Searching backwards from position 0 can match only at the start, so this checks that the
        // message begins with the name passed to replayFromJson().
        EXPECT_EQ(read.error().rfind("m.json", 0), 0u) << read.error();
        // This matters most for the kind of 1048576 letters, which would otherwise be repeated
        // whole in the message. That is also why its expected text stops after a few letters, with
        // no closing quote.
        EXPECT_LT(read.error().size(), 300u) << "a long value is cut short";
    }
}

// Copying or printing a value recurses once per level: a file nested deeper than any replay is
// refused before it is parsed, and a number beyond double is no whole replay.
TEST(ReplayFileTest, ADeeplyNestedOrOverflowingFileIsRefusedNamingIt) {
    ScratchFolder folder("replay");
    // dump() without arguments writes no spaces, and the field texts searched for below depend on
    // that form.
    const std::string whole = eng::replayToJson(shortReplay()).dump();
    struct Case {
        const char* field;
        std::string inner;
        const char* says;
    };
    // The nesting is spliced in as text because a JSON value this deep would itself have to be
    // walked level by level to be printed. The same goes for 1e400, which no double can hold.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::vector<Case> cases = {
        {"\"setup\":{}", "\"setup\":{\"a\":" + deep + "}",
         "is not a replay: its lists and objects nest deeper"},
        {"\"match\":{}", "\"match\":" + std::string(10000, '[') + std::string(10000, ']'),
         "is not a replay: its lists and objects nest deeper"},
        {"\"frames\":120", "\"frames\":1e400", "is not a whole replay: it is not valid JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        std::string text = whole;
        const size_t at = text.find(c.field);
        // If the replay no longer wrote the field in this form, the test stops here; replace()
        // would otherwise throw for a position past the end.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(c.field).size(), c.inner);
        const auto file = folder.path() / "m.json";
        writeFile(file, text);
        const eng::Result<eng::Replay> read = eng::readReplay(file, kProgram);
        ASSERT_FALSE(read);
        // The message must begin with the full path, a space and then the expected words, so the
        // file is named even when its content was never parsed.
        EXPECT_EQ(read.error().rfind(file.string() + " " + c.says, 0), 0u) << read.error();
    }
}

TEST(ReplayFileTest, ACutOrMissingFileIsRefusedNamingIt) {
    ScratchFolder folder("replay");
    const auto file = folder.path() / "cut.json";
    const std::string whole = eng::replayToJson(shortReplay()).dump();
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before it is read below. Half of the text lacks the closing brace, so it cannot be
    // valid JSON.
    std::ofstream(file) << whole.substr(0, whole.size() / 2);
    const eng::Result<eng::Replay> cut = eng::readReplay(file, kProgram);
    ASSERT_FALSE(cut);
    EXPECT_EQ(cut.error(),
              file.string() + " is not a whole replay: it is not valid JSON (cut short or edited?)");
    // The folder exists but this file was never written, so opening it is what fails.
    const eng::Result<eng::Replay> missing = eng::readReplay(folder.path() / "none.json", kProgram);
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("none.json"), std::string::npos);
}

}  // namespace
