#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace eng {

class Runtime;
class SceneObject;
class Component;
class DriverRequest;
class SimulatedAdNetwork;
class AndroidRuntime;
class ReplaySystem;
struct ClassInfo;
struct FieldInfo;

// The automation driver: one JSON request a line in, one JSON answer a line out, on the same
// runtime, scene and game code as the window. The clock advances only when a request asks, in
// frames of 1/60 s; clicks and typing go through the real input path.
class Driver {
public:
    using Json = nlohmann::json;

    explicit Driver(Runtime& runtime);

    // Reads one JSON request a line until end of input, a quit, a stop or a reader that has gone
    // (a closed output pipe), answers each with one JSON line; returns the exit status (0, or 1
    // when the answers could not be written). The preference store is saved before it returns.
    int run(std::istream& in, std::ostream& out);
    // Asked between frames and between requests; once it says true the driver stops, saving.
    void stopWhen(std::function<bool()> stop);
    // Run after every frame the driver runs, as the window's loop runs its work between frames.
    void afterEachFrame(std::function<void()> hook);
    // What one frame is, when the runtime's plain frame is not (a match between two programs
    // waits for the peer's inputs): "" when the frame ran, else the words why it could not; the
    // request that asked for it ends there with them.
    void frameBy(std::function<std::string()> frame);
    // A request the program adds, answered by `handler` as the driver's own are.
    void addOp(const std::string& name, std::function<Json(DriverRequest&)> handler);
    // One request → one answer: {"ok": true, ...} or {"ok": false, "error": "..."}.
    Json handle(const std::string& line);

    bool quitRequested() const;

private:
    using Handler = Json (Driver::*)(DriverRequest&);
    struct BoundField {
        Component* component = nullptr;
        const ClassInfo* info = nullptr;
        const FieldInfo* field = nullptr;
    };

    Json dispatch(DriverRequest& request);

    Json run(DriverRequest& request);
    Json frames(DriverRequest& request);
    Json click(DriverRequest& request);
    Json type(DriverRequest& request);
    Json key(DriverRequest& request);
    Json network(DriverRequest& request);
    Json get(DriverRequest& request);
    Json find(DriverRequest& request);
    Json field(DriverRequest& request);
    Json set(DriverRequest& request);
    Json buttons(DriverRequest& request);
    Json prefs(DriverRequest& request);
    Json log(DriverRequest& request);
    Json toasts(DriverRequest& request);
    Json shares(DriverRequest& request);
    Json urls(DriverRequest& request);
    Json sounds(DriverRequest& request);
    Json ads(DriverRequest& request);
    Json android(DriverRequest& request);
    Json signin(DriverRequest& request);
    Json replay(DriverRequest& request);
    Json reload(DriverRequest& request);
    Json screenshot(DriverRequest& request);
    Json quit(DriverRequest& request);

    Json advance(long long frames);
    // One frame of 1/60 s, and then the work between frames; "" or why it could not run.
    std::string runFrame();
    // A press and a release at the point (reference units), through the real input path, and a frame.
    void tap(Vec2 point);
    bool stopped() const;
    // What the platform has put over the scene ("interstitial", "share sheet"), or nullptr.
    const char* coveringOverlay() const;
    // What a press at the point reaches: an overlay's name, an object's path, or null.
    Json hitAt(Vec2 point);
    Json replayState(const ReplaySystem& replays) const;
    Json adState(const SimulatedAdNetwork& network) const;
    // The simulated Android, or nullptr with the request's error set.
    AndroidRuntime* androidOf(DriverRequest& request);
    // The request's "at" point, or nothing with the request's error set.
    std::optional<Vec2> pointOf(DriverRequest& request);
    // The object at the request's "path", or nullptr with the request's error set.
    SceneObject* objectAt(DriverRequest& request);
    // The scene's first component of the request's "type" class, active or not, and its class;
    // nullptr with the request's error set.
    Component* componentOf(DriverRequest& request, const ClassInfo*& info);
    // The request's "field" on the first component of its "type"; an empty field with the
    // request's error set when either leads nowhere.
    BoundField fieldOf(DriverRequest& request);
    Json describe(const SceneObject& object) const;

    Runtime& runtime_;
    const std::map<std::string, Handler> handlers_;
    std::function<bool()> stop_;
    std::function<void()> afterEachFrame_;
    std::function<std::string()> frame_;
    std::map<std::string, std::function<Json(DriverRequest&)>> addedOps_;
};

}  // namespace eng
