// The driver's answers about replays: whether one plays, how far and how fast, how it ended; and
// the replay's controls, reached through the pointer as the player reaches them.
#include <algorithm>

#include "app/Driver.h"
#include "app/DriverRequest.h"
#include "engine/Runtime.h"
#include "engine/assets/FieldCodec.h"
#include "engine/replay/ReplaySystem.h"
#include "engine/ui/UiSystem.h"

namespace eng {

namespace {

using Json = nlohmann::json;

bool isSpeed(long long speed) {
    return std::find(ReplayControls::kSpeeds.begin(), ReplayControls::kSpeeds.end(), speed) !=
           ReplayControls::kSpeeds.end();
}

Json driftJson(const std::optional<ReplayDrift>& drift) {
    if (!drift) return nullptr;
    return {{"step", drift->step}, {"what", drift->what}};
}

}  // namespace

Json Driver::hitAt(Vec2 point) {
    if (const char* overlay = coveringOverlay()) return overlay;
    const auto* replays = runtime_.system<ReplaySystem>();
    if (replays && replays->playing() && ReplayControls::barRect().contains(point)) return "replay controls";
    UiSystem* ui = runtime_.system<UiSystem>();
    return ui ? objectPathOrNull(ui->topmostAt(point)) : Json(nullptr);
}

// `"speed":N` taps that speed's button and `"close":true` the close button, as the player would;
// either needs a replay playing. The answer is the state after the tap.
Json Driver::replay(DriverRequest& request) {
    const long long speed = request.has("speed") ? request.count("speed", ReplayControls::kSpeeds.back()) : 0;
    const auto close = request.optionalFlag("close");
    if (request.failed()) return {};
    auto* replays = runtime_.system<ReplaySystem>();
    if (!replays) {
        request.fail("replays are not installed");
        return {};
    }
    if (request.has("speed") && !isSpeed(speed)) {
        request.fail("\"speed\" must be 1, 2 or 4");
        return {};
    }
    const bool tapping = request.has("speed") || (close && *close);
    if (tapping && !replays->playing()) {
        request.fail("no replay is playing");
        return {};
    }
    if (request.has("speed")) {
        const Rect button = ReplayControls::speedButtonRect(static_cast<int>(speed));
        tap({button.cx, button.cy});
    }
    if (close && *close && replays->playing()) {
        const Rect button = ReplayControls::closeButtonRect();
        tap({button.cx, button.cy});
    }
    return replayState(*replays);
}

Json Driver::replayState(const ReplaySystem& replays) const {
    const Replay& shown = replays.current();
    Json out = {{"ok", true}};
    out["playing"] = replays.playing();
    out["speed"] = replays.speed();
    out["frame"] = replays.playing() ? replays.playedFrames(runtime_.scene()) : shown.frames;
    out["frames"] = shown.frames;
    out["result"] = shown.result;
    out["ended"] = replays.playbackEnded();
    out["drift"] = driftJson(replays.drift());
    out["digest"] = digestText(replays.lastDigest());
    out["final"] = digestText(shown.finalDigest);
    out["watchable"] = replays.lastRecorded().has_value();
    return out;
}

}  // namespace eng
