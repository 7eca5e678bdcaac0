#pragma once

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Result.h"

namespace eng {

// One input as it reached the game: the frame of the recording it came in (1 = the first), and the
// fixed step it took effect on (1 = the first).
struct ReplayInput {
    long long frame = 0;
    long long step = 0;
    InputEvent event;
};

// A command of a match between two programs, on the frame it took effect: the side that gave it
// and its byte, which only the game reads. Both sides' commands replace the network.
struct ReplayCommand {
    long long frame = 0;
    bool rightSide = false;
    std::uint8_t code = 0;
    bool operator==(const ReplayCommand&) const = default;
};

// The state digest after a fixed step of the recording.
struct ReplayDigest {
    long long step = 0;
    std::uint64_t value = 0;
};

// One recorded match: where it began (the clock, the generator's seed and what the game carried
// into the scene load), every input with the frame and step it came in, and a state digest every
// `kDigestEvery` steps. Every frame lasts one 1/60 s.
struct Replay {
    // Format 2 adds the commands of a match between two programs; a recording without any is
    // written as format 1, as it always was.
    static constexpr int kFormat = 2;
    static constexpr int kPlainFormat = 1;
    static constexpr long long kDigestEvery = 50;
    static constexpr double kFrame = 1.0 / 60.0;
    // The longest recording a file may hold, in seconds of game time.
    static constexpr long long kLongestSeconds = 3600;

    int format = kPlainFormat;  // as read; writing picks the format from the commands
    std::string program;        // the version of the program that recorded it
    std::uint64_t seed = 0;
    Clock start;
    nlohmann::json setup = nlohmann::json::object();  // the game's: what it carries into the load
    nlohmann::json match = nlohmann::json::object();  // the game's: art sets and names of the match
    long long matchFrame = 0;                         // the frame the match began in
    long long frames = 0;                             // the recording's length
    long long steps = 0;
    std::vector<ReplayInput> inputs;
    std::vector<ReplayCommand> commands;
    std::vector<ReplayDigest> digests;
    std::uint64_t finalDigest = 0;
    std::string result;
    // The program ended the recording before the match had a result; `result` says why.
    bool cutShort = false;
};

// A digest as the file writes it: 16 hexadecimal digits.
std::string digestText(std::uint64_t digest);

nlohmann::json replayToJson(const Replay& replay);
// Checks everything, so that playing it can go wrong only by drifting: the format and the
// program's version, every field's presence and type, and that every input and digest falls on a
// frame and step the recording has. `source` names the file in the messages.
Result<Replay> replayFromJson(const nlohmann::json& doc, const std::string& program,
                              const std::string& source);
Result<Replay> readReplay(const std::filesystem::path& file, const std::string& program);
Result<void> writeReplay(const std::filesystem::path& file, const Replay& replay);

}  // namespace eng
