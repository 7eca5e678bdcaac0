#pragma once

#include <memory>
#include <string>

#include "engine/core/Result.h"
#include "engine/net/Session.h"

class Autoplay;
namespace eng {
class Runtime;
struct ProgramOptions;
}  // namespace eng

// The session --host or --join asks for; a host's also gives the port it bound and its code. A
// failure's words begin "network: ".
struct NetworkSession {
    std::unique_ptr<eng::net::Session> session;
    int port = 0;
    std::string code;
};
eng::Result<NetworkSession> openNetworkSession(const eng::ProgramOptions& options,
                                               const eng::net::Hello& hello,
                                               const eng::net::TimeSource& time);

// --host / --join without a window: pairs, then plays matches until --matches of them have ended
// (one by default), the bot playing this program's side with --autoplay. One line per match on
// standard output, from this side: one's win is the other's loss. A failure before or during a
// match (wrong code, different version, host gone, connection lost, out of step) is one line on
// standard error and exit status 5.
int runNetworkMatches(eng::Runtime& runtime, Autoplay* bot, const eng::ProgramOptions& options,
                      const std::string& fingerprint);
