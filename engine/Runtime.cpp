#include "engine/Runtime.h"

#include <cmath>
#include <cstdlib>

#include "engine/assets/SceneLoader.h"
#include "engine/device/Device.h"
#include "engine/device/Preferences.h"

namespace eng {

namespace {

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
    if (options_.dataDir.empty()) options_.dataDir = defaultDataDir();
    prefs_ = std::make_unique<Preferences>(options_.dataDir / "prefs.json", log_);
    device_ = std::make_unique<Device>(log_);
    if (const std::string error = device_->loadSettings(options_.assetsDir / "app.json"); !error.empty())
        log_.error(error);
    if (!options_.platform.empty()) device_->setPlatform(options_.platform);
    scene_ = std::make_unique<Scene>(*this);
}

Runtime::~Runtime() {
    prefs_->save();
    scheduler_.clear();
    // Components may reach rooms while they are torn down; the scene goes first.
    scene_.reset();
    systems_.clear();
}

void Runtime::addSystem(std::unique_ptr<System> system) { systems_.push_back(std::move(system)); }

std::string Runtime::loadScene(const std::string& path) {
    scenePath_ = path;
    SceneLoader loader(*scene_, registry_, assets_);
    return loader.loadScene(path);
}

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

void Runtime::frame(double dt) {
    ++clock_.frames;
    clock_.frameTime += dt;
    clock_.now = clock_.frameTime;
    clock_.deltaTime = dt;

    for (const auto& s : systems_) s->processInput(*this);

    int steps = 0;
    while (clock_.fixedTime + kFixedStep <= clock_.frameTime + 1e-9) {
        if (steps == kMaxFixedStepsPerFrame) {
            clock_.fixedTime = clock_.frameTime;  // too far behind: drop the backlog
            break;
        }
        clock_.fixedTime += kFixedStep;
        runFixedStep();
        ++steps;
    }

    clock_.now = clock_.frameTime;
    clock_.deltaTime = dt;
    runUpdate();

    scheduler_.runDue(clock_.now);
    tasks_.drain();
    scene_->runDelayedDestruction(clock_.now);
    scene_->flushDestroyed();

    if (reloadRequested_) reload();

    for (const auto& s : systems_) s->render(*this);
    prefs_->tick(clock_.now);
}

void Runtime::runFixedStep() {
    clock_.now = clock_.fixedTime;
    clock_.deltaTime = kFixedStep;
    ++clock_.fixedSteps;
    callEach(&Component::fixedUpdate);
    scene_->flushDestroyed();
    for (const auto& s : systems_) s->afterFixedUpdate(*this);
    scene_->flushDestroyed();
    for (const auto& s : systems_) s->endFixedStep(*this);
}

void Runtime::runUpdate() {
    callEach(&Component::update);
    scene_->flushDestroyed();
    for (const auto& s : systems_) s->afterUpdate(*this);
    scene_->flushDestroyed();
}

void Runtime::callEach(void (Component::*hook)()) {
    // A copy: hooks may create and destroy objects; destroyed ones stay in memory until the flush.
    const std::vector<Component*> order = scene_->componentsInOrder();
    startPending(order);
    for (Component* c : order)
        if (c->alive() && c->live_) (c->*hook)();
}

void Runtime::startPending(const std::vector<Component*>& order) {
    for (Component* c : order) {
        if (!c->alive() || !c->live_ || c->started_) continue;
        c->started_ = true;
        c->start();
    }
}

void Runtime::reload() {
    reloadRequested_ = false;
    for (const auto& s : systems_) s->beforeReload(*this);
    prefs_->save();
    scheduler_.clear();
    scene_->clearForReload();
    scene_->flushDestroyed();
    if (const std::string error = loadScene(scenePath_); !error.empty()) log_.error(error);
    for (const auto& s : systems_) s->afterReload(*this);
}

void Runtime::runFrames(long long n) {
    for (long long i = 0; i < n && !quitRequested_; ++i) frame(kFrame);
}

void Runtime::runSeconds(double seconds) {
    runFrames(static_cast<long long>(std::llround(seconds / kFrame)));
}

void Runtime::quit() {
    prefs_->save();
    quitRequested_ = true;
}

}  // namespace eng
