/*
 * Turns the program's arguments into a ProgramOptions, or into a failure that says what was wrong,
 * and lists the flags and the usage text. parseProgramOptions reads from left to right and tries
 * each argument as a switch, then as --host, then as a flag with a value, whose parser checks the
 * text and fills the option. Flags are judged against each other only after the last one is read,
 * so their order on the command line does not matter there. The first failure ends the parse and
 * drops the options filled so far. A flag given twice keeps its last value.
 */
#include "app/ProgramOptions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace eng {

namespace {

using Parsed = Result<ProgramOptions>;

// from_chars takes no leading space or plus sign, and no minus for an unsigned number, so "-1"
// fails. A number past 64 bits comes back as an error and does not wrap. The test on `end` refuses
// leftovers such as "5x".
Result<void> parseSeed(const std::string& text, ProgramOptions& out) {
    std::uint64_t seed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return Failure{"--seed needs a whole number from 0 up, not '" + text + "'"};
    out.seed = seed;
    return {};
}

// An hour of game time at the most: a picture after more is a mistake that would run for minutes.
constexpr double kLatestScreenshot = 3600;

Result<void> parseAfter(const std::string& text, ProgramOptions& out) {
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // from_chars also reads "inf" and "nan". A NaN would slip through both range tests, as each
    // comparison with it is false, so isfinite has to stand beside them. 3600 itself is allowed,
    // and the message spells out the limit, so it changes with kLatestScreenshot.
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || !std::isfinite(seconds) ||
        seconds < 0 || seconds > kLatestScreenshot)
        return Failure{"--after needs a number of seconds from 0 to 3600, not '" + text + "'"};
    out.after = seconds;
    return {};
}

// "0" and "-2" parse as numbers and are refused by the range, so a count that is set is at least
// 1.
Result<void> parseMatches(const std::string& text, ProgramOptions& out) {
    int matches = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), matches);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || matches < 1)
        return Failure{"--matches needs a whole number from 1 up, not '" + text + "'"};
    out.matches = matches;
    return {};
}

// An empty text comes from "--record=" or an empty argument. The checks further down read an empty
// field as "flag not given", so storing one would drop the player's flag without a word.
Result<void> notEmpty(const char* flag, const std::string& text, std::string& field) {
    if (text.empty()) return Failure{std::string(flag) + " needs a non-empty value"};
    field = text;
    return {};
}

// The flag's words are matched in lower case only; the option stores its own spelling, "Android"
// or "Desktop".
Result<void> parsePlatform(const std::string& text, ProgramOptions& out) {
    if (text == "android")
        out.platform = "Android";
    else if (text == "desktop")
        out.platform = "Desktop";
    else
        return Failure{"--platform is android or desktop, not '" + text + "'"};
    return {};
}

// The field stays empty unless the flag is given, which is how checkReplayFlags tells whether a
// difficulty was asked for.
Result<void> parseDifficulty(const std::string& text, ProgramOptions& out) {
    if (text == "easy")
        out.difficulty = "EASY";
    else if (text == "normal")
        out.difficulty = "NORMAL";
    else if (text == "hard")
        out.difficulty = "HARD";
    else
        return Failure{"--difficulty is easy, normal or hard, not '" + text + "'"};
    return {};
}

// Flags that must have a value. --host is not among them because its port is optional; readHost
// deals with it. A new name needs its own line in readValue too, or its value would end up as the
// screenshot's file. The array's size has to match the list: a larger one leaves empty names at
// the end, which an empty argument would match.
constexpr std::array<std::string_view, 12> kValueFlags{
    "--seed",   "--after",  "--data-dir", "--assets",     "--screenshot", "--matches",
    "--record", "--replay", "--platform", "--difficulty", "--join",       "--code"};

// Used by --host and --join alike when no port is given. The usage text repeats the number.
constexpr int kGamePort = 47815;

