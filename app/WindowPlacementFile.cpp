/*
 * Finds, reads and writes the small JSON file that remembers the window's place. Reading goes from
 * text to JSON to a checked WindowPlacement, and each stage can fail with a reason, to which
 * readWindowPlacement() adds the file's name. A file that does not exist is no failure but an
 * empty result. The folder comes from the environment, and may be absent.
 */
#include "app/WindowPlacementFile.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/device/FileIo.h"

namespace eng {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Read = Result<std::optional<WindowPlacement>>;

// Far more than five numbers and a flag take: anything longer is no file of ours.
constexpr size_t kLongestFile = 4096;
// Beyond any desktop's coordinates; SDL's own limit on a window's size.
constexpr int kFarthest = 1 << 16;
constexpr int kLargest = 16384;

// An unset, empty or relative variable counts as none, which lets the caller try its next choice.
std::optional<fs::path> absoluteFolder(const char* variable) {
    const char* value = std::getenv(variable);
    if (!value || !*value) return std::nullopt;
    const fs::path folder(value);
    if (!folder.is_absolute()) return std::nullopt;
    return folder;
}

// A whole number within [lowest, highest] under `key`, or why not.
Result<int> number(const Json& object, const char* key, int lowest, int highest) {
    const auto found = object.find(key);
    if (found == object.end()) return Result<int>::failure(std::string("no \"") + key + "\"");
    // The JSON type decides, not the value: 800.0 is refused although it is whole.
    if (!found->is_number_integer())
        return Result<int>::failure(std::string("\"") + key + "\" is no whole number");
    // Read unsigned, a number above the largest long long would wrap round to a small one.
    if (found->is_number_unsigned() && found->get<unsigned long long>() > kFarthest)
        return Result<int>::failure(std::string("\"") + key + "\" is out of range");
    // What gets here fits a long long, and the range check below makes the cast to int lossless. A
    // width of 20000 is refused here, while 70000 is already stopped by the check above.
    const long long value = found->get<long long>();
    if (value < lowest || value > highest)
        return Result<int>::failure(std::string("\"") + key + "\" is " + std::to_string(value) + ", not " +
                                    std::to_string(lowest) + " to " + std::to_string(highest));
    return static_cast<int>(value);
}

// All five keys are required and the first bad one ends the reading, so a partly filled placement
// is never returned. Keys it does not know are ignored.
Result<WindowPlacement> placementOf(const Json& json) {
    if (!json.is_object()) return Result<WindowPlacement>::failure("it is no JSON object");
    WindowPlacement place;
    struct Field {
        const char* key;
        int WindowPlacement::*field;
        int lowest, highest;
    };
    // Positions may be negative, as on a screen to the left of the main one; sizes have a smallest
    // value instead.
    const Field fields[] = {{"x", &WindowPlacement::x, -kFarthest, kFarthest},
                            {"y", &WindowPlacement::y, -kFarthest, kFarthest},
                            {"width", &WindowPlacement::width, kSmallestWindowWidth, kLargest},
                            {"height", &WindowPlacement::height, kSmallestWindowHeight, kLargest}};
    for (const Field& f : fields) {
        const Result<int> read = number(json, f.key, f.lowest, f.highest);
        if (!read) return Result<WindowPlacement>::failure(read.error());
        place.*(f.field) = read.value();
    }
    const auto fullscreen = json.find("fullscreen");
    // Only a JSON true or false will do; 1 or "true" is refused.
    if (fullscreen == json.end() || !fullscreen->is_boolean())
        return Result<WindowPlacement>::failure("\"fullscreen\" is not true or false");
    place.fullscreen = fullscreen->get<bool>();
    return place;
}

}  // namespace

// XDG_CONFIG_HOME goes first, and a relative value there falls through to HOME. This only builds
// the path; it does not look whether the file exists.
std::optional<fs::path> windowPlacementFile() {
    if (const auto config = absoluteFolder("XDG_CONFIG_HOME"))
        return *config / "lane-stampede" / "window.json";
    if (const auto home = absoluteFolder("HOME")) return *home / ".config" / "lane-stampede" / "window.json";
    return std::nullopt;
}

Read readWindowPlacement(const fs::path& file) {
    const Result<std::optional<std::string>> text = readTextFileIfPresent(file);
    if (!text) return Read::failure(file.string() + ": " + text.error());
    if (!text.value()) return std::optional<WindowPlacement>();
    // Checked before parsing, so that an overlong text never reaches the parser.
    if (text.value()->size() > kLongestFile)
        return Read::failure(file.string() + ": longer than a window's place can be");
    // The last argument turns exceptions off: text that is no JSON gives a discarded value, tested
    // next.
    const Json json = Json::parse(*text.value(), nullptr, false);
    if (json.is_discarded()) return Read::failure(file.string() + ": no JSON");
    const Result<WindowPlacement> place = placementOf(json);
    if (!place) return Read::failure(file.string() + ": " + place.error());
    return std::optional<WindowPlacement>(place.value());
}

// The keys must match those placementOf() asks for, or the next run refuses the file. The values
// are written as given; ranges are checked only on reading.
Result<void> writeWindowPlacement(const fs::path& file, const WindowPlacement& place) {
    const Json json{{"x", place.x},
                    {"y", place.y},
                    {"width", place.width},
                    {"height", place.height},
                    {"fullscreen", place.fullscreen}};
    return writeFileAtomically(file, json.dump(2) + "\n");
}

}  // namespace eng
