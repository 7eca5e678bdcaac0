/*
 * Turns a recorded match into JSON and back, and refuses a file that does not agree with itself.
 * Reading goes from readReplay through replayFromJson, which checks the versions first, then the
 * type and range of the fields, then how the parts fit together. For that last stage stepsOfFrames
 * runs the clock again from the recorded start, and the step count and each input's step are held
 * against its result. Failures travel up as Result values whose text names the source and the
 * entry at fault. Writing goes through replayToJson, which picks the format by whether there are
 * commands.
 */
#include "engine/replay/Replay.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "engine/core/Quoted.h"
#include "engine/device/FileIo.h"
#include "engine/json/JsonText.h"

namespace eng {

namespace {

using json = nlohmann::json;

// The cap handed to Clock::takeFixedStep when the recording's frames are counted out again.
// kMostSteps rests on it too, so the two change together.
constexpr int kMaxStepsPerFrame = 10;
// Bounds on a file's counts, checked before anything is allocated or run: a recording is at most an
// hour of game time, like --after and a driver request, and begins on a clock that has run at most
// some thirty years, so that no count the clock adds to can overflow.
constexpr long long kMostFrames = Replay::kLongestSeconds * 60;
// For an hour of 3600 seconds this makes 216,000 frames and 2,160,000 steps.
constexpr long long kMostSteps = kMostFrames * kMaxStepsPerFrame;
constexpr double kLatestStart = 1e9;
// Roomy enough for kLatestStart: 1e9 seconds at 60 frames a second are 6e10 frames. Adding a whole
// recording still stays far below the limit of a long long.
constexpr long long kMostStartCount = 100'000'000'000;

// Ties an event kind to its word in the file.
struct KindName {
    InputEvent::Kind kind;
    const char* name;
};
// Serves both directions, kindName for writing and kindNamed for reading. A new kind needs a row
// here and a raised array size, and the list of words in kindNamed's message has to follow.
constexpr std::array<KindName, 5> kKinds{{{InputEvent::Kind::PointerDown, "down"},
                                          {InputEvent::Kind::PointerUp, "up"},
                                          {InputEvent::Kind::PointerMove, "move"},
                                          {InputEvent::Kind::Text, "text"},
                                          {InputEvent::Kind::Key, "key"}}};

const char* kindName(InputEvent::Kind kind) {
    for (const KindName& k : kKinds)
        if (k.kind == kind) return k.name;
    // Reached only by a kind without a row in the table; kindNamed would refuse this mark when the
    // file is read back.
    return "?";
}

// Decides whether an input carries "at" or "text". Writer and reader both ask here, so they cannot
// disagree; a new kind counts as having a position unless it is excluded here.
bool hasPosition(InputEvent::Kind kind) {
    return kind != InputEvent::Kind::Text && kind != InputEvent::Kind::Key;
}

json inputToJson(const ReplayInput& input) {
    json out{{"frame", input.frame}, {"step", input.step}, {"kind", kindName(input.event.kind)}};
    if (hasPosition(input.event.kind))
        out["at"] = {input.event.position.x, input.event.position.y};
    else
        out["text"] = input.event.text;
    return out;
}

// The clock's now is left out, because readStart sets it again from frameTime.
json clockToJson(const Clock& clock) {
    return {{"frames", clock.frames},
            {"fixedSteps", clock.fixedSteps},
            {"frameTime", clock.frameTime},
            {"fixedTime", clock.fixedTime}};
}

// Reads the fields of one object, naming the first that is missing or of the wrong kind.
class Fields {
public:
    // Keeps a reference to the object, which must outlive this reader. The prefix goes in front of
    // each message, so it should already end in a separator, as in "source: start: ".
    Fields(const json& object, std::string where) : object_(object), where_(std::move(where)) {}

    const std::string& error() const { return error_; }
    // An empty message means success, so an error text must never be empty.
    bool ok() const { return error_.empty(); }

