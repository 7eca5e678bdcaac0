#include "engine/device/Preferences.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <optional>
#include <vector>

#include "engine/device/FileIo.h"
#include "engine/json/JsonText.h"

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

// Escaped and cut short (and structures named by kind), so that no key or value can break a log
// line or make it huge.
std::string shown(const json& value) {
    return value.is_structured() ? std::string(value.type_name()) : shownJson(value);
}

// What was read from a store file: the well-formed entries, the sections of a newer format, and
// the entries left out with the first one's reason.
struct StoreText {
    Preferences::Values values;
    json others = json::object();
    std::vector<std::string> dropped;  // keys, or a section's name, as the line shows them
    std::string firstFault;

    void drop(const std::string& shownName, std::string fault) {
        dropped.push_back(shownName);
        if (firstFault.empty()) firstFault = std::move(fault);
    }
};

// Why an entry of the section is not one the store can hold, or nothing.
std::optional<std::string> entryFault(const std::string& key, const json& value, bool ints,
                                      const Preferences::CounterKeys& counters) {
    if (ints && !fitsInt(value))
        return "\"ints\" holds " + shown(value) + " under " + shown(key) + ", not an int";
    if (ints && value.get<int>() < 0 && counters && counters(key))
        return "\"ints\" holds " + shown(value) + " under " + shown(key) + ", a count below 0";
    if (!ints && !value.is_string())
        return "\"strings\" holds " + shown(value) + " under " + shown(key) + ", not a string";
    return std::nullopt;
}

void readSection(const json& doc, const char* name, bool ints, const Preferences::CounterKeys& counters,
                 StoreText& out) {
    const auto found = doc.find(name);
    if (found == doc.end()) return;
    if (!found->is_object()) {
        out.drop(std::string("the section \"") + name + "\"",
                 std::string("\"") + name + "\" is " + found->type_name() + ", not an object");
        return;
    }
    for (const auto& [key, value] : found->items()) {
        if (const std::optional<std::string> fault = entryFault(key, value, ints, counters)) {
            out.drop(shown(key), *fault);
            continue;
        }
        if (ints)
            out.values.emplace(key, value.get<int>());
        else
            out.values.emplace(key, value.get<std::string>());
    }
}

// A key under both sections could be either: neither is kept.
void dropKeysOfBothKinds(const json& doc, StoreText& out) {
    const auto ints = doc.find("ints"), strings = doc.find("strings");
    if (ints == doc.end() || strings == doc.end() || !ints->is_object() || !strings->is_object()) return;
    for (const auto& [key, value] : ints->items()) {
        if (!strings->contains(key)) continue;
        out.values.erase(key);
        out.drop(shown(key), shown(key) + " is both an int and a string");
    }
}

bool ownSection(const std::string& key) { return key == "version" || key == "ints" || key == "strings"; }

// The entries of a store file's text, or why the text is no store at all (not JSON, not an object
// of this format). A bad entry drops only itself.
Result<StoreText> parseStore(const std::string& text, const Preferences::CounterKeys& counters) {
    Result<json> parsed = parseJsonText(text);
    if (!parsed) return Failure{parsed.error()};
    json& doc = parsed.value();
    if (!doc.is_object()) return Failure{"not a JSON object"};
    const auto version = doc.find("version");
    if (version == doc.end() || *version != formatVersion)
        return Failure{"\"version\" is not " + std::to_string(formatVersion)};
    StoreText out;
    readSection(doc, "ints", true, counters, out);
    readSection(doc, "strings", false, counters, out);
    dropKeysOfBothKinds(doc, out);
    for (auto& [key, value] : doc.items())
        if (!ownSection(key)) out.others[key] = std::move(value);
    return out;
}

// The first few names, and how many more: a file of a million bad keys still gives a short line.
std::string namesOf(const std::vector<std::string>& names) {
    constexpr size_t kNamed = 5;
    std::string out;
    for (size_t i = 0; i < names.size() && i < kNamed; ++i) out += (i ? ", " : "") + names[i];
    if (names.size() > kNamed) out += " and " + std::to_string(names.size() - kNamed) + " more";
    return out;
}

