#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Result.h"

namespace eng {

// The flags of the desktop program.
struct ProgramOptions {
    std::optional<std::uint64_t> seed;
    std::string dataDir;
    std::string assetsDir;
    bool headless = false;
    bool autoplay = false;
    // With --headless --autoplay: how many matches to play back to back before the program ends.
    std::optional<int> matches;
    // --record FILE: each match's replay goes there ("%n" in it: the match's number).
    std::string record;
    // --replay FILE: plays that recording instead of a match.
    std::string replay;
    bool drive = false;
    // --no-raster-cache: no sprite rasters kept on disk (read or written).
    bool rasterCache = true;
    std::string screenshot;
    double after = 0;
    bool help = false;
    bool version = false;
    // The platform the program presents itself as ("Android" or "Desktop"); empty: app.json's.
    std::string platform;
    // --difficulty: "EASY", "NORMAL" or "HARD" for this run, over the stored choice; empty: the stored.
    std::string difficulty;

    // --host [PORT]: wait for a second player on the local network (the port: the game's own when
    // not given). --join ADDRESS[:PORT] --code CODE: play the host at that address. --code on the
    // host fixes its code instead of drawing one.
    std::optional<int> hostPort;
    std::string joinAddress;
    int joinPort = 0;
    std::string code;
    bool network() const { return hostPort.has_value() || !joinAddress.empty(); }

    bool wantsWindow() const { return !headless && !drive && screenshot.empty(); }
};

// Reads the arguments after the program's name; an error names the flag and what is wrong.
Result<ProgramOptions> parseProgramOptions(const std::vector<std::string>& args,
                                           const std::string& defaultAssetsDir);
// Every flag the parser takes, with and without a value.
std::vector<std::string> programFlags();
std::string programUsage();

}  // namespace eng
