/*
 * Lets another program play and inspect the game: it reads one JSON request per line and writes
 * one JSON answer per line. Each line goes through handle, which parses it, and dispatch, which
 * finds the handler for its op. A handler reports an error by marking the request as failed, and
 * dispatch then answers with that error in place of what the handler returned. Requests that need
 * game time run it frame by frame through runFrame, where a replacement for the runtime's own
 * frame and a hook after each frame can be plugged in.
 */
#include "app/Driver.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>

#include "app/DriverRequest.h"
#include "engine/Runtime.h"
#include "engine/assets/ClassRegistry.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/sdl/Screenshot.h"
#include "engine/core/Input.h"
#include "engine/core/Quoted.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"
#include "engine/json/JsonText.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace eng {

namespace {

using Json = nlohmann::json;

constexpr const char* kSoundManager = "SoundManager";
constexpr const char* kNoUserInterface = "the user interface module is not installed";
// A request's own text quoted in an answer: whole as any real path or message, cut short when huge.
constexpr size_t kLongestMessage = 300;

// Success and failure both carry "ok", so a caller can test that one key before it looks at any
// other.
Json failure(const std::string& error) { return {{"ok", false}, {"error", error}}; }

Json success() { return {{"ok", true}}; }

Json success(const char* key, Json value) {
    Json answer = success();
    answer[key] = std::move(value);
    return answer;
}

// Engine values are floats; seven significant digits give them back as written (0.01, not
// 0.009999999776482582).
Json tidy(Json value) {
    // The rounded text is parsed back into a double, so the answer still holds a number and not a
    // string. A NaN or an infinity comes through as it is, and the JSON library writes it as null.
    if (value.is_number_float()) {
        char text[32];
        std::snprintf(text, sizeof text, "%.7g", value.get<double>());
        return std::strtod(text, nullptr);
    }
    // Arrays and objects are rounded in place, one call per level of nesting. Whole numbers, texts
    // and flags pass through untouched.
    if (value.is_structured())
        for (auto& element : value) element = tidy(element);
    return value;
}

Json vec3(Vec3 v) { return tidy(Json::array({v.x, v.y, v.z})); }

Json colour(Color c) { return tidy(Json::array({c.r, c.g, c.b, c.a})); }

// Counts characters, not bytes: a byte of the form 10xxxxxx continues a character and is skipped.
// "né" is three bytes (6E C3 A9) but counts 2, so `type` sends two Backspaces for it and not
// three.
size_t utf8Length(const std::string& text) {
    size_t n = 0;
    for (const unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string knownKeys() {
    std::string out;
    for (const std::string_view name : kKeyNames) out += (out.empty() ? "" : ", ") + std::string(name);
    return out;
}

}  // namespace

// The table maps the value of "op" to the member that answers it. A new built-in request needs an
// entry here; without one, dispatch answers "unknown op" even if the member exists.
Driver::Driver(Runtime& runtime)
    : runtime_(runtime),
      handlers_{{"run", &Driver::run},
                {"frames", &Driver::frames},
                {"click", &Driver::click},
                {"type", &Driver::type},
                {"key", &Driver::key},
                {"network", &Driver::network},
                {"get", &Driver::get},
                {"find", &Driver::find},
                {"field", &Driver::field},
                {"set", &Driver::set},
                {"buttons", &Driver::buttons},
                {"prefs", &Driver::prefs},
                {"log", &Driver::log},
                {"toasts", &Driver::toasts},
                {"shares", &Driver::shares},
                {"urls", &Driver::urls},
                {"sounds", &Driver::sounds},
                {"ads", &Driver::ads},
                {"android", &Driver::android},
                {"signin", &Driver::signin},
                {"replay", &Driver::replay},
                {"reload", &Driver::reload},
                {"screenshot", &Driver::screenshot},
                {"quit", &Driver::quit}} {}

bool Driver::quitRequested() const { return runtime_.quitRequested(); }

void Driver::stopWhen(std::function<bool()> stop) { stop_ = std::move(stop); }

void Driver::afterEachFrame(std::function<void()> hook) { afterEachFrame_ = std::move(hook); }

// The stop function is optional, and calling an empty std::function throws, so it is tested first.
// Without one the driver is not stopped from outside.
bool Driver::stopped() const { return stop_ && stop_(); }

void Driver::frameBy(std::function<std::string()> frame) { frame_ = std::move(frame); }

// Adding a name again replaces its earlier handler. A built-in name cannot be taken over, because
// dispatch prefers the built-in table: after adding "get", Driver::get still answers.
void Driver::addOp(const std::string& name, std::function<Json(DriverRequest&)> handler) {
    addedOps_[name] = std::move(handler);
}

// Gives "" when the frame ran, else the reason it did not. A reason returns before the hook is
// called, so the hook follows only frames that ran.
std::string Driver::runFrame() {
    if (!frame_) {
        runtime_.runFrames(1);
    } else if (std::string why = frame_(); !why.empty()) {
        return why;
    }
    if (afterEachFrame_) afterEachFrame_();
    return {};
}

// Press and release are both handed over before the frame, so a click costs one frame and not two.
void Driver::tap(Vec2 point) {
    runtime_.input().pointerDown(point);
    runtime_.input().pointerUp(point);
    runFrame();
}

int Driver::run(std::istream& in, std::ostream& out) {
    std::string line;
    int status = 0;
    // Quitting and stopping are tested before the read, which can block: after a "quit" the loop
    // ends without waiting for another line.
    while (!quitRequested() && !stopped() && std::getline(in, line)) {
        // getline leaves the '\r' of a CR LF line ending. Without this, an empty line from such a
        // caller would fail the blank test below and be answered as bad JSON.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        // Texts from the scene or the log may hold broken UTF-8; they are answered, not fatal.
        out << handle(line).dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
        // The caller may wait for this answer before it sends its next request, so a buffered
        // answer could leave both sides waiting. Flushing also brings a write error to light in
        // time for the test that follows.
        out.flush();
        if (!out) {
            runtime_.log().error("driver: the answers cannot be written (the reader has gone); ending");
            status = 1;
            break;
        }
    }
    // Placed after the loop so that it runs for each way out of it: the end of the input, a quit,
    // a stop or a failed write.
    runtime_.prefs().save();
    return status;
}

// Whatever is wrong with the line, its text is answered rather than ending the loop: JSON that
// does not parse, a value that is no object, and the errors the JSON library throws while a
// handler works.
Json Driver::handle(const std::string& line) {
    // Copying and answering recurse once per level: a deeper request would end the program.
    if (!nestsWithinLimit(line))
        return failure("a request nests deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    try {
        const Json body = Json::parse(line);
        if (!body.is_object()) return failure("a request is a JSON object, found " + jsonTypeName(body));
        DriverRequest request(body);
        return dispatch(request);
    } catch (const Json::parse_error& e) {
        // parse_error derives from exception, so this clause has to stay ahead of the general one
        // or it would not be reached. The library's message can quote the input, hence the cut.
        return failure("not JSON: " + shortened(e.what(), kLongestMessage));
    } catch (const Json::exception& e) {
        return failure(std::string("request failed: ") + e.what());
    }
}

Json Driver::dispatch(DriverRequest& request) {
    const std::string op = request.text("op");
    if (request.failed()) return failure(request.error());
    const auto handler = handlers_.find(op);
    const auto added = addedOps_.find(op);
    if (handler == handlers_.end() && added == addedOps_.end()) return failure("unknown op " + inQuotes(op));
    Json answer = handler != handlers_.end() ? (this->*handler->second)(request) : added->second(request);
    // Asked after the handler has run, so a failure marked at any point wins over the returned
    // answer. That is why handlers return {} once a request has failed, and why `key` may return a
    // success after a screenshot that could not be written.
    if (request.failed()) return failure(op + ": " + request.error());
    return answer;
}

// Frame by frame, so that a stop signal ends even the longest request within a frame.
// Counted here: a match that begins meanwhile starts its clock afresh.
Json Driver::advance(long long frames) {
    long long ran = 0;
    std::string why;
    // All three tests come before the frame, so a request for 0 frames runs none and still answers
    // with the time.
    while (ran < frames && !quitRequested() && !stopped()) {
        why = runFrame();
        // The frame that failed is not counted: if the third of five fails, "frames" is 2.
        if (!why.empty()) break;
        ++ran;
    }
    // The failure is put in the answer and not marked on the request. Dispatch would otherwise
    // replace the answer, and the caller would lose "frames" and "time", which tell how far the
    // game got.
    Json answer = why.empty() ? success() : failure(why);
    answer["frames"] = ran;  // fewer when the game quits meanwhile
    answer["time"] = tidy(runtime_.clock().now);
    return answer;
}

Json Driver::run(DriverRequest& request) {
    const double seconds = request.seconds("seconds");
    if (request.failed()) return {};
    // Rounded to the nearest frame, so that a quotient a hair under a whole number does not lose
    // one. With kFrame at 1/60, 0.51 seconds is 30.6 frames and runs 31.
    return advance(std::llround(seconds / Runtime::kFrame));
}

Json Driver::frames(DriverRequest& request) {
    const long long n = request.count("n", DriverRequest::kMostFrames);
    if (request.failed()) return {};
    return advance(n);
}

// A null result goes with a failed request in both cases, a missing path and a path that finds
// nothing. Callers can therefore return {} at once, or test request.failed() and then use the
// object.
SceneObject* Driver::objectAt(DriverRequest& request) {
    const std::string path = request.text("path");
    if (request.failed()) return nullptr;
    SceneObject* object = runtime_.scene().find(path);
    if (!object) request.fail("path " + inQuotes(path, '\'', kLongestMessage) + " leads nowhere");
    return object;
}

// "at": [x, y] in reference units, a point on the screen as the player sees it.
std::optional<Vec2> Driver::pointOf(DriverRequest& request) {
    const Json at = request.value("at");
    if (request.failed()) return std::nullopt;
    // The order of the tests matters: the size is known before an element is indexed, since
    // reading past the end of a const JSON array is undefined. The || in the next test likewise
    // keeps get<double> away from values that are no numbers.
    const bool numbers = at.is_array() && at.size() == 2 && at[0].is_number() && at[1].is_number();
    if (!numbers || !std::isfinite(at[0].get<double>()) || !std::isfinite(at[1].get<double>())) {
        request.fail("\"at\" is [x, y] in reference units (the screen is 1920 x 1080 about its centre)");
        return std::nullopt;
    }
    return Vec2{at[0].get<float>(), at[1].get<float>()};
}

// On the element's centre as drawn (the other side of the screen on a mirrored canvas), or at a
// point.
Json Driver::click(DriverRequest& request) {
    std::optional<Vec2> clicked;
    // "at" wins when both are given, and "path" is then not read.
    if (request.has("at")) {
        clicked = pointOf(request);
    } else if (const SceneObject* object = objectAt(request)) {
        clicked = UiSystem::drawnCentre(*object);
    }
    if (!clicked) return {};
    UiSystem* ui = runtime_.system<UiSystem>();
    if (!ui) {
        request.fail(kNoUserInterface);
        return {};
    }
    const Vec2 point = *clicked;
    // Seen before the frame: the click itself may change what is there.
    const Json hit = hitAt(point);
    tap(point);
    Json answer = success();
    answer["at"] = tidy(Json::array({point.x, point.y}));
    answer["hit"] = hit;
    return answer;
}

// Replaces the field's whole text by the steps a player would take: select it, press Backspace
// once per character it holds, then enter the new text. All of it is handed over before a single
// frame runs.
Json Driver::type(DriverRequest& request) {
    SceneObject* object = objectAt(request);
    const std::string text = request.text("text");
    // One test covers both reads: past it the object is not null and the text was given.
    if (request.failed()) return {};
    auto* field = object->getComponent<InputField>();
    if (!field) {
        request.fail("'" + object->path() + "' has no input field");
        return {};
    }
    UiSystem* ui = runtime_.system<UiSystem>();
    if (!ui) {
        request.fail(kNoUserInterface);
        return {};
    }
    // A player cannot reach a hidden field; the answer shows that nothing changed and why.
    const bool reachable = object->activeInHierarchy();
    // Taken before the frame and tested after it, because the game may remove the field in
    // response to the typing. The answer's "text" is then null instead of a read from an object
    // that has gone.
    const Ref<InputField> typedInto = field->ref<InputField>();
    if (reachable) {
        ui->setSelected(object->ref());
        for (size_t i = utf8Length(field->text()); i > 0; --i) runtime_.input().key("Backspace");
        runtime_.input().text(text);
        runFrame();
    }
    Json answer = success();
    answer["text"] = typedInto ? Json(typedInto->text()) : Json(nullptr);
    answer["activeInHierarchy"] = reachable;
    return answer;
}

// As the window passes keys on: F12 writes a screenshot to the data folder, F11 would change the
// window (the driver has none), the rest reach the game as key events in the next frame.
Json Driver::key(DriverRequest& request) {
    // F11 and F12 are dealt with before the check of known keys, and neither runs a frame. Another
    // known key is handed to the input, and one frame is run so that its effect can be seen in the
    // next request.
    const std::string name = request.text("name");
    if (request.failed()) return {};
    if (name == "F12") {
        const std::string file = screenshotFileIn(runtime_.options().dataDir);
        if (const Result<void> written = writeScreenshot(runtime_.scene(), file); !written)
            request.fail("screenshot: " + written.error());
        return success("path", file);
    }
    if (name == "F11") {
        request.fail("F11 toggles the window's fullscreen, and the driver has no window");
        return {};
    }
    if (!isKeyName(name)) {
        request.fail("unknown key " + inQuotes(name) + " (F11, F12, " + knownKeys() + ")");
        return {};
    }
    runtime_.input().key(name);
    return advance(1);
}

Json Driver::network(DriverRequest& request) {
    const bool reachable = request.flag("reachable");
    if (request.failed()) return {};
    runtime_.device().setNetworkOverride(reachable);
    // Read back from the device instead of echoing the request, so the answer tells what the
    // device now reports.
    return success("reachable", runtime_.device().networkReachable());
}

Json Driver::describe(const SceneObject& object) const {
    const Transform& t = object.transform();
    Json answer = success();
    answer["path"] = object.path();
    answer["name"] = object.name();
    answer["tag"] = object.tag();
    answer["active"] = object.activeSelf();
    answer["activeInHierarchy"] = object.activeInHierarchy();
    answer["position"] = vec3(t.localPosition());
    answer["worldPosition"] = vec3(t.position());
    answer["scale"] = vec3(t.localScale());
    answer["childCount"] = object.childCount();
    // "image", "text" and "inputText" are present only when the object has that component, so a
    // caller should test for the key before reading it.
    if (const auto* image = object.getComponent<Image>())
        answer["image"] = {{"sprite", image->sprite() ? Json(image->sprite()->path) : Json(nullptr)},
                           {"fill", tidy(image->fillAmount())},
                           {"colour", colour(image->color())},
                           {"enabled", image->enabled()}};
    if (const auto* text = object.getComponent<Text>()) answer["text"] = text->text();
    if (const auto* field = object.getComponent<InputField>()) answer["inputText"] = field->text();
    Json components = Json::array();
    // The object's list can still hold components that are no longer alive; these are left out.
    for (const auto& c : object.components())
        if (c->alive()) components.push_back(c->className());
    answer["components"] = components;
    return answer;
}

Json Driver::get(DriverRequest& request) {
    const SceneObject* object = objectAt(request);
    if (!object) return {};
    return describe(*object);
}

Json Driver::find(DriverRequest& request) {
    // "name" decides when both are given, and "tag" is then not read. Finding nothing is no error:
    // the answer is an empty list of paths.
    const bool byName = request.has("name");
    if (!byName && !request.has("tag")) {
        request.fail("missing \"name\" or \"tag\"");
        return {};
    }
    const std::string wanted = request.text(byName ? "name" : "tag");
    if (request.failed()) return {};
    Json paths = Json::array();
    runtime_.scene().visit([&](SceneObject& o) {
        if ((byName ? o.name() : o.tag()) == wanted) paths.push_back(o.path());
        return true;
    });
    return success("paths", paths);
}

// Tells two failures apart: a class the registry does not know, and a known class with no
// component in the scene. `info` is set before the scene is searched, so it can be valid although
// the result is null.
Component* Driver::componentOf(DriverRequest& request, const ClassInfo*& info) {
    const std::string name = request.text("type");
    if (request.failed()) return nullptr;
    info = runtime_.registry().find(name);
    if (!info) {
        request.fail("unknown class " + inQuotes(name));
        return nullptr;
    }
    Component* found = runtime_.scene().findComponentOfClass(name);
    if (!found) request.fail("no " + name + " in the scene");
    return found;
}

Driver::BoundField Driver::fieldOf(DriverRequest& request) {
    BoundField bound;
    bound.component = componentOf(request, bound.info);
    const std::string name = request.text("field");
    // Must stay ahead of the use of bound.info, which is null when the class is unknown. Since
    // each failure before this point returns an empty result, a field that is set means the
    // component and the class are set too; `field` relies on that and tests the field alone.
    if (request.failed()) return {};
    bound.field = bound.info->field(name);
    if (!bound.field) request.fail("class '" + bound.info->name + "' has no field " + inQuotes(name));
    return bound;
}

Json Driver::field(DriverRequest& request) {
    const BoundField bound = fieldOf(request);
    if (!bound.field) return {};
    return success("value", tidy(bound.field->read(*bound.component)));
}

Json Driver::set(DriverRequest& request) {
    const BoundField bound = fieldOf(request);
    const Json value = request.value("value");
    // Covers the component, the field's name and the new value together, so nothing is written
    // unless all three were found.
    if (request.failed()) return {};
    const std::string name = bound.info->name + "." + bound.field->name;
    if (!bound.field->write) {
        request.fail(name + " cannot be set: only number, text and flag fields can");
        return {};
    }
    if (const Result<void> written = bound.field->write(*bound.component, value); !written) {
        request.fail(name + ": " + written.error());
        return {};
    }
    // Read back after the write, so the caller sees what the field holds, which can differ from
    // what was sent: 0.123456789 written to a float field is answered as 0.1234568.
    return success("value", tidy(bound.field->read(*bound.component)));
}

Json Driver::buttons(DriverRequest&) {
    Json list = Json::array();
    for (const Button* b : runtime_.scene().findObjectsOfType<Button>(true))
        list.push_back({{"path", b->object().path()},
                        {"calls", FieldCodec<OperationRef>::read(b->onClick())},
                        {"arg", tidy(b->arg())},
                        {"interactable", b->interactable()},
                        {"activeInHierarchy", b->object().activeInHierarchy()}});
    return success("buttons", list);
}

Json Driver::prefs(DriverRequest&) { return success("prefs", runtime_.prefs().snapshot()); }

Json Driver::log(DriverRequest&) {
    Json lines = Json::array();
    for (const Log::Line& line : runtime_.log().takeLines())
        lines.push_back({{"error", line.error}, {"text", line.text}});
    return success("lines", lines);
}

Json Driver::urls(DriverRequest&) { return success("urls", runtime_.device().urlsOpened()); }

// The sound manager plays on its own object's source (the main one) or on temporary objects made
// for overlapping sounds; "main" tells them apart when the scene has one.
Json Driver::sounds(DriverRequest&) {
    const Component* manager = runtime_.scene().findComponentOfClass(kSoundManager);
    const std::string mainSource = manager ? manager->object().path() : std::string();
    Json list = Json::array();
    AudioSystem* audio = runtime_.system<AudioSystem>();
    // Without an audio system the loop runs over an empty list, and the request succeeds with no
    // sounds.
    for (const AudioPlay& play : audio ? audio->takePlays() : std::vector<AudioPlay>()) {
        Json sound = {{"clip", play.clip}, {"volume", tidy(play.volume)}, {"source", play.source}};
        if (manager) sound["main"] = play.source == mainSource;
        list.push_back(sound);
    }
    return success("sounds", list);
}

Json Driver::reload(DriverRequest&) {
    runtime_.requestReload();
    // One frame follows the reload request before the answer is given. Should that frame be
    // refused, the answer is the failure from `advance`, with "frames" at 0.
    return advance(1);
}

// What the player would see now, as a PNG at the caller's path.
Json Driver::screenshot(DriverRequest& request) {
    // No frame runs first, so the picture shows the scene as the previous request left it. The
    // path is used as given, unlike F12, which picks a file in the data folder.
    const std::string file = request.text("path");
    if (request.failed()) return {};
    if (const Result<void> written = writeScreenshot(runtime_.scene(), file); !written) {
        request.fail(written.error());
        return {};
    }
    return success("path", file);
}

Json Driver::quit(DriverRequest&) {
    // No frame runs here. The answer is still written, and the loop in `run` then sees the quit
    // and reads no further line.
    runtime_.quit();
    return success();
}

}  // namespace eng
