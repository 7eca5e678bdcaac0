#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Result.h"

namespace eng {

struct DeviceSettings {
    std::string platform = "Android";
    std::string applicationId;
    std::string productName;
};

// What the game asks of the phone it runs on: network, identity of the app, web addresses,
// frame rate and screen sleep.
class Device {
public:
    // The platforms the program presents itself as.
    static constexpr const char* kAndroid = "Android";
    static constexpr const char* kDesktop = "Desktop";

    explicit Device(Log& log);

    // Reads app.json: {"applicationIdentifier": "...", "productName": "...", "platform": "...",
    // ...}; unknown keys are ignored. Returns an error naming the file and the
    // field, or empty; on error the settings stay as they were.
    Result<void> loadSettings(const std::filesystem::path& appJson);
    const DeviceSettings& settings() const;

    // The override if set, else the real reachability.
    bool networkReachable() const;
    void setNetworkOverride(std::optional<bool> reachable);
    // Any non-loopback interface up with an address.
    static bool realNetworkReachable();

    const std::string& platform() const;
    // Overrides the platform of app.json (the desktop program's --platform).
    void setPlatform(std::string platform);
    const std::string& applicationIdentifier() const;
    const std::string& productName() const;

    // Only http:// and https:// addresses are accepted; others are refused with a log line and
    // false. Accepted addresses are recorded and, when launching is on, handed to xdg-open as one
    // argument with no shell in between.
    bool openUrl(const std::string& url);
    void setLaunchUrls(bool launch);
    const std::vector<std::string>& urlsOpened() const;

    void setTargetFrameRate(int fps);
    int targetFrameRate() const;
    // Options the app was launched with, as an Android intent's extras: the desktop program's flags
    // that a game reads for one run (its difficulty, say).
    std::optional<std::string> launchOption(const std::string& key) const;
    void setLaunchOption(const std::string& key, std::string value);
    void clearLaunchOption(const std::string& key);

    // The screen sleep timeout: true keeps the screen on.
    void setNeverSleep(bool neverSleep);
    bool neverSleep() const;

private:
    bool launchBrowser(const std::string& url);

    Log& log_;
    DeviceSettings settings_;
    std::optional<bool> networkOverride_;
    static constexpr std::chrono::seconds kReachableFor{1};
    mutable std::optional<bool> reachableAnswer_;
    mutable std::chrono::steady_clock::time_point reachableAskedAt_;
    bool launchUrls_ = false;
    std::vector<std::string> urlsOpened_;
    std::map<std::string, std::string> launchOptions_;
    int targetFrameRate_ = 60;
    bool neverSleep_ = false;
};

}  // namespace eng
