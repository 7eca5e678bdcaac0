/*
 * Builds the services, drives each frame through its fixed order and swaps the scene on a reload.
 * Input comes first, then the fixed steps, updates, due calls and posted tasks, and last the
 * removal of destroyed objects. A requested reload only sets a flag, which the frame acts on after
 * that removal, once its component callbacks have returned. Fixed steps and updates share one
 * clock, whose current time and delta are switched between the two.
 */
#include "engine/Runtime.h"

#include <cmath>
#include <cstdlib>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/assets/SceneLoader.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"

namespace eng {

namespace {

// An empty variable counts as unset. With only HOME=/root the result is
// /root/.local/share/lane-stampede; with neither set, the folder is relative to the working
// directory.
std::filesystem::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "lane-stampede";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "lane-stampede";
    return std::filesystem::path(".lane-stampede");
}

}  // namespace

Runtime::Runtime(RuntimeOptions options)
    : options_(std::move(options)),
      random_(options_.seed),
      scheduler_(clock_, log_),
      assets_(options_.assetsDir) {
    log_.setEcho(options_.echoLog);
    // Must be settled before the preferences are built, since their file path comes from it.
    if (options_.dataDir.empty()) options_.dataDir = defaultDataDir();
    prefs_ = std::make_unique<Preferences>(options_.dataDir / "prefs.json", log_, options_.counterKeys);
    device_ = std::make_unique<Device>(log_);
    if (const Result<void> loaded = device_->loadSettings(options_.assetsDir / "app.json"); !loaded)
        log_.error(loaded.error());
    // Applied after the settings are loaded, so that a platform given in the options wins over
    // theirs.
    if (!options_.platform.empty()) device_->setPlatform(options_.platform);
    for (const auto& [key, value] : options_.launchOptions) device_->setLaunchOption(key, value);
    // Preferences and device are dereferenced here, so both must exist by now; the scene in turn
    // needs the finished services.
    services_ = std::make_unique<Services>(
        Services{log_, random_, clock_, scheduler_, tasks_, input_, *prefs_, *device_, systems_});
    scene_ = std::make_unique<Scene>(*this, *services_);
}

Runtime::~Runtime() {
    prefs_->save();
    scheduler_.clear();
    // Components may reach systems while they are torn down; the scene goes first.
    scene_.reset();
    systems_.clear();
}

Result<void> Runtime::loadScene(const std::string& path) {
    // Remembered before loading, so a reload retries this path even if the load fails.
    scenePath_ = path;
    SceneLoader loader(*scene_, registry_, assets_);
    return loader.loadScene(path);
}

// A template that cannot be fetched and a copy that cannot be built both end in a log entry and
// nullptr.
SceneObject* Runtime::instantiateTemplate(const std::string& path, SceneObject* parent) {
    const auto templ = assets_.templ(path);
    if (!templ) {
        log_.error("instantiate '" + path + "': " + templ.error());
        return nullptr;
    }
    SceneLoader loader(*scene_, registry_, assets_);
    const auto copy = loader.instantiate(*templ.value(), parent);
    if (!copy) {
        log_.error("instantiate '" + path + "': " + copy.error());
        return nullptr;
    }
    return copy.value();
}

const ClassInfo* Runtime::describe(const Component& component) const {
    return registry_.find(typeid(component));
}

void Runtime::frame(double dt) {
    clock_.beginFrame(dt);
    systems_.each(kProcessInput, [&](System& s) { s.processInput(*scene_); });
    for (int steps = 0; clock_.takeFixedStep(steps, kMaxFixedStepsPerFrame); ++steps) runFixedStep();

    // The fixed steps left their own time and delta in the clock; updates need the frame's.
    clock_.now = clock_.frameTime;
    clock_.deltaTime = dt;
    runUpdate();

    // Comes before the due calls are run, or a paused one could fire in this frame.
    if (scene_->paused()) postponePaused(dt);
    scheduler_.runDue(clock_.now);
    tasks_.drain();
    scene_->runDelayedDestruction(clock_.now);
    scene_->flushDestroyed();

    // Sound and the end-of-frame hooks below already see the new scene.
    if (reloadRequested_) reload();

    systems_.each(kUpdateSound, [&](System& s) { s.updateSound(*scene_); });
    prefs_->tick(clock_.now);
    systems_.each(kEndFrame, [&](System& s) { s.endFrame(*scene_); });
}

void Runtime::runFixedStep() {
    clock_.now = clock_.fixedTime;
    clock_.deltaTime = kFixedStep;
    ++clock_.fixedSteps;
    scene_->callEach(&Component::fixedUpdate);
    // Flushed between passes, so that systems do not meet objects the components have just
    // destroyed.
    scene_->flushDestroyed();
    systems_.each(kAfterFixedUpdate, [&](System& s) { s.afterFixedUpdate(*scene_); });
    scene_->flushDestroyed();
    systems_.each(kEndFixedStep, [&](System& s) { s.endFixedStep(*scene_); });
}

// What stands still in a paused frame waits one frame longer.
void Runtime::postponePaused(double dt) {
    scheduler_.postponePaused(dt);
    scene_->postponePausedDestruction(dt);
}

void Runtime::runUpdate() {
    scene_->callEach(&Component::update);
    scene_->flushDestroyed();
    systems_.each(kAfterUpdate, [&](System& s) { s.afterUpdate(*scene_); });
    scene_->flushDestroyed();
}

void Runtime::reload() {
    // Cleared first, so a request made while the new scene loads survives for the next frame.
    reloadRequested_ = false;
    replaceScene({});
}

void Runtime::replaceScene(const std::function<void()>& beforeLoad) {
    // Systems hear of the reload while the old scene still stands.
    systems_.each(kBeforeReload, [&](System& s) { s.beforeReload(*scene_); });
    prefs_->save();
    scheduler_.clear();
    scene_->clearForReload();
    scene_->flushDestroyed();
    // Runs in the gap between the two scenes.
    if (beforeLoad) beforeLoad();
    if (const Result<void> loaded = loadScene(scenePath_); !loaded) log_.error(loaded.error());
    systems_.each(kAfterReload, [&](System& s) { s.afterReload(*scene_); });
    returnFreedPages();
}

// A reload frees a whole scene and the text it was parsed from, much of it in the arenas of the
// threads that parsed it. Freed pages scattered over those arenas stay resident, and a run of
// thousands of matches (one reload each) crept up by a kilobyte or so a match; handing them back
// once a reload keeps it level.
void Runtime::returnFreedPages() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void Runtime::reloadAt(const Clock& clock, std::uint64_t seed, const std::function<void()>& beforeLoad) {
    reloadRequested_ = false;
    // Clock and seed change only after the old scene is cleared, so its teardown still sees the
    // old time and the new scene loads under the new one.
    replaceScene([&] {
        clock_ = clock;
        random_.seed(seed);
        if (beforeLoad) beforeLoad();
    });
}

void Runtime::runFrames(long long n) {
    for (long long i = 0; i < n && !quitRequested_; ++i) frame(kFrame);
}

// Rounds to the nearest whole frame: 0.5 s runs 30 frames, 0.01 s (0.6 of a frame) runs one.
void Runtime::runSeconds(double seconds) {
    runFrames(static_cast<long long>(std::llround(seconds / kFrame)));
}

void Runtime::quit() {
    prefs_->save();
    quitRequested_ = true;
}

}  // namespace eng
