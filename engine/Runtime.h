#pragma once

#include <cstdint>
#include <filesystem>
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
#include "engine/core/Scheduler.h"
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
};

// The main loop of the engine: owns the scene, the clock, the scheduler and the services, and runs
// one frame at a time in a fixed order (input; fixed steps; updates; scheduled calls, routines and
// posted tasks; deferred destruction and reload; render).
class Runtime {
public:
    static constexpr double kFixedStep = 1.0 / 50.0;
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

    void addSystem(std::unique_ptr<System> system);
    template <class S>
    S* system() const {
        for (const auto& s : systems_)
            if (auto* found = dynamic_cast<S*>(s.get())) return found;
        return nullptr;
    }

    // Loads the scene file (below the assets folder) that reloads will load again.
    std::string loadScene(const std::string& path);
    const std::string& scenePath() const { return scenePath_; }
    // The reload happens at the end of the current frame.
    void requestReload() { reloadRequested_ = true; }
    bool reloadPending() const { return reloadRequested_; }
    SceneObject* instantiateTemplate(const std::string& path, SceneObject* parent);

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
    void callEach(void (Component::*hook)());
    void startPending(const std::vector<Component*>& order);
    void reload();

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
    std::unique_ptr<Scene> scene_;
    std::vector<std::unique_ptr<System>> systems_;
    std::string scenePath_;
    bool reloadRequested_ = false;
    bool quitRequested_ = false;
};

}  // namespace eng
