#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/assets/ClassRegistry.h"
#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneHost.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Services.h"
#include "engine/core/System.h"
#include "engine/core/TaskQueue.h"

namespace eng {

class Preferences;
class Device;

struct RuntimeOptions {
    std::filesystem::path assetsDir;
    std::filesystem::path dataDir;
    std::uint64_t seed = 1;
    std::string platform;  // empty: the platform app.json names
    bool headless = false;
    bool echoLog = true;
    // What the device reports the app was launched with (Device::launchOption).
    std::map<std::string, std::string> launchOptions;
    // The preference keys that hold counts (the game's records), which a file cannot set below 0.
    std::function<bool(const std::string& key)> counterKeys;
};

// The top of the engine: builds the services, the asset store and the scene, and runs one frame at
// a time in a fixed order (input; fixed steps; updates; scheduled calls, routines and posted tasks;
// deferred destruction and reload; sound). The scene reaches it only as its SceneHost.
class Runtime final : public SceneHost {
public:
    static constexpr double kFixedStep = Clock::kFixedStep;
    static constexpr double kFrame = 1.0 / 60.0;
    static constexpr int kMaxFixedStepsPerFrame = 10;

    explicit Runtime(RuntimeOptions options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    const RuntimeOptions& options() const { return options_; }
    ClassRegistry& registry() { return registry_; }
    AssetStore& assets() { return assets_; }
    Scene& scene() { return *scene_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    const Clock& clock() const { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    TaskQueue& tasks() { return tasks_; }
    Input& input() { return input_; }
    Preferences& prefs() { return *prefs_; }
    Device& device() { return *device_; }

    const Services& services() const { return *services_; }
    Systems& systems() { return systems_; }
    template <class S>
    void addSystem(std::unique_ptr<S> system) {
        systems_.add(std::move(system));
    }
    template <class S>
    S* system() const {
        return systems_.find<S>();
    }

    // Loads the scene file (below the assets folder) that reloads will load again.
    Result<void> loadScene(const std::string& path);
    const std::string& scenePath() const { return scenePath_; }
    // The reload happens at the end of the current frame.
    void requestReload() override { reloadRequested_ = true; }
    bool reloadPending() const { return reloadRequested_; }
    SceneObject* instantiateTemplate(const std::string& path, SceneObject* parent) override;
    const ClassInfo* describe(const Component& component) const override;

    // Between frames: loads the scene again as if the clock stood at `clock` and the generator had
    // just been seeded with `seed`; `beforeLoad` runs once the old scene is gone. A replay starts
    // here, from the moment its recording began.
    void reloadAt(const Clock& clock, std::uint64_t seed, const std::function<void()>& beforeLoad);

    // One frame of `dt` seconds of game time.
    void frame(double dt);
    // The manual clock: whole frames of 1/60 s.
    void runFrames(long long n);
    void runSeconds(double seconds);

    // Saves what must be saved; the program ends after the current frame.
    void quit();
    bool quitRequested() const { return quitRequested_; }

private:
    void runFixedStep();
    void runUpdate();
    void postponePaused(double dt);
    void reload();
    void replaceScene(const std::function<void()>& beforeLoad);
    void returnFreedPages();

    RuntimeOptions options_;
    Log log_;
    Random random_;
    Clock clock_;
    Scheduler scheduler_;
    TaskQueue tasks_;
    Input input_;
    AssetStore assets_;
    ClassRegistry registry_;
    std::unique_ptr<Preferences> prefs_;
    std::unique_ptr<Device> device_;
    Systems systems_;
    std::unique_ptr<Services> services_;
    std::unique_ptr<Scene> scene_;
    std::string scenePath_;
    bool reloadRequested_ = false;
    bool quitRequested_ = false;
};

}  // namespace eng