// A key, a text or a section as the file holds it; bytes that are not UTF-8 become U+FFFD instead of
// failing the whole save.
std::string jsonText(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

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

Preferences::Preferences(fs::path file, Log& log, CounterKeys counters)
    : file_(followLinks(file)), log_(log), counters_(std::move(counters)) {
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
        const Result<std::string> read = readTextFile(file_);
        if (!read) return;
        Result<StoreText> parsed = parseStore(read.value(), counters_);
        if (!parsed) return;
        values_ = std::move(parsed.value().values);
        otherSections_ = std::move(parsed.value().others);
        return;
    }
    for (const fs::path& stale : removeStaleTemporaries(file_))
        log_.info("Preferences: removed " + stale.string() + " left by an interrupted save");
    // A device or a pipe is no file of ours to move or to replace (a link to /dev/null, say).
    if (const std::optional<std::string> kind = irregularKind(file_)) {
        refuse(*kind);
        return;
    }
    const Result<std::optional<std::string>> read = readTextFileIfPresent(file_);
    if (read && !read.value()) return;
    Result<StoreText> parsed = read ? parseStore(*read.value(), counters_) : Failure{read.error()};
    if (!parsed) {
        setAside(parsed.error());
        return;
    }
    StoreText& text = parsed.value();
    values_ = std::move(text.values);
    otherSections_ = std::move(text.others);
    if (!text.dropped.empty()) setAsideDropping(namesOf(text.dropped) + " (" + text.firstFault + ")");
}

void Preferences::refuse(const std::string& kind) {
    keptInPlace_ = true;
    log_.error(
        "Preferences: " + file_.string() + " is " + kind +
        ", not a regular file; it stays as it is, and this run starts from defaults and saves nothing");
}

void Preferences::setAside(const std::string& reason) {
    const Result<fs::path> moved = moveAsideUnique(file_, ".corrupt-" + std::to_string(std::time(nullptr)));
    if (!moved) {
        keptInPlace_ = true;
        log_.error("Preferences: " + file_.string() + " is unreadable (" + reason +
                   ") and could not be kept aside (" + moved.error() +
                   "); starting from defaults and leaving the file as it is");
        return;
    }
    log_.error("Preferences: " + file_.string() + " is unreadable (" + reason + "); kept it as " +
               moved.value().string() + " and started from defaults");
}

// The broken original is kept whole under a new name; the valid entries are written back at the
// first save, which the store's being dirty brings about.
void Preferences::setAsideDropping(const std::string& dropped) {
    const std::string kept = std::to_string(values_.size()) + " valid entries";
    const Result<fs::path> moved = moveAsideUnique(file_, ".corrupt-" + std::to_string(std::time(nullptr)));
    if (!moved) {
        keptInPlace_ = true;
        log_.error("Preferences: " + file_.string() + " has entries that cannot be read; dropped " + dropped +
                   "; it could not be kept aside (" + moved.error() + "), so this run starts with the " +
                   kept + " and leaves the file as it is");
        return;
    }
    dirty_ = true;
    log_.error("Preferences: " + file_.string() + " has entries that cannot be read; dropped " + dropped +
               "; kept the file as " + moved.value().string() + " and started with the " + kept);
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
        reportSaveFailure(written.error());
        return;
    }
    dirty_ = false;
    if (!lastSaveFailure_.empty())
        log_.info("Preferences: saved " + file_.string() + " again; nothing held is lost");
    lastSaveFailure_.clear();
}

// Said once for each cause, not at every attempt: a full disk would fill the log once a second.
void Preferences::reportSaveFailure(const std::string& error) {
    if (error == lastSaveFailure_) return;
    lastSaveFailure_ = error;
    log_.error("Preferences: could not save " + file_.string() + ": " + error +
               "; the records are held in memory and saving is tried again");
}

Result<void> Preferences::writeFile() const {
    if (keptInPlace_) return Failure{"the file there is kept as it is, so nothing is saved over it"};
    return writeFileAtomically(file_, fileText());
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

bool Preferences::unsaved() const { return dirty_ && !inMemoryOnly_ && !readOnly(); }

json Preferences::snapshot() const {
    json all = json::object();
    // Not a structured binding: clang 14 cannot capture one in the lambda.
    for (const auto& entry : values_) std::visit([&](const auto& v) { all[entry.first] = v; }, entry.second);
    return all;
}

// Written straight from the values: a JSON document of every entry, built and freed at each save,
// would scatter a heap's worth of small pieces for a store of thousands of records.
std::string Preferences::fileText() const {
    std::string text = "{\n  \"version\": " + std::to_string(formatVersion);
    for (const bool ints : {true, false}) {
        text += ints ? ",\n  \"ints\": {" : ",\n  \"strings\": {";
        bool first = true;
        for (const auto& [key, value] : values_) {
            const int* number = std::get_if<int>(&value);
            if ((number != nullptr) != ints) continue;
            text += first ? "\n    " : ",\n    ";
            first = false;
            text += jsonText(key) + ": " +
                    (number ? std::to_string(*number) : jsonText(std::get<std::string>(value)));
        }
        text += first ? "}" : "\n  }";
    }
    for (const auto& [key, value] : otherSections_.items())
        text += ",\n  " + jsonText(key) + ": " + jsonText(value);
    return text + "\n}\n";
}

const fs::path& Preferences::file() const { return file_; }

}  // namespace eng
