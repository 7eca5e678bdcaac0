#include "engine/device/Preferences.h"

#include <algorithm>
#include <ctime>
#include <limits>

#include "engine/device/FileIo.h"
#include "engine/device/JsonText.h"

namespace eng {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr int formatVersion = 1;
constexpr double secondsBetweenTickSaves = 1.0;

bool fitsInt(const json& value) {
    if (value.is_number_unsigned())
        return value.get<unsigned long long>() <=
               static_cast<unsigned long long>(std::numeric_limits<int>::max());
    if (!value.is_number_integer()) return false;
    const long long v = value.get<long long>();
    return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// Escaped (and structures named by kind), so that no key or value can break a log line.
std::string shown(const json& value) {
    return value.is_structured() ? std::string(value.type_name()) : value.dump();
}

Result<void> section(const json& doc, const char* name, bool ints, Preferences::Values& out) {
    const auto found = doc.find(name);
    if (found == doc.end()) return {};
    if (!found->is_object()) return Failure{std::string("\"") + name + "\" is not an object"};
    for (const auto& [key, value] : found->items()) {
        if (ints && !fitsInt(value))
            return Failure{"\"ints\" holds " + shown(value) + " under " + shown(key) + ", not an int"};
        if (!ints && !value.is_string())
            return Failure{"\"strings\" holds " + shown(value) + " under " + shown(key) + ", not a string"};
        const bool fresh = ints ? out.emplace(key, value.get<int>()).second
                                : out.emplace(key, value.get<std::string>()).second;
        if (!fresh) return Failure{shown(key) + " is both an int and a string"};
    }
    return {};
}

bool ownSection(const std::string& key) { return key == "version" || key == "ints" || key == "strings"; }

// Fills `out` and `others` (the sections of a newer format) from the text of a store file, or
// says why the text is none.
Result<void> parseStore(const std::string& text, Preferences::Values& out, json& others) {
    Result<json> parsed = parseJsonText(text);
    if (!parsed) return Failure{parsed.error()};
    json& doc = parsed.value();
    if (!doc.is_object()) return Failure{"not a JSON object"};
    const auto version = doc.find("version");
    if (version == doc.end() || *version != formatVersion)
        return Failure{"\"version\" is not " + std::to_string(formatVersion)};
    if (Result<void> ints = section(doc, "ints", true, out); !ints) return ints;
    if (Result<void> strings = section(doc, "strings", false, out); !strings) return strings;
    for (auto& [key, value] : doc.items())
        if (!ownSection(key)) others[key] = std::move(value);
    return {};
}

int saturatingSum(int a, int b) {
    long long sum = static_cast<long long>(a) + b;
    sum = std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return static_cast<int>(sum);
}

fs::path lockFileFor(const fs::path& file) {
    fs::path lock = file;
    return lock.replace_extension(".lock");
}

template <class T>
T lookUp(const Preferences::Values& values, const std::string& key, const T& def) {
    const auto found = values.find(key);
    if (found == values.end()) return def;
    const T* value = std::get_if<T>(&found->second);
    return value ? *value : def;
}

}  // namespace

Preferences::Preferences(fs::path file, Log& log) : file_(followLinks(file)), log_(log) {
    std::error_code ec;
    // A failure here shows up, with its reason, at the first save.
    fs::create_directories(file_.parent_path(), ec);
    lock();
    load();
}

Preferences::~Preferences() = default;

// Locked before anything is read or tidied, so that a second copy leaves the first one's files
// alone. A lock that cannot be had at all (a read-only folder) stops nothing: saving reports it.
void Preferences::lock() {
    lock_ = std::make_unique<FileLock>(lockFileFor(file_));
    if (lock_->state() == FileLock::State::HeldElsewhere)
        log_.error("Preferences: another copy of the game is using " + file_.string() +
                   "; this one shows its records but saves nothing, so that neither loses any");
}

bool Preferences::readOnly() const { return lock_->state() == FileLock::State::HeldElsewhere; }

void Preferences::load() {
    if (readOnly()) {
        // The other copy may be in the middle of a save: its temporaries are not stale.
        Values loaded;
        json others = json::object();
        const Result<std::string> read = readTextFile(file_);
        if (read && parseStore(read.value(), loaded, others)) {
            values_ = std::move(loaded);
            otherSections_ = std::move(others);
        }
        return;
    }
    for (const fs::path& stale : removeStaleTemporaries(file_))
        log_.info("Preferences: removed " + stale.string() + " left by an interrupted save");
    const Result<std::optional<std::string>> read = readTextFileIfPresent(file_);
    if (read && !read.value()) return;
    Values loaded;
    json others = json::object();
    const Result<void> parsed = read ? parseStore(*read.value(), loaded, others) : Failure{read.error()};
    if (!parsed) {
        setAside(parsed.error());
        return;
    }
    values_ = std::move(loaded);
    otherSections_ = std::move(others);
}

void Preferences::setAside(const std::string& reason) {
    const Result<fs::path> moved = moveAsideUnique(file_, ".corrupt-" + std::to_string(std::time(nullptr)));
    if (!moved) {
        unreadableInPlace_ = true;
        log_.error("Preferences: " + file_.string() + " is unreadable (" + reason +
                   ") and could not be kept aside (" + moved.error() +
                   "); starting from defaults and leaving the file as it is");
        return;
    }
    log_.error("Preferences: " + file_.string() + " is unreadable (" + reason + "); kept it as " +
               moved.value().string() + " and started from defaults");
}

int Preferences::getInt(const std::string& key, int def) const { return lookUp(values_, key, def); }

std::string Preferences::getString(const std::string& key, const std::string& def) const {
    return lookUp(values_, key, def);
}

// Writing what is already held changes nothing on disk, so it leaves the store clean. Game code
// writes the same values at every frame: the comparison builds nothing.
template <class V>
void Preferences::store(const std::string& key, const V& value) {
    const auto found = values_.find(key);
    if (found == values_.end()) {
        values_.emplace(key, value);
    } else {
        if (const V* held = std::get_if<V>(&found->second); held && *held == value) return;
        found->second = value;
    }
    ++changes_;
    dirty_ = true;
}

void Preferences::setInt(const std::string& key, int value) { store(key, value); }

void Preferences::addInt(const std::string& key, int delta) {
    store(key, saturatingSum(getInt(key, 0), delta));
}

void Preferences::setString(const std::string& key, const std::string& value) { store(key, value); }

bool Preferences::hasKey(const std::string& key) const { return values_.contains(key); }

void Preferences::save() {
    if (!dirty_ || inMemoryOnly_ || readOnly()) return;
    if (const Result<void> written = writeFile(); !written) {
        log_.error("Preferences: could not save " + file_.string() + ": " + written.error());
        return;
    }
    dirty_ = false;
}

Result<void> Preferences::writeFile() const {
    if (unreadableInPlace_) return Failure{"the unreadable file there could not be kept aside"};
    // Bytes that are not UTF-8 become U+FFFD instead of failing the whole save.
    return writeFileAtomically(file_, document().dump(2, ' ', false, json::error_handler_t::replace));
}

void Preferences::tick(double now) {
    if (!dirty_) return;
    const bool recent =
        lastTickSave_ && now >= *lastTickSave_ && now - *lastTickSave_ < secondsBetweenTickSaves;
    if (recent) return;
    // A failed attempt counts too, so a broken disk is tried once a second, not every frame.
    lastTickSave_ = now;
    save();
}

bool Preferences::dirty() const { return dirty_; }

json Preferences::snapshot() const {
    json all = json::object();
    // Not a structured binding: clang 14 cannot capture one in the lambda.
    for (const auto& entry : values_) std::visit([&](const auto& v) { all[entry.first] = v; }, entry.second);
    return all;
}

json Preferences::document() const {
    json doc = otherSections_;
    doc["version"] = formatVersion;
    doc["ints"] = json::object();
    doc["strings"] = json::object();
    for (const auto& [key, value] : values_) {
        if (const int* number = std::get_if<int>(&value)) doc["ints"][key] = *number;
        if (const std::string* text = std::get_if<std::string>(&value)) doc["strings"][key] = *text;
    }
    return doc;
}

const fs::path& Preferences::file() const { return file_; }

}  // namespace eng