    template <class T>
    T get(const char* key, json::value_t kind, const char* what) {
        // On failure the caller gets an empty value rather than an exception. It can thus read a
        // run of fields and test ok() once, as long as it does so before relying on any of them.
        const json* value = find(key, kind, what);
        return value ? value->get<T>() : T{};
    }
    // A whole number from 0 to `most`.
    long long count(const char* key, long long most) {
        const json* value = find(key, json::value_t::number_unsigned, "a whole number from 0 up");
        if (!value) return 0;
        // Unsigned values are compared as unsigned: 18446744073709551615 turned into a long long
        // would be -1 and slip under the bound.
        const bool beyond = value->is_number_unsigned()
                                ? value->get<std::uint64_t>() > static_cast<std::uint64_t>(most)
                                : value->get<long long>() > most;
        if (!beyond) return value->get<long long>();
        error_ = where_ + "\"" + key + "\" is " + shownJson(*value) +
                 ", more than a replay can have (at most " + std::to_string(most) + ")";
        return 0;
    }
    // A number from 0 to `most`.
    double number(const char* key, double most) {
        // Asking for number_float accepts whole numbers too, so a time written as 0 is as good as
        // 0.0.
        const json* value = find(key, json::value_t::number_float, "a number");
        if (!value) return 0;
        const double number = value->get<double>();
        // Phrased as what is accepted, so that a NaN, for which both comparisons are false, falls
        // through to the error.
        if (number >= 0 && number <= most) return number;
        error_ = where_ + "\"" + key + "\" must be from 0 to " +
                 std::to_string(static_cast<long long>(most)) + ", not " + shownJson(*value);
        return 0;
    }
    // The reference points into the document read, or to the shared null value on failure, so it
    // must not be used after the document is gone.
    const json& node(const char* key, json::value_t kind, const char* what) {
        // Static, because a reference to it is returned when the field is missing or of the wrong
        // type.
        static const json none;
        const json* value = find(key, kind, what);
        return value ? *value : none;
    }

private:
    // Looser than comparing types. number_float stands for any number, and number_unsigned also
    // takes a signed integer that is not negative, which is how the library holds a number built
    // in code from a long long rather than parsed from text.
    static bool fits(const json& value, json::value_t kind) {
        if (kind == json::value_t::number_float) return value.is_number();
        if (kind == json::value_t::number_unsigned)
            return value.is_number_unsigned() || (value.is_number_integer() && value.get<long long>() >= 0);
        return value.type() == kind;
    }
    // The one place where fields are looked up. Once an error is set, each later lookup returns
    // null without touching it, so the message names the first fault and not its consequences.
    const json* find(const char* key, json::value_t kind, const char* what) {
        if (!ok()) return nullptr;
        // The test for an object comes first, so an entry such as 7 in a list of inputs is
        // reported as lacking the field.
        if (!object_.is_object() || !object_.contains(key)) {
            error_ = where_ + "\"" + key + "\" is missing";
            return nullptr;
        }
        const json& value = object_.at(key);
        if (!fits(value, kind)) {
            error_ = where_ + "\"" + key + "\" must be " + what + ", not " + shownJson(value);
            return nullptr;
        }
        return &value;
    }