// Accepts 1 to 65535, so the casts to 16 bits in NetRun.cpp lose nothing. 0 is refused here: it
// has a meaning only for --host, and readHost tests for it first.
std::optional<int> portOf(const std::string& text) {
    int port = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    if (error != std::errc() || end != text.data() + text.size() || text.empty() || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

// A numeric IPv4 address, with the port after a colon or the game's own.
Result<void> parseJoin(const std::string& text, ProgramOptions& out) {
    // Without a colon find gives npos, and substr then takes the whole text as the address. With
    // more than one, the first splits: "A:1:2" leaves "1:2" for the port, which portOf refuses.
    const size_t colon = text.find(':');
    out.joinAddress = text.substr(0, colon);
    out.joinPort = kGamePort;
    if (colon != std::string::npos) {
        const std::optional<int> port = portOf(text.substr(colon + 1));
        if (!port)
            return Failure{"--join needs ADDRESS or ADDRESS:PORT with a port from 1 to 65535, not '" + text +
                           "'"};
        out.joinPort = *port;
    }
    // ":5000" gets here with a good port and no address. An empty joinAddress elsewhere means "not
    // joining", so it cannot be let through.
    if (out.joinAddress.empty()) return Failure{"--join needs an address, not '" + text + "'"};
    return {};
}

// Six digits, as the host shows them.
Result<void> parseCode(const std::string& text, ProgramOptions& out) {
    // The code stays text and is never turned into a number, so "000123" keeps its zeros.
    if (text.size() != 6 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return Failure{"--code needs the six digits the host shows, not '" + text + "'"};
    out.code = text;
    return {};
}

// --host takes a port only when one follows: "--host --headless" hosts on the game's port, and
// "--host 0" on one the system picks (the line that gives the code names it).
size_t readHost(const std::vector<std::string>& args, size_t i, ProgramOptions& out) {
    // Returns the index of the last argument used, and the caller's loop steps on from there: i
    // when no port followed, i + 1 when one did. An argument that is no port is left for the loop
    // to read, so "--host 70000" fails there with unknown flag '70000'.
    out.hostPort = kGamePort;
    if (i + 1 >= args.size()) return i;
    if (args[i + 1] == "0") {
        // The optional holds 0 and so counts as set: this program still hosts.
        out.hostPort = 0;
        return i + 1;
    }
    if (const std::optional<int> port = portOf(args[i + 1])) {
        out.hostPort = *port;
        return i + 1;
    }
    return i;
}

bool takesValue(const std::string& flag) {
    return std::find(kValueFlags.begin(), kValueFlags.end(), flag) != kValueFlags.end();
}

// Call only with a flag takesValue accepted. The last line has no test of its own and relies on
// --screenshot being the one name left.
Result<void> readValue(const std::string& flag, const std::string& value, ProgramOptions& out) {
    if (flag == "--seed") return parseSeed(value, out);
    if (flag == "--after") return parseAfter(value, out);
    if (flag == "--matches") return parseMatches(value, out);
    if (flag == "--data-dir") return notEmpty("--data-dir", value, out.dataDir);
    if (flag == "--assets") return notEmpty("--assets", value, out.assetsDir);
    if (flag == "--record") return notEmpty("--record", value, out.record);
    if (flag == "--replay") return notEmpty("--replay", value, out.replay);
    if (flag == "--platform") return parsePlatform(value, out);
    if (flag == "--difficulty") return parseDifficulty(value, out);
    if (flag == "--join") return parseJoin(value, out);
    if (flag == "--code") return parseCode(value, out);
    return notEmpty("--screenshot", value, out.screenshot);
}

// A flag without a value: the member of ProgramOptions it sets, and what it sets it to. `value` is
// false for a flag that turns something off, as --no-raster-cache does.
struct Switch {
    std::string_view flag;
    bool ProgramOptions::*field;
    bool value = true;
};

// The size has to match the list here as well: a spare entry would have an empty name and a null
// `field`, and an empty argument would make readSwitch write through it.
constexpr std::array<Switch, 7> kSwitches{{{"--headless", &ProgramOptions::headless},
                                           {"--autoplay", &ProgramOptions::autoplay},
                                           {"--drive", &ProgramOptions::drive},
                                           {"--no-raster-cache", &ProgramOptions::rasterCache, false},
                                           {"--help", &ProgramOptions::help},
                                           {"-h", &ProgramOptions::help},
                                           {"--version", &ProgramOptions::version}}};

// False means the name is no switch, and `out` is untouched.
bool readSwitch(const std::string& arg, ProgramOptions& out) {
    const auto found =
        std::find_if(kSwitches.begin(), kSwitches.end(), [&](const Switch& s) { return s.flag == arg; });
    if (found == kSwitches.end()) return false;
    out.*(found->field) = found->value;
    return true;
}

// "--seed=5" is "--seed 5"; only a long flag carries its value after "=".
struct FlagArg {
    std::string flag;
    // Unset when there was no "=", but an empty string for "--seed=". The parser takes the next
    // argument only in the first case; in the second the empty value is refused.
    std::optional<std::string> joined;
};

// Splits at the first "=", so "--record=a=b" has the value "a=b". "-h=1" stays in one piece and
// ends as an unknown flag.
FlagArg splitFlag(const std::string& arg) {
    const size_t equals = arg.find('=');
    if (!arg.starts_with("--") || equals == std::string::npos) return {arg, std::nullopt};
    return {arg.substr(0, equals), arg.substr(equals + 1)};
}

// Tries the name on throwaway options just to learn whether it is a switch: "--headless=1" gives
// "--headless takes no value", and "--foo=1" gives unknown flag '--foo'.
std::string unknownFlag(const FlagArg& arg) {
    ProgramOptions ignored;
    if (arg.joined && readSwitch(arg.flag, ignored)) return arg.flag + " takes no value";
    return "unknown flag '" + arg.flag + "' (see --help)";
}

// A replay plays what was recorded: nothing else may steer the match or be recorded over it.
Result<void> checkReplayFlags(const ProgramOptions& options) {
    // Without %n each match would write over the one before, so "--matches 3 --record FILE" is
    // refused, while a single match may go without it.
    const bool several = options.matches && *options.matches > 1;
    if (several && !options.record.empty() && options.record.find("%n") == std::string::npos)
        return Failure{"--record FILE needs %n in FILE (the match's number) with --matches above 1"};
    if (!options.record.empty() && (options.drive || !options.screenshot.empty()))
        return Failure{"--record does not go with --drive or --screenshot"};
    // The rules above hold for recording with or without a replay, so they come before this
    // return; those below concern replays alone.
    if (options.replay.empty()) return {};
    // `matches` is tested for being given at all, so even --matches 1 is refused here. The same
    // goes for --seed 0 below.
    if (options.autoplay || options.matches || !options.record.empty())
        return Failure{"--replay does not go with --autoplay, --matches or --record"};
    if (options.drive || !options.screenshot.empty() || options.seed)
        return Failure{"--replay does not go with --drive, --screenshot or --seed (the file holds its seed)"};
    if (!options.difficulty.empty())
        return Failure{"--replay does not go with --difficulty (the file holds the match's difficulty)"};
    return {};
}

Result<void> checkNetworkFlags(const ProgramOptions& options) {
    if (options.hostPort && !options.joinAddress.empty())
        return Failure{"--host and --join do not go together"};
    // A host may leave the code out, as openNetworkSession then draws one. The one who joins has
    // to be told it.
    if (!options.joinAddress.empty() && options.code.empty()) return Failure{"--join needs --code CODE"};
    if (!options.network() && !options.code.empty()) return Failure{"--code goes with --host or --join"};
    if (options.network() && !options.replay.empty())
        return Failure{"--host and --join do not go with --replay"};
    if (options.network() && !options.headless) return Failure{"--host and --join go with --headless"};
    return {};
}

// The first rule broken gives the message, network rules first. `afterGiven` is passed in because
// `after` holds a number either way: --after 0 could not be told from no --after at all.
Result<void> checkCombination(const ProgramOptions& options, bool afterGiven) {
    if (const Result<void> network = checkNetworkFlags(options); !network) return network;
    if (afterGiven && options.screenshot.empty()) return Failure{"--after goes with --screenshot FILE"};
    if (options.drive && !options.screenshot.empty())
        return Failure{"--drive and --screenshot do not go together"};
    // This holds for network matches too: a count above one needs the bot on this side. Without
    // --matches, runNetworkMatches plays one.
    if (options.matches && !(options.headless && options.autoplay))
        return Failure{"--matches goes with --headless --autoplay"};
    if (options.matches && (options.drive || !options.screenshot.empty()))
        return Failure{"--matches does not go with --drive or --screenshot"};
    return checkReplayFlags(options);
}

}  // namespace

// `args` must not hold the program's own name, since its first entry is read as a flag like the
// rest.
Result<ProgramOptions> parseProgramOptions(const std::vector<std::string>& args,
                                           const std::string& defaultAssetsDir) {
    ProgramOptions options;
    options.assetsDir = defaultAssetsDir;
    bool afterGiven = false;
    // `i` also moves inside the loop, by readHost and by the `++i` that fetches a value, so an
    // argument used as a value is not read again as a flag.
    for (size_t i = 0; i < args.size(); ++i) {
        const FlagArg arg = splitFlag(args[i]);
        // A switch with "=" is not taken here; it falls through to unknownFlag, which says that it
        // takes no value.
        if (!arg.joined && readSwitch(arg.flag, options)) continue;
        if (arg.flag == "--host" && !arg.joined) {
            i = readHost(args, i, options);
            continue;
        }
        if (arg.flag == "--host") {
            // Hands readHost a list of two, the flag and its value: 1 back means the value was a
            // port, 0 that it was not. In this form a bad port is an error, where "--host"
            // followed by something else falls back to the game's port.
            if (readHost({arg.flag, *arg.joined}, 0, options) == 0)
                return Parsed::failure("--host needs a port from 0 to 65535, not '" + *arg.joined + "'");
            continue;
        }
        if (!takesValue(arg.flag)) return Parsed::failure(unknownFlag(arg));
        // Has to come before the next line, which would otherwise read past the end of `args`.
        if (!arg.joined && i + 1 >= args.size()) return Parsed::failure(arg.flag + " needs a value");
        // The next argument is the value whatever it looks like: "--record --headless" records to
        // a file named "--headless".
        const std::string& value = arg.joined ? *arg.joined : args[++i];
        if (const Result<void> read = readValue(arg.flag, value, options); !read)
            return Failure{read.error()};
        afterGiven = afterGiven || arg.flag == "--after";
    }
    // Only now is the set complete: "--code" may stand before the "--join" it belongs to.
    if (const Result<void> fits = checkCombination(options, afterGiven); !fits) return Failure{fits.error()};
    return options;
}

// Built from the tables the parser itself reads, so an entry added to either shows up here, value
// flags first.
std::vector<std::string> programFlags() {
    std::vector<std::string> flags(kValueFlags.begin(), kValueFlags.end());
    for (const Switch& s : kSwitches) flags.emplace_back(s.flag);
    return flags;
}

// Written by hand, apart from the tables: a changed flag, default port, limit or exit status has
// to be changed here as well. The pieces join into one string, so each line carries its own "\n".
std::string programUsage() {
    return "usage: stampede [flags]      (a flag's value follows it, or \"=\": --seed 5, --seed=5)\n"
           "  --seed N            seed of the game's random numbers\n"
           "  --data-dir DIR      where the preferences are kept\n"
           "  --assets DIR        the game's assets (default: the installed ones, ../share/lane-stampede\n"
           "                      beside the program's folder; in a build folder, the source tree's)\n"
           "  --headless          no window and no sound\n"
           "  --autoplay          a bot plays the player's side, reading the lanes as a player would\n"
           "  --matches N         with --headless --autoplay: play N offline matches as fast as\n"
           "                      possible, print one line per match, then end\n"
           "  --record FILE       write each match's replay to FILE (%n in FILE: the match's number;\n"
           "                      without it, FILE holds the latest match)\n"
           "  --replay FILE       play a recorded match: in the window with the replay's controls\n"
           "                      (1x, 2x, 4x, close), or with --headless as fast as possible,\n"
           "                      printing the result and the final state digest (exit 3 when\n"
           "                      the replay drifts)\n"
           "  --screenshot FILE   draw offscreen and write a PNG after --after SECONDS of game time\n"
           "  --after SECONDS     game time before the screenshot (default 0)\n"
           "  --drive             answer JSON requests on standard input, one a line; with --host\n"
           "                      or --join the driver plays the match (its frames wait for the\n"
           "                      peer's inputs; {\"op\":\"match\"} tells the match's state)\n"
           "  --host [PORT]       host a match on the local network (UDP port 47815 unless given)\n"
           "                      and print the code a player joins with\n"
           "  --join ADDRESS[:PORT] --code CODE\n"
           "                      join the host at ADDRESS with the code it shows\n"
           "  --code CODE         with --host: this code instead of a drawn one\n"
           "                      (with --screenshot FILE: the picture after --after SECONDS of\n"
           "                      the first match, or of its result screen if it ends sooner)\n"
           "  --platform P        android (the default: toasts, share sheet) or desktop (neither)\n"
           "  --difficulty D      easy, normal or hard for this run, over the choice in the settings\n"
           "  --no-raster-cache   keep no pictures of the art on disk (made again at every start)\n"
           "  --version           the version and the build's fingerprint, and where the assets are\n"
           "  --help, -h          this text\n"
           "keys, in the window:\n"
           "  1 to 5              in a match, tap lane 1 to 5 (top to bottom as drawn)\n"
           "  arrows              in a match, move the lane cursor; elsewhere, move the focus\n"
           "  Tab                 move the focus between the buttons of the screen on top\n"
           "  Space, Enter        tap the lane under the cursor; press the focused button\n"
           "  P                   pause, and resume on the pause screen\n"
           "  Escape              back out of a popup; resume on the pause screen; else pause the match;\n"
           "                      in a replay, end it on its result screen\n"
           "  F11                 fullscreen on and off\n"
           "  F12                 write a screenshot into the data folder\n"
           "gamepad: the d-pad or the left stick moves the lane cursor and the focus, A taps or presses,\n"
           "  B backs out as Escape does, Start pauses and resumes; unplugging a pad pauses a match\n"
           "exit status: 0 done; 1 a bad flag, scene, screenshot or replay file (a full disk\n"
           "  included, and a --record target that is no regular file); 2 no display; 3 a replay\n"
           "  drifted; 4 the player's records could not all be saved; 5 a network match failed (wrong\n"
           "  code, different version, host gone, connection lost, out of step); 128 + N ended by\n"
           "  signal N\n";
}

}  // namespace eng
