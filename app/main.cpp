#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Assets/Scripts/GameClasses.h"
#include "app/Driver.h"
#include "app/ProgramOptions.h"
#include "engine/Engine.h"
#include "engine/Runtime.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/sdl/MixerBackend.h"
#include "engine/backend/sdl/Screenshot.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/device/Device.h"
#include "engine/render/SceneDrawer.h"
#include "engine/ui/UiSystem.h"

namespace {

constexpr const char* kScene = "Scenes/Game.scene.json";
constexpr double kLongestFrame = 0.1;  // a stall (a dragged window) is not replayed as game time

int fail(const std::string& message, int code) {
    std::fprintf(stderr, "stampede: %s\n", message.c_str());
    return code;
}

bool displayPresent() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

int noDisplay(const std::string& why) {
    return fail("no display to open a window on (" + why + "); run with --headless to play without one", 2);
}

eng::RuntimeOptions runtimeOptions(const eng::ProgramOptions& options) {
    eng::RuntimeOptions out;
    out.assetsDir = options.assetsDir;
    out.dataDir = options.dataDir;
    out.seed = options.seed ? *options.seed : std::random_device{}();
    out.headless = !options.wantsWindow();
    return out;
}

// The bot of --autoplay joins here once the game brings one; until then the flag changes nothing.
void startAutoplay(eng::Runtime&) {}

void saveScreenshot(eng::Runtime& runtime, const eng::SdlRenderer& renderer) {
    const std::string file = eng::screenshotFileIn(runtime.options().dataDir);
    if (const eng::Result<void> saved = renderer.saveScreenshot(file); !saved) {
        runtime.log().error(saved.error());
        return;
    }
    runtime.log().info("screenshot written to " + file);
}

void paceFrame(eng::Runtime& runtime, std::chrono::steady_clock::time_point frameStart) {
    const int fps = std::max(1, runtime.device().targetFrameRate());
    const auto due = frameStart + std::chrono::duration<double>(1.0 / fps);
    std::this_thread::sleep_until(due);  // returns at once when vsync already held the frame
}

double secondsSince(std::chrono::steady_clock::time_point& last) {
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - last).count();
    last = now;
    return std::clamp(elapsed, 0.0, kLongestFrame);
}

// Tells SDL only when the game changes its mind, not at every frame.
void applyScreenSleep(eng::Runtime& runtime, std::optional<bool>& applied) {
    const bool neverSleep = runtime.device().neverSleep();
    if (applied == neverSleep) return;
    applied = neverSleep;
    if (neverSleep)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

// SDL falls back to drivers that show nothing when no display answers.
bool showsWindows() {
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    return driver != "offscreen" && driver != "dummy" && !driver.empty();
}

int runWindow(eng::Runtime& runtime, eng::SdlWindow& window) {
    eng::SdlRenderer renderer(window.renderer(), runtime.log());
    auto last = std::chrono::steady_clock::now();
    std::optional<bool> neverSleep;
    while (!runtime.quitRequested()) {
        const auto frameStart = std::chrono::steady_clock::now();
        const eng::WindowEvents events = window.pumpEvents(runtime.input());
        if (events.quit) break;
        runtime.frame(secondsSince(last));
        applyScreenSleep(runtime, neverSleep);
        renderer.beginFrame();
        eng::drawScene(runtime.scene(), renderer);
        if (events.screenshot) saveScreenshot(runtime, renderer);
        window.present();
        paceFrame(runtime, frameStart);
    }
    runtime.quit();
    return 0;
}

int runScreenshot(eng::Runtime& runtime, const eng::ProgramOptions& options) {
    runtime.runSeconds(options.after);
    if (const eng::Result<void> written = eng::writeScreenshot(runtime.scene(), options.screenshot); !written)
        return fail(written.error(), 1);
    runtime.quit();
    return 0;
}

// Ends, saving, on an interrupt or a termination request (SDL turns them into a quit event).
int runHeadless(eng::Runtime& runtime) {
    std::fputs("stampede: the bot plays on with no window and no sound; Ctrl+C ends\n", stderr);
    auto last = std::chrono::steady_clock::now();
    while (!runtime.quitRequested() && !SDL_QuitRequested()) {
        const auto frameStart = std::chrono::steady_clock::now();
        runtime.frame(secondsSince(last));
        paceFrame(runtime, frameStart);
    }
    runtime.quit();
    return 0;
}

int runDriver(eng::Runtime& runtime) { return eng::Driver(runtime).run(std::cin, std::cout); }

void attachSound(eng::Runtime& runtime) {
    auto* audio = runtime.system<eng::AudioSystem>();
    if (!audio) return;
    if (auto mixer = eng::MixerBackend::create(runtime.log())) audio->setBackend(std::move(mixer));
}

int runGame(const eng::ProgramOptions& options) {
    eng::Runtime runtime(runtimeOptions(options));
    eng::installEngine(runtime);
    registerGameClasses(runtime.registry());
    if (auto* ui = runtime.system<eng::UiSystem>()) ui->setPauseOperation(kPauseOperation);
    std::unique_ptr<eng::SdlWindow> window;
    if (options.wantsWindow()) {
        auto opened = eng::SdlWindow::open(runtime.device().productName());
        if (!opened) return noDisplay(opened.error());
        window = std::move(opened.value());
        attachSound(runtime);
    }
    if (const eng::Result<void> loaded = runtime.loadScene(kScene); !loaded) return fail(loaded.error(), 1);
    if (options.autoplay) startAutoplay(runtime);
    if (options.drive) return runDriver(runtime);
    if (!options.screenshot.empty()) return runScreenshot(runtime, options);
    if (window) return runWindow(runtime, *window);
    return runHeadless(runtime);
}

int startSdlVideo(const eng::ProgramOptions& options) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        if (options.wantsWindow()) return noDisplay(SDL_GetError());
        return fail(std::string("SDL does not start: ") + SDL_GetError(), 1);
    }
    if (options.wantsWindow() && !showsWindows()) return noDisplay("no display answers");
    return 0;
}