    const json& object_;
    std::string where_;
    std::string error_;
};

// A point the pointer can be at: far beyond the screen, yet a float (1e300 would be out of range).
constexpr double kFarthestPoint = 1e6;

// The type is tested before the value is taken, since the library throws when a text is read as a
// number.
bool withinReach(const json& v) { return v.is_number() && std::fabs(v.get<double>()) <= kFarthestPoint; }

// Matches the exact lower-case word. The message has no place in it; the caller puts that in
// front.
Result<InputEvent::Kind> kindNamed(const std::string& name) {
    for (const KindName& k : kKinds)
        if (name == k.name) return k.kind;
    return Failure{"\"kind\" must be down, up, move, text or key, not " + inQuotes(name, '"')};
}

// Checks one input by itself. Whether its frame and step belong to this recording is left to
// checkInputs, which needs the whole replay.
Result<ReplayInput> inputFromJson(const json& doc, const std::string& where) {
    Fields fields(doc, where);
    ReplayInput input;
    input.frame = fields.count("frame", kMostFrames);
    input.step = fields.count("step", kMostSteps);
    const auto kindText = fields.get<std::string>("kind", json::value_t::string, "a text");
    // Must come before the kind is looked up: a missing "kind" yields an empty text, which would
    // otherwise be reported as an unknown word.
    if (!fields.ok()) return Failure{fields.error()};
    const Result<InputEvent::Kind> kind = kindNamed(kindText);
    if (!kind) return Failure{where + kind.error()};
    input.event.kind = kind.value();
    // Text and key inputs end here, with their position left at its default.
    if (!hasPosition(input.event.kind)) {
        input.event.text = fields.get<std::string>("text", json::value_t::string, "a text");
        if (!fields.ok()) return Failure{fields.error()};
        return input;
    }
    const json& at = fields.node("at", json::value_t::array, "[x, y]");
    if (!fields.ok()) return Failure{fields.error()};
    // The size is tested first, because reading a constant array beyond its end is undefined.
    if (at.size() != 2 || !withinReach(at[0]) || !withinReach(at[1]))
        return Failure{where + "\"at\" must be [x, y], each within " +
                       std::to_string(static_cast<long long>(kFarthestPoint)) + " either way, not " +
                       shownJson(at)};
    input.event.position = {at[0].get<float>(), at[1].get<float>()};
    return input;
}

// Takes exactly 16 digits, which fill 64 bits, so the number cannot overflow.
Result<std::uint64_t> digestFromText(const std::string& text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    // The parser stops quietly at the first character that is no hexadecimal digit, so the end is
    // compared as well: "0x" in front would stop it after the 0.
    if (text.size() != 16 || error != std::errc() || end != text.data() + text.size())
        return Failure{"a digest must be 16 hexadecimal digits, not " + inQuotes(text, '"')};
    return value;
}

// The steps the recording runs, by the runtime's own clock arithmetic: `firstSteps[f - 1]` is the
// step an input in frame f takes effect on.
std::vector<long long> stepsOfFrames(const Clock& start, long long frames) {
    // Gets one entry per frame and one more for the total. If three frames run 1, 0 and 2 steps,
    // the list is 1, 2, 2 and then 3: a frame without a step shares its number with the next one.
    std::vector<long long> firstSteps;
    // The caller has bounded the frames through Fields::count, which keeps this allocation and the
    // loop below within kMostFrames.
    firstSteps.reserve(static_cast<size_t>(frames) + 1);
    Clock clock = start;
    long long steps = 0;
    for (long long f = 0; f < frames; ++f) {
        clock.beginFrame(Replay::kFrame);
        // Noted before this frame's steps are counted, since an input takes effect on the first
        // step still to come.
        firstSteps.push_back(steps + 1);
        // s counts the steps within this frame, which is what the cap applies to; steps runs on
        // through the recording.
        for (int s = 0; clock.takeFixedStep(s, kMaxStepsPerFrame); ++s) ++steps;
    }
    firstSteps.push_back(steps);  // the last entry: the steps of the whole recording
    return firstSteps;
}

// Needs firstSteps to hold an entry for each of replay.frames, as stepsOfFrames builds it.
Result<void> checkInputs(const Replay& replay, const std::vector<long long>& firstSteps,
                         const std::string& source) {
    long long lastFrame = 0;
    for (size_t i = 0; i < replay.inputs.size(); ++i) {
        const ReplayInput& input = replay.inputs[i];
        const std::string where = source + ": input " + std::to_string(i + 1) + " ";
        // One step beyond the end is allowed: when the last frames run no step, an input in them
        // waits for a step that never came. After 100 steps that is step 101.
        if (input.step < 1 || input.step > replay.steps + 1)
            return Failure{where + "is on step " + std::to_string(input.step) +
                           ", which this match does not have (it runs " + std::to_string(replay.steps) +
                           " steps)"};
        // Also guards the index into firstSteps further down.
        if (input.frame < 1 || input.frame > replay.frames)
            return Failure{where + "is on frame " + std::to_string(input.frame) +
                           ", which this match does not have (it runs " + std::to_string(replay.frames) +
                           " frames)"};
        // Inputs on the same frame are fine, and keep the order of the list.
        if (input.frame < lastFrame) return Failure{where + "comes before the input ahead of it"};
        const long long expected = firstSteps[static_cast<size_t>(input.frame - 1)];
        if (input.step != expected)
            return Failure{where + "is on step " + std::to_string(input.step) + ", but an input in frame " +
                           std::to_string(input.frame) + " takes effect on step " + std::to_string(expected)};
        lastFrame = input.frame;
    }
    return {};
}

Result<ReplayCommand> commandFromJson(const json& doc, const std::string& where) {
    Fields fields(doc, where);
    ReplayCommand command;
    command.frame = fields.count("frame", kMostFrames);
    const auto side = fields.get<std::string>("side", json::value_t::string, "a text");
    // The bound of 255 lets the code fit the byte it is cast to below.
    const long long code = fields.count("command", 255);
    if (!fields.ok()) return Failure{fields.error()};
    if (side != "left" && side != "right")
        return Failure{where + "\"side\" must be left or right, not " + inQuotes(side, '"')};
    command.rightSide = side == "right";
    command.code = static_cast<std::uint8_t>(code);
    return command;
}

json commandToJson(const ReplayCommand& command) {
    return {
        {"frame", command.frame}, {"side", command.rightSide ? "right" : "left"}, {"command", command.code}};
}

// Commands in frame order, each on a frame the recording runs; a frame holds at most as many as
// the two sides can give in it.
Result<void> checkCommands(const Replay& replay, const std::string& source) {
    // The most commands one frame may hold, for both sides together.
    constexpr size_t kMostPerFrame = 32;
    long long lastFrame = 0;
    size_t inFrame = 0;
    for (size_t i = 0; i < replay.commands.size(); ++i) {
        const ReplayCommand& command = replay.commands[i];
        const std::string where = source + ": command " + std::to_string(i + 1) + " ";
        if (command.frame < 1 || command.frame > replay.frames)
            return Failure{where + "is on frame " + std::to_string(command.frame) +
                           ", which this match does not have (it runs " + std::to_string(replay.frames) +
                           " frames)"};
        if (command.frame < lastFrame) return Failure{where + "comes before the command ahead of it"};
        // Counts the run of equal frames, which works because the order has just been checked.
        // Frames 5, 5, 7 give 1, 2, 1; lastFrame starts at 0, which no valid command has, so the
        // first one counts as 1.
        inFrame = command.frame == lastFrame ? inFrame + 1 : 1;
        if (inFrame > kMostPerFrame)
            return Failure{where + "is one too many on frame " + std::to_string(command.frame) +
                           " (at most " + std::to_string(kMostPerFrame) + ")"};
        lastFrame = command.frame;
    }
    return {};
}

Result<void> checkDigests(const Replay& replay, const std::string& source) {
    // Whole division drops an unfinished stretch at the end: with a digest every 60 steps, a match
    // of 150 would have two, for steps 60 and 120.
    const auto expected = static_cast<size_t>(replay.steps / Replay::kDigestEvery);
    if (replay.digests.size() != expected)
        return Failure{source + ": a match of " + std::to_string(replay.steps) + " steps has " +
                       std::to_string(expected) + " digests, not " + std::to_string(replay.digests.size())};
    // With the count settled, each digest must sit at its own multiple, which rules out gaps,
    // duplicates and a wrong order in one pass.
    for (size_t i = 0; i < replay.digests.size(); ++i)
        if (replay.digests[i].step != static_cast<long long>(i + 1) * Replay::kDigestEvery)
            return Failure{source + ": digest " + std::to_string(i + 1) + " is for step " +
                           std::to_string(replay.digests[i].step) + "; digests come every " +
                           std::to_string(Replay::kDigestEvery) + " steps"};
    return {};
}

// The clock arithmetic gives the steps; a file whose count differs was cut or edited.
Result<void> checkLength(const Replay& replay, const std::vector<long long>& firstSteps,
                         const std::string& source) {
    // Frames count from 1, so a recording of no frames fails here, whatever matchFrame says.
    if (replay.matchFrame < 1 || replay.matchFrame > replay.frames)
        return Failure{source + ": the match begins on frame " + std::to_string(replay.matchFrame) +
                       ", which the recording does not have (it runs " + std::to_string(replay.frames) +
                       " frames)"};
    // The last entry is the total that stepsOfFrames arrived at, not a first step.
    if (firstSteps.back() != replay.steps)
        return Failure{source + ": " + std::to_string(replay.frames) + " frames run " +
                       std::to_string(firstSteps.back()) + " steps, not " + std::to_string(replay.steps)};
    return {};
}

// The runtime's clock after any frame: the fixed steps' time at most a step behind the frame's, never
// ahead of it. A clock edited otherwise would run no step, or a backlog, for the whole match.
Result<void> checkStartTimes(const Clock& start, const std::string& source) {
    // Doubles near kLatestStart lie about 1e-7 apart, so this leaves room for rounding even there.
    constexpr double kSlack = 1e-6;
    const double behind = start.frameTime - start.fixedTime;
    // Negative means the fixed steps are ahead of the frame time; more than one step means a
    // backlog.
    if (behind >= -kSlack && behind <= Clock::kFixedStep + kSlack) return {};
    return Failure{source + ": start: \"fixedTime\" " + std::to_string(start.fixedTime) +
                   " is not within a step before \"frameTime\" " + std::to_string(start.frameTime) +
                   ", as no clock that ran frames can be"};
}

Result<void> readStart(const json& doc, Replay& replay, const std::string& source) {
    Fields fields(doc, source + ": start: ");
    replay.start.frames = fields.count("frames", kMostStartCount);
    replay.start.fixedSteps = fields.count("fixedSteps", kMostStartCount);
    replay.start.frameTime = fields.number("frameTime", kLatestStart);
    replay.start.fixedTime = fields.number("fixedTime", kLatestStart);
    // Derived, not read; the file holds no value for it.
    replay.start.now = replay.start.frameTime;
    // Comes before the comparison of the two times, because a field that failed reads as 0 and
    // would bring up the wrong complaint.
    if (!fields.ok()) return Failure{fields.error()};
    return checkStartTimes(replay.start, source);
}

// Stops at the first bad entry and leaves the replay partly filled; the caller then drops it.
// Messages number the entries from 1.
Result<void> readLists(const json& inputs, const json& digests, Replay& replay, const std::string& source) {
    for (size_t i = 0; i < inputs.size(); ++i) {
        auto input = inputFromJson(inputs[i], source + ": input " + std::to_string(i + 1) + ": ");
        if (!input) return Failure{input.error()};
        replay.inputs.push_back(std::move(input.value()));
    }
    for (size_t i = 0; i < digests.size(); ++i) {
        const std::string where = source + ": digest " + std::to_string(i + 1) + ": ";
        Fields fields(digests[i], where);
        ReplayDigest digest;
        digest.step = fields.count("step", kMostSteps);
        const auto text = fields.get<std::string>("digest", json::value_t::string, "a text");
        if (!fields.ok()) return Failure{fields.error()};
        const Result<std::uint64_t> value = digestFromText(text);
        if (!value) return Failure{where + value.error()};
        digest.value = value.value();
        replay.digests.push_back(digest);
    }
    return {};
}

// Format 2 may hold commands; format 1 never does.
Result<void> readCommands(const json& doc, Replay& replay, const std::string& source) {
    // Either format may do without the list, which then stays empty.
    if (!doc.contains("commands")) return {};
    // Relies on checkVersions having set the format already.
    if (replay.format == Replay::kPlainFormat)
        return Failure{source + ": a replay of format 1 holds no \"commands\""};
    Fields fields(doc, source + ": ");
    const json& commands = fields.node("commands", json::value_t::array, "a list");
    if (!fields.ok()) return Failure{fields.error()};
    // Bounds the list before it is converted; the limit per frame is checked afterwards.
    if (commands.size() > static_cast<size_t>(kMostFrames))
        return Failure{source + ": " + std::to_string(commands.size()) +
                       " commands are more than a replay can have"};
    for (size_t i = 0; i < commands.size(); ++i) {
        auto command = commandFromJson(commands[i], source + ": command " + std::to_string(i + 1) + ": ");
        if (!command) return Failure{command.error()};
        replay.commands.push_back(command.value());
    }
    // Needs replay.frames, so this function has to run after the frame count is read.
    return checkCommands(replay, source);
}

// Comes before the other fields are read, so a file of another format is refused for its format
// and not for a field it happens to lack.
Result<void> checkVersions(Fields& fields, const std::string& program, const std::string& source,
                           Replay& replay) {
    // The bound makes the later cast to int lose nothing.
    const long long format = fields.count("format", std::numeric_limits<int>::max());
    if (!fields.ok()) return Failure{fields.error()};
    if (format != Replay::kFormat && format != Replay::kPlainFormat)
        return Failure{source + " is a replay of format " + std::to_string(format) +
                       "; this program reads formats " + std::to_string(Replay::kPlainFormat) + " and " +
                       std::to_string(Replay::kFormat)};
    replay.format = static_cast<int>(format);
    replay.program = fields.get<std::string>("program", json::value_t::string, "a text");
    if (!fields.ok()) return Failure{fields.error()};
    // Any difference in the text refuses the file, because the replay depends on the program
    // behaving exactly alike.
    if (replay.program != program)
        return Failure{source + " was recorded by Lane Stampede " + shortened(replay.program) + "; this is " +
                       program + ", which may play the match differently"};
    return {};
}

}  // namespace

std::string digestText(std::uint64_t digest) {
    // Sixteen digits and the closing zero byte.
    char text[17];
    // Pads with zeros, as digestFromText insists on 16 digits: 255 becomes 00000000000000ff. The
    // cast fits the argument to the format on platforms where a 64-bit integer is another type.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}

json replayToJson(const Replay& replay) {
    json inputs = json::array();
    for (const ReplayInput& input : replay.inputs) inputs.push_back(inputToJson(input));
    json digests = json::array();
    for (const ReplayDigest& d : replay.digests)
        digests.push_back({{"step", d.step}, {"digest", digestText(d.value)}});
    // The format follows from the commands and not from replay.format, so a replay without any is
    // written in the plain format whatever it was read from.
    json out{{"format", replay.commands.empty() ? Replay::kPlainFormat : Replay::kFormat},
             {"program", replay.program},
             {"seed", replay.seed},
             {"start", clockToJson(replay.start)},
             {"setup", replay.setup},
             {"match", replay.match},
             {"matchFrame", replay.matchFrame},
             {"frames", replay.frames},
             {"steps", replay.steps},
             {"result", replay.result},
             {"inputs", inputs},
             {"digests", digests},
             {"final", digestText(replay.finalDigest)}};
    // Written only when true; the reader leaves the flag at its default when the field is absent.
    if (replay.cutShort) out["cutShort"] = true;
    if (replay.commands.empty()) return out;
    json commands = json::array();
    for (const ReplayCommand& c : replay.commands) commands.push_back(commandToJson(c));
    out["commands"] = commands;
    return out;
}

// Accepts or refuses the document as a whole. The order of steps matters: each check relies on the
// ranges and counts that the ones before it have settled.
Result<Replay> replayFromJson(const json& doc, const std::string& program, const std::string& source) {
    if (!doc.is_object()) return Failure{source + " is not a replay: it holds no JSON object"};
    Replay replay;
    Fields fields(doc, source + ": ");
    if (Result<void> versions = checkVersions(fields, program, source, replay); !versions)
        return Failure{versions.error()};
    replay.seed =
        fields.get<std::uint64_t>("seed", json::value_t::number_unsigned, "a whole number from 0 up");
    // On failure this refers to a null value, so it may be used only after ok() is tested below.
    const json& start = fields.node("start", json::value_t::object, "an object");
    replay.setup = fields.node("setup", json::value_t::object, "an object");
    replay.match = fields.node("match", json::value_t::object, "an object");
    replay.matchFrame = fields.count("matchFrame", kMostFrames);
    replay.frames = fields.count("frames", kMostFrames);
    replay.steps = fields.count("steps", kMostSteps);
    replay.result = fields.get<std::string>("result", json::value_t::string, "a text");
    const json& inputs = fields.node("inputs", json::value_t::array, "a list");
    const json& digests = fields.node("digests", json::value_t::array, "a list");
    const auto finalText = fields.get<std::string>("final", json::value_t::string, "a text");
    // Asked for only when present, since Fields treats a missing field as an error.
    if (doc.contains("cutShort"))
        replay.cutShort = fields.get<bool>("cutShort", json::value_t::boolean, "true or false");
    // One test for the whole run of fields above.
    if (!fields.ok()) return Failure{fields.error()};
    if (Result<void> read = readStart(start, replay, source); !read) return Failure{read.error()};
    if (Result<void> read = readLists(inputs, digests, replay, source); !read) return Failure{read.error()};
    const Result<std::uint64_t> finalDigest = digestFromText(finalText);
    if (!finalDigest) return Failure{source + ": final: " + finalDigest.error()};
    replay.finalDigest = finalDigest.value();
    // Runs the clock only now that the start times and the frame count are known to be within
    // bounds.
    const std::vector<long long> firstSteps = stepsOfFrames(replay.start, replay.frames);
    // Comes before the inputs and digests are checked, because both are judged by the step count
    // it confirms.
    if (Result<void> ok = checkLength(replay, firstSteps, source); !ok) return Failure{ok.error()};
    if (Result<void> ok = checkInputs(replay, firstSteps, source); !ok) return Failure{ok.error()};
    if (Result<void> ok = checkDigests(replay, source); !ok) return Failure{ok.error()};
    if (Result<void> ok = readCommands(doc, replay, source); !ok) return Failure{ok.error()};
    return replay;
}

// Reads, limits the depth, parses and checks, in that order. The file's path serves as the source
// named in messages.
Result<Replay> readReplay(const std::filesystem::path& file, const std::string& program) {
    const Result<std::string> text = readTextFile(file);
    if (!text) return Failure{file.string() + ": " + text.error()};
    // Within the depth limit: copying and printing what was read recurse once per level.
    if (!nestsWithinLimit(text.value()))
        return Failure{file.string() + " is not a replay: its lists and objects nest deeper than " +
                       std::to_string(kMaxJsonDepth) + " levels"};
    // Parsed only after the nesting was measured on the raw text.
    const Result<json> doc = parseJsonText(text.value());
    if (!doc)
        return Failure{file.string() + " is not a whole replay: it is not valid JSON (cut short or edited?)"};
    return replayFromJson(doc.value(), program, file.string());
}

Result<void> writeReplay(const std::filesystem::path& file, const Replay& replay) {
    // Typed text that is not UTF-8 is written with replacement characters instead of failing.
    const std::string text = replayToJson(replay).dump(-1, ' ', false, json::error_handler_t::replace);
    // The JSON is a single line, as dump gets a negative indent; the newline ends it.
    const Result<void> written = writeFileAtomically(file, text + "\n");
    if (!written) return Failure{"replay " + file.string() + " not written: " + written.error()};
    return {};
}

}  // namespace eng
