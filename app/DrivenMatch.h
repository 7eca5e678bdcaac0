#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/NetMatch.h"
#include "app/NetRun.h"
#include "engine/core/Result.h"

namespace eng {
class DriverRequest;
class Runtime;
struct ProgramOptions;
}  // namespace eng

// --drive with --host or --join: while the match plays, each frame the driver is asked for is the
// match's next lockstep frame, waiting for the peer's inputs as the window's frames do; before and
// after it, frames are the runtime's own. The "match" request tells the match's state.
class DrivenMatch {
public:
    using Json = nlohmann::json;

    // The longest a "match" request may wait for the match to begin.
    static constexpr double kLongestWait = 60;

    static eng::Result<std::unique_ptr<DrivenMatch>> open(eng::Runtime& runtime,
                                                          const eng::ProgramOptions& options,
                                                          const std::string& fingerprint);
    ~DrivenMatch();

    // One driver frame: "" when it ran, else why it could not (the peer did not come back).
    std::string frame(const std::function<bool()>& stop);
    // {"op":"match"}, optionally with "wait": S to wait up to S seconds of wall time for the match
    // to begin (pairing and the start need no game frames).
    Json state(eng::DriverRequest& request, const std::function<bool()>& stop);
    // Between requests: the session keeps talking (pings, acknowledgements, the start sent).
    void idle();

private:
    DrivenMatch(eng::Runtime& runtime, NetworkSession opened, bool host, const std::string& selfName);
    bool waitForStart(double seconds, const std::function<bool()>& stop);
    Json describe() const;

    eng::Runtime& runtime_;
    NetworkSession opened_;
    bool host_;
    NetMatch match_;
};