void preferPresentDisplays();

// Video for a window, or for the offscreen driver when only a picture is wanted; the driver reads
// its requests with SDL left alone, so that an interrupt still ends it.
int startSdl(const eng::ProgramOptions& options) {
    if (options.drive) return 0;
    if (!options.screenshot.empty()) {
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        return startSdlVideo(options);
    }
    if (!options.wantsWindow()) {
        if (SDL_Init(SDL_INIT_EVENTS) == 0) return 0;
        return fail(std::string("SDL does not start: ") + SDL_GetError(), 1);
    }
    if (!displayPresent()) return noDisplay("DISPLAY and WAYLAND_DISPLAY are unset");
    preferPresentDisplays();
    return startSdlVideo(options);
}

// Without this, SDL also tries Wayland where only X11 is set, and libwayland prints a line about
// XDG_RUNTIME_DIR before the program can say anything. A driver the user names is kept.
void preferPresentDisplays() {
    if (const char* chosen = std::getenv("SDL_VIDEODRIVER"); chosen && *chosen) return;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const char* x11 = std::getenv("DISPLAY");
    std::string drivers;
    if (wayland && *wayland) drivers = "wayland";
    if (x11 && *x11) drivers += drivers.empty() ? "x11" : ",x11";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

// The folder is checked before the runtime reads anything from it, so that the first line the
// player sees names the flag.
int checkAssets(const eng::ProgramOptions& options) {
    const std::filesystem::path folder = options.assetsDir;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return fail("--assets: '" + folder.string() + "' is not a folder", 1);
    if (!std::filesystem::is_regular_file(folder / kScene, ec))
        return fail(
            "--assets: '" + folder.string() + "' has no " + kScene + "; is it the game's Assets folder?", 1);
    return 0;
}

// Headless with neither the driver, the bot nor a screenshot would run unseen until killed.
int checkHeadlessWork(const eng::ProgramOptions& options) {
    if (!options.headless || options.drive || options.autoplay || !options.screenshot.empty()) return 0;
    return fail("--headless alone has nothing to do: add --drive, --autoplay or --screenshot FILE", 1);
}

}  // namespace

int main(int argc, char** argv) {
    const auto options =
        eng::parseProgramOptions(std::vector<std::string>(argv + 1, argv + argc), STAMPEDE_ASSETS_DIR);
    if (!options) return fail(options.error(), 1);
    if (options.value().help) {
        std::fputs(eng::programUsage().c_str(), stdout);
        return 0;
    }
    if (const int bad = checkAssets(options.value())) return bad;
    if (const int bad = checkHeadlessWork(options.value())) return bad;
    const int started = startSdl(options.value());
    const int code = started != 0 ? started : runGame(options.value());
    SDL_Quit();
    return code;
}
