#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/Log.h"
#include "engine/core/Result.h"
#include "engine/device/FileLock.h"

namespace eng {

// The game's persistent key-value store: integers and strings held in memory and written to one
// JSON file. Main thread only. While it lives it holds a lock next to the file; a second store on
// the same file (another copy of the game) reads the records but never saves over them.
class Preferences {
public:
    // Which int keys count something (wins, losses): a count is never below 0, so a file holding
    // one below 0 was edited by hand, and that entry is dropped like any other invalid one.
    using CounterKeys = std::function<bool(const std::string& key)>;

    // file: the full path of the store file (folder is created if missing; a symbolic link is
    // followed, and stays). log gets the lines. A file with entries that are not well-formed is
    // kept aside under a new name and the store starts with the others.
    Preferences(std::filesystem::path file, Log& log, CounterKeys counters = {});
    ~Preferences();

    int getInt(const std::string& key, int def = 0) const;
    std::string getString(const std::string& key, const std::string& def = "") const;
    void setInt(const std::string& key, int value);
    // Adds to an int (0 when missing), stopping at the ends of the int range instead of wrapping.
    void addInt(const std::string& key, int delta);
    void setString(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    // Goes up at every change of a value: a writer that finds it where it left it knows that what
    // it wrote still stands, and need not write the same again.
    unsigned long long changes() const { return changes_; }

    // From now on writes stay in memory and nothing reaches the file (a replay checked headless).
    void keepInMemory() { inMemoryOnly_ = true; }
    // Writes now if dirty; a failure is logged and the store stays dirty.
    void save();
    // Called each frame with the game clock: saves at most once a second while dirty.
    void tick(double now);
    bool dirty() const;
    // Changes that should have reached the file and have not (a full disk, a file that is kept as
    // it is): the run's records are not all saved. Never so in memory only or as the second copy.
    bool unsaved() const;
    // Another copy of the game holds the file: values change in memory only.
    bool readOnly() const;

    // Every key and value: {"key": int or string, ...}.
    nlohmann::json snapshot() const;
    const std::filesystem::path& file() const;

    using Value = std::variant<int, std::string>;
    using Values = std::map<std::string, Value>;

private:
    void lock();
    void load();
    void refuse(const std::string& kind);
    void setAside(const std::string& reason);
    // `dropped`: the entries left out, and why the first one was.
    void setAsideDropping(const std::string& dropped);
    void reportSaveFailure(const std::string& error);
    template <class V>
    void store(const std::string& key, const V& value);
    Result<void> writeFile() const;
    std::string fileText() const;

    const std::filesystem::path file_;
    Log& log_;
    const CounterKeys counters_;
    std::unique_ptr<FileLock> lock_;
    Values values_;
    // Top-level sections this version does not know (from a newer one), written back unchanged.
    nlohmann::json otherSections_ = nlohmann::json::object();
    bool dirty_ = false;
    unsigned long long changes_ = 0;
    // A file left where it is (unreadable and not movable, or a device or pipe): saving over it
    // would lose it or replace it.
    bool keptInPlace_ = false;
    // The last save's failure, said once until the cause changes or a save succeeds.
    std::string lastSaveFailure_;
    bool inMemoryOnly_ = false;
    std::optional<double> lastTickSave_;
};

}  // namespace eng
