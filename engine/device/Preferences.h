#pragma once

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>

#include "engine/core/Log.h"
#include "engine/core/Result.h"

namespace eng {

// The game's persistent key-value store: integers and strings held in memory and written to one
// JSON file. Main thread only.
class Preferences {
public:
    // file: the full path of the store file (folder is created if missing). log gets the lines.
    Preferences(std::filesystem::path file, Log& log);

    int getInt(const std::string& key, int def = 0) const;
    std::string getString(const std::string& key, const std::string& def = "") const;
    void setInt(const std::string& key, int value);
    void setString(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;

    // From now on writes stay in memory and nothing reaches the file (a replay checked headless).
    void keepInMemory() { inMemoryOnly_ = true; }
    // Writes now if dirty; a failure is logged and the store stays dirty.
    void save();
    // Called each frame with the game clock: saves at most once a second while dirty.
    void tick(double now);
    bool dirty() const;

    // Every key and value: {"key": int or string, ...}.
    nlohmann::json snapshot() const;
    const std::filesystem::path& file() const;

    using Value = std::variant<int, std::string>;
    using Values = std::map<std::string, Value>;

private:
    void load();
    void setAside(const std::string& reason);
    void store(const std::string& key, Value value);
    Result<void> writeFile() const;
    nlohmann::json document() const;

    const std::filesystem::path file_;
    Log& log_;
    Values values_;
    bool dirty_ = false;
    // An unreadable file that could not be moved aside: saving over it would lose it.
    bool unreadableInPlace_ = false;
    bool inMemoryOnly_ = false;
    std::optional<double> lastTickSave_;
};

}  // namespace eng
