#pragma once

#include <filesystem>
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
    // file: the full path of the store file (folder is created if missing; a symbolic link is
    // followed, and stays). log gets the lines.
    Preferences(std::filesystem::path file, Log& log);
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
    void setAside(const std::string& reason);
    template <class V>
    void store(const std::string& key, const V& value);
    Result<void> writeFile() const;
    nlohmann::json document() const;

    const std::filesystem::path file_;
    Log& log_;
    std::unique_ptr<FileLock> lock_;
    Values values_;
    // Top-level sections this version does not know (from a newer one), written back unchanged.
    nlohmann::json otherSections_ = nlohmann::json::object();
    bool dirty_ = false;
    unsigned long long changes_ = 0;
    // An unreadable file that could not be moved aside: saving over it would lose it.
    bool unreadableInPlace_ = false;
    bool inMemoryOnly_ = false;
    std::optional<double> lastTickSave_;
};

}  // namespace eng
