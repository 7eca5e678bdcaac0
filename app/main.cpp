#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
#include "Assets/Scripts/GameManager.h"
#include "app/AssetsFolder.h"
#include "app/Autoplay.h"
#include "app/BuildInfo.h"
#include "app/DrivenMatch.h"
#include "app/Driver.h"
#include "app/DriverRequest.h"
#include "app/Fingerprint.h"
#include "app/GamesHeard.h"
#include "app/Lobby.h"
#include "app/NetRun.h"
#include "app/ProgramOptions.h"
#include "app/Replays.h"
#include "app/SignalAwareInput.h"
#include "app/StopSignals.h"
#include "app/WindowPlacementFile.h"
#include "engine/Engine.h"
#include "engine/Runtime.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/sdl/MixerBackend.h"
#include "engine/backend/sdl/RasterCache.h"
#include "engine/backend/sdl/Screenshot.h"
#include "engine/backend/sdl/SdlRenderer.h"
#include "engine/backend/sdl/SdlWindow.h"
#include "engine/device/Device.h"
#include "engine/device/FileIo.h"
#include "engine/device/Preferences.h"
#include "engine/render/SceneDrawer.h"
#include "engine/ui/UiSystem.h"

namespace {

constexpr const char* kScene = "Scenes/Game.scene.json";
constexpr double kLongestFrame = 0.1;  // a stall (a dragged window) is not replayed as game time
// A frame's game time is always 1/60 s, so that every match can be replayed exactly; a slow
// machine runs several game frames for one it draws.
constexpr double kFrameSeconds = eng::Runtime::kFrame;
// A bot's match that has not ended after this much game time will not end.
constexpr double kLongestMatch = 3600;
// The exit status of a run that ended well but could not save all of the player's records.
constexpr int kRecordsNotSaved = 4;
// As a network run's: the session could not be opened.
constexpr int kNetworkFailed = 5;
// How often a driven network match talks to its peer while the driver waits for a request.
constexpr int kIdlePollMs = 5;

int fail(const std::string& message, int code) {
    std::fprintf(stderr, "stampede: %s\n", message.c_str());
    return code;
}

// The status of a run that ended by itself, or the one that reports the stop signal that ended it.
int endStatus(int code) { return eng::StopSignals::received() ? eng::StopSignals::exitStatus() : code; }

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
    out.platform = options.platform;
    if (!options.difficulty.empty()) out.launchOptions["difficulty"] = options.difficulty;
    out.counterKeys = &GameManager::countsRecord;
    return out;
}

// The bot of --autoplay, when asked for; its taps go in before each frame.
std::unique_ptr<Autoplay> makeAutoplay(eng::Runtime& runtime, const eng::ProgramOptions& options) {
    if (!options.autoplay) return nullptr;
    return std::make_unique<Autoplay>(runtime, runtime.options().seed);
}

void botTurn(Autoplay* bot) {
    if (bot) bot->beforeFrame();
}

void saveScreenshot(eng::Runtime& runtime, eng::SdlRenderer& renderer) {
    const std::string file = eng::screenshotFileIn(runtime.options().dataDir);
    if (const eng::Result<void> saved = renderer.saveScreenshot(file); !saved) {
        runtime.log().error("screenshot: " + saved.error());
        return;
    }
    runtime.log().info("screenshot written to " + file);
}

void paceFrame(eng::Runtime& runtime, std::chrono::steady_clock::time_point frameStart) {
    const int fps = std::max(1, runtime.device().targetFrameRate());
    const auto due = frameStart + std::chrono::duration<double>(1.0 / fps);
    std::this_thread::sleep_until(due);  // returns at once when vsync already held the frame
}

// Window frames are due on a fixed beat: a wait measured from each frame's start would add the
// wake-up's lateness to every frame and show a little under the rate asked for. A frame later
// than a whole beat starts the beat afresh instead of hurrying the ones after it.
class FrameBeat {
public:
    void wait(eng::Runtime& runtime) {
        const auto beat = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / std::max(1, runtime.device().targetFrameRate())));
        const auto now = std::chrono::steady_clock::now();
        due_ += beat;
        if (due_ + beat < now) due_ = now;
        std::this_thread::sleep_until(due_);  // returns at once when vsync already held the frame
    }

private:
    std::chrono::steady_clock::time_point due_;
};

double secondsSince(std::chrono::steady_clock::time_point& last) {
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - last).count();
    last = now;
    return std::clamp(elapsed, 0.0, kLongestFrame);
}

// Whole game frames of 1/60 s as the wall clock makes them due; the remainder waits for the next
// turn. A replay changes how many run for them (its speed, its home screen at once).
class FrameClock {
public:
    int due(Replays& replays) {
        backlog_ += secondsSince(last_);
        const int frames = static_cast<int>((backlog_ + 1e-9) / kFrameSeconds);
        backlog_ -= frames * kFrameSeconds;
        return replays.gameFramesFor(frames);
    }

private:
    std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
    double backlog_ = 0;
};

// Runs the frames that are due, each with the bot's turn before it; between two frames a
// watch-again request starts its replay, and a closed replay runs to its end.
// The lobby runs each frame: through the match between two programs while one is on.
void runDueFrames(eng::Runtime& runtime, Replays& replays, Autoplay* bot, int frames,
                  Lobby* lobby = nullptr) {
    for (int i = 0; i < frames && !runtime.quitRequested(); ++i) {
        botTurn(bot);
        if (lobby)
            lobby->frame();
        else
            runtime.frame(kFrameSeconds);
        replays.betweenFrames();
    }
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

// The rate the player saw, for the window's bench row (and anyone who wonders).
void reportFrameRate(eng::Runtime& runtime, const eng::SdlWindow& window) {
    const double seconds = window.secondsShowing();
    char line[128];
    std::snprintf(line, sizeof line, "window: %llu pictures shown in %.1f s (%.1f a second)",
                  static_cast<unsigned long long>(window.presented()), seconds,
                  seconds > 0 ? static_cast<double>(window.presented() - 1) / seconds : 0.0);
    runtime.log().info(line);
}

// Where sprite rasters are kept between runs; none with --no-raster-cache.
std::filesystem::path rasterCacheOf(const eng::ProgramOptions& options) {
    return options.rasterCache ? eng::rasterCacheFolder(options.dataDir) : std::filesystem::path();
}

int runWindow(eng::Runtime& runtime, eng::SdlWindow& window, Replays& replays, Autoplay* bot,
              const eng::ProgramOptions& options) {
    eng::SdlRenderer renderer(window.renderer(), runtime.log(), rasterCacheOf(options));
    FrameClock clock;
    FrameBeat beat;
    std::optional<bool> neverSleep;
    eng::SdlInput hands(runtime.log());
    const eng::RuntimeOptions fingerprintOptions = runtimeOptions(options);
    Lobby lobby(runtime, [&] { return buildFingerprint(fingerprintOptions, Replays::programVersion()); });
    while (!runtime.quitRequested() && !eng::StopSignals::received()) {
        const eng::WindowEvents events = window.pumpEvents(runtime.input(), hands);
        if (events.quit) break;
        runDueFrames(runtime, replays, bot, clock.due(replays), &lobby);
        applyScreenSleep(runtime, neverSleep);
        renderer.beginFrame();
        eng::drawScene(runtime.scene(), renderer);
        renderer.endFrame();
        if (events.screenshot) saveScreenshot(runtime, renderer);
        window.present();
        if (window.presented() == 1) runtime.log().info("window: the first picture is shown");
        beat.wait(runtime);
    }
    reportFrameRate(runtime, window);
    runtime.quit();
    return endStatus(0);
}

// A stop signal leaves no picture: the run it asked for did not happen. The bot, if any, plays up
// to the picture, so that it shows a match in progress.
int runScreenshot(eng::Runtime& runtime, const eng::ProgramOptions& options, Autoplay* bot) {
    const long long frames = std::llround(options.after / eng::Runtime::kFrame);
    for (long long i = 0; i < frames && !eng::StopSignals::received(); ++i) {
        botTurn(bot);
        runtime.frame(eng::Runtime::kFrame);
    }
    if (eng::StopSignals::received()) {
        runtime.quit();
        return endStatus(0);
    }
    const std::filesystem::path rasters = rasterCacheOf(options);
    if (const eng::Result<void> written = eng::writeScreenshot(runtime.scene(), options.screenshot, rasters);
        !written)
        return fail("screenshot: " + written.error(), 1);
    runtime.quit();
    return 0;
}

int runHeadless(eng::Runtime& runtime, Replays& replays, Autoplay* bot) {
    std::fputs(bot ? "stampede: the bot plays on with no window and no sound; Ctrl+C ends\n"
                   : "stampede: the game runs on with no window and no sound; Ctrl+C ends\n",
               stderr);
    FrameClock clock;
    while (!runtime.quitRequested() && !eng::StopSignals::received()) {
        const auto frameStart = std::chrono::steady_clock::now();
        runDueFrames(runtime, replays, bot, clock.due(replays));
        paceFrame(runtime, frameStart);
    }
    runtime.quit();
    return endStatus(0);
}

// --headless --replay FILE: as fast as the machine allows, to the recording's end or the first
// step at which it drifts. A replay stopped by a signal has no final state to report.
int runReplay(eng::Runtime& runtime, Replays& replays) {
    const eng::ReplaySystem& system = replays.system();
    while (!system.playbackEnded() && !runtime.quitRequested() && !eng::StopSignals::received())
        runtime.frame(kFrameSeconds);
    runtime.quit();
    if (eng::StopSignals::received())
        return fail("the replay was stopped at frame " +
                        std::to_string(system.playedFrames(runtime.scene())) + " of " +
                        std::to_string(system.current().frames),
                    endStatus(0));
    std::printf("%s\n", replays.resultLine().c_str());
    std::fflush(stdout);
    if (const auto& drift = system.drift())
        return fail("the replay drifts at step " + std::to_string(drift->step) + ": " + drift->what, 3);
    return 0;
}

// The lines of the matches finished since `printed` were printed, flushed at once (most frames
// end none); how many are printed now.
size_t printFinished(const Autoplay& bot, size_t printed) {
    if (printed == bot.finished().size()) return printed;
    for (; printed < bot.finished().size(); ++printed)
        std::printf("%s\n", bot.finished()[printed].line(static_cast<int>(printed) + 1).c_str());
    std::fflush(stdout);
    return printed;
}

// --matches N: the bot plays N matches back to back on the manual clock, as fast as the machine
// allows, with one line per match on standard output; a stop signal ends it, saving.
int runMatches(eng::Runtime& runtime, Replays& replays, Autoplay& bot, int matches) {
    size_t printed = 0;
    while (printed < static_cast<size_t>(matches) && !eng::StopSignals::received()) {
        bot.beforeFrame();
        runtime.frame(eng::Runtime::kFrame);
        if (!replays.written()) return fail(replays.written().error(), 1);
        printed = printFinished(bot, printed);
        if (bot.sinceLastResult() > kLongestMatch)
            return fail("autoplay: match " + std::to_string(printed + 1) + " did not end within " +
                            std::to_string(static_cast<int>(kLongestMatch)) + " s of game time",
                        1);
    }
    runtime.quit();
    return endStatus(0);
}

// --drive with --host or --join: the driver's frames are the match's, and "match" tells its state.
void driveNetworkMatch(eng::Driver& driver, DrivenMatch& match) {
    const auto stop = [] { return eng::StopSignals::received() != 0; };
    driver.frameBy([&match, stop] { return match.frame(stop); });
    driver.addOp("match", [&match, stop](eng::DriverRequest& request) { return match.state(request, stop); });
}

int runDriver(eng::Runtime& runtime, Replays& replays, const eng::ProgramOptions& options,
              const std::string& fingerprint) {
    eng::SignalAwareInput input(STDIN_FILENO);
    std::istream requests(&input);
    eng::Driver driver(runtime);
    driver.stopWhen([] { return eng::StopSignals::received() != 0; });
    std::unique_ptr<DrivenMatch> match;
    if (options.network()) {
        auto opened = DrivenMatch::open(runtime, options, fingerprint);
        if (!opened) return fail(opened.error(), kNetworkFailed);
        match = std::move(opened.value());
        driveNetworkMatch(driver, *match);
        input.whileWaiting([&match] { match->idle(); }, kIdlePollMs);
    }
    eng::net::SteadyTime time;
    GamesHeard heard(time);
    driver.afterEachFrame([&] {
        replays.betweenFrames();
        heard.frame(GameManager::find(runtime.scene()));
    });
    return endStatus(driver.run(requests, std::cout));
}

void attachSound(eng::Runtime& runtime) {
    auto* audio = runtime.system<eng::AudioSystem>();
    if (!audio) return;
    if (auto mixer = eng::MixerBackend::create(runtime.log())) audio->setBackend(std::move(mixer));
}

// The window, the driver, the bot's matches and a plain headless run record every match (for
// watching again, and for --record); the screenshot does not.
std::unique_ptr<Replays> makeReplays(eng::Runtime& runtime, const eng::ProgramOptions& options) {
    if (!options.screenshot.empty() && !options.network()) return nullptr;
    return std::make_unique<Replays>(runtime, options.record);
}

// A run that ended well but lost records (a full disk, a file that is kept as it is) ends with its
// own status, so that a script sees what the log said; a failure or a signal keeps its own.
int checkRecordsSaved(eng::Runtime& runtime, const Replays* replays, int code) {
    if (code != 0) return code;
    if (replays && !replays->written()) return fail(replays->written().error(), 1);
    if (!runtime.prefs().unsaved()) return 0;
    return fail("the player's records could not all be saved to " + runtime.prefs().file().string() +
                    " (the log above says why)",
                kRecordsNotSaved);
}

int runMode(eng::Runtime& runtime, const eng::ProgramOptions& options,
            const std::optional<eng::Replay>& replay, eng::SdlWindow* window, Replays& replays,
            const std::string& fingerprint) {
    if (replay) replays.play(*replay);
    const std::unique_ptr<Autoplay> bot = makeAutoplay(runtime, options);
    if (options.drive) return runDriver(runtime, replays, options, fingerprint);
    if (options.network()) return runNetworkMatches(runtime, bot.get(), options, fingerprint);
    if (bot && options.matches) return runMatches(runtime, replays, *bot, *options.matches);
    if (window) return runWindow(runtime, *window, replays, bot.get(), options);
    if (replay) return runReplay(runtime, replays);
    return runHeadless(runtime, replays, bot.get());
}

// Where the window was last time, fitted to today's screens; a file that cannot be read is said in
// one line and the window opens at its default place (the next save replaces the file).
eng::WindowPlacement startingPlacement(const std::optional<std::filesystem::path>& file) {
    std::optional<eng::WindowPlacement> remembered;
    if (file) {
        const auto read = eng::readWindowPlacement(*file);
        if (read)
            remembered = read.value();
        else
            fail("the window's place: " + read.error() + "; it opens at its default place", 0);
    }
    return eng::startingPlacement(remembered, eng::displayAreas());
}

void rememberPlacement(const std::optional<std::filesystem::path>& file, const eng::SdlWindow& window) {
    if (!file) return;
    if (const eng::Result<void> written = eng::writeWindowPlacement(*file, window.placement()); !written)
        fail("the window's place is not kept: " + file->string() + ": " + written.error(), 0);
}

int runGame(const eng::ProgramOptions& options, const std::optional<eng::Replay>& replay) {
    // Before the program's own scene: it plays a match of its own on the game's class-wide flags.
    const std::string fingerprint =
        options.network() ? buildFingerprint(runtimeOptions(options), Replays::programVersion()) : "";
    eng::Runtime runtime(runtimeOptions(options));
    // Only the driver reads the log back; other runs echo it and keep none (a long run would grow).
    if (!options.drive) runtime.log().keepRecent(0);
    eng::installEngine(runtime);
    registerGameClasses(runtime.registry());
    if (auto* ui = runtime.system<eng::UiSystem>()) useGameKeys(*ui);
    // A check run of a replay leaves the player's records as they are, on disk as well.
    if (replay && options.headless) runtime.prefs().keepInMemory();
    std::unique_ptr<eng::SdlWindow> window;
    const std::optional<std::filesystem::path> placementFile = eng::windowPlacementFile();
    if (options.wantsWindow()) {
        auto opened = eng::SdlWindow::open(runtime.device().productName(), startingPlacement(placementFile));
        if (!opened) return noDisplay(opened.error());
        window = std::move(opened.value());
        attachSound(runtime);
    }
    const std::unique_ptr<Replays> replays = makeReplays(runtime, options);
    if (const eng::Result<void> loaded = runtime.loadScene(kScene); !loaded) return fail(loaded.error(), 1);
    if (!replays) {
        const std::unique_ptr<Autoplay> bot = makeAutoplay(runtime, options);
        return checkRecordsSaved(runtime, nullptr, runScreenshot(runtime, options, bot.get()));
    }
    const int code = runMode(runtime, options, replay, window.get(), *replays, fingerprint);
    if (window) rememberPlacement(placementFile, *window);
    return checkRecordsSaved(runtime, replays.get(), code);
}

// A replay is read whole and checked before anything starts, so that a broken one touches nothing.
eng::Result<std::optional<eng::Replay>> readReplayFlag(const eng::ProgramOptions& options) {
    if (options.replay.empty()) return std::optional<eng::Replay>();
    eng::Result<eng::Replay> read = eng::readReplay(options.replay, Replays::programVersion());
    if (!read) return eng::Failure{read.error()};
    return std::optional<eng::Replay>(std::move(read.value()));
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

// The desktop matches a window to its menu entry (its icon, its name in the dock) by the window's
// class on X11 and its application id on Wayland, which SDL reads as its video starts: both are
// the entry's name. Names the user set are kept.
void nameWindowForDesktop() {
    ::setenv("SDL_VIDEO_X11_WMCLASS", STAMPEDE_DESKTOP_ID, 0);
    ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", STAMPEDE_DESKTOP_ID, 0);
}

// Video for a window, or for the offscreen driver when only a picture is wanted; the driver needs
// no SDL until it takes a screenshot.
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
    nameWindowForDesktop();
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
    if (folder.empty())
        return fail("the game's assets are not installed beside the program (" +
                        eng::installedAssetsFolder(eng::runningProgram()).string() +
                        "); name their folder with --assets DIR",
                    1);
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return fail("--assets: '" + folder.string() + "' is not a folder", 1);
    if (!std::filesystem::is_regular_file(folder / kScene, ec))
        return fail(
            "--assets: '" + folder.string() + "' has no " + kScene + "; is it the game's Assets folder?", 1);
    return 0;
}

// A device or a pipe named by --record is refused at once, before a match is played for it.
int checkRecordTarget(const eng::ProgramOptions& options) {
    if (options.record.empty()) return 0;
    const std::filesystem::path first = eng::followLinks(Replays::recordFile(options.record, 1));
    const std::optional<std::string> kind = eng::irregularKind(first);
    if (!kind) return 0;
    return fail("--record: " + first.string() + " is " + *kind + ", not a regular file; it is left as it is",
                1);
}

// Headless with neither the driver, the bot nor a screenshot would run unseen until killed.
int checkHeadlessWork(const eng::ProgramOptions& options) {
    if (!options.headless || options.drive || options.autoplay || !options.screenshot.empty() ||
        !options.replay.empty() || options.network())
        return 0;
    return fail(
        "--headless alone has nothing to do: add --drive, --autoplay, --replay FILE or --screenshot FILE", 1);
}

// Without --assets: the installed assets, else the source tree's for a program in its build folder.
std::string defaultAssets() {
    const std::optional<std::filesystem::path> found =
        eng::findAssetsFolder({eng::runningProgram(), STAMPEDE_BUILD_DIR, STAMPEDE_ASSETS_DIR});
    return found ? found->string() : std::string();
}

void printVersion(const eng::ProgramOptions& options) {
    std::printf("stampede %s (build %s)\n", eng::buildVersion(), eng::buildFingerprint());
    std::printf("assets: %s\n", options.assetsDir.empty() ? "not found" : options.assetsDir.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    // Ours, not SDL's: SDL's handlers only queue a quit event that a loop without events never sees.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    eng::StopSignals::install();
    const auto options =
        eng::parseProgramOptions(std::vector<std::string>(argv + 1, argv + argc), defaultAssets());
    if (!options) return fail(options.error(), 1);
    if (options.value().help) {
        std::fputs(eng::programUsage().c_str(), stdout);
        return 0;
    }
    if (options.value().version) {
        printVersion(options.value());
        return 0;
    }
    if (const int bad = checkAssets(options.value())) return bad;
    if (const int bad = checkHeadlessWork(options.value())) return bad;
    if (const int bad = checkRecordTarget(options.value())) return bad;
    const eng::Result<std::optional<eng::Replay>> replay = readReplayFlag(options.value());
    if (!replay) return fail(replay.error(), 1);
    const int started = startSdl(options.value());
    const int code = started != 0 ? started : runGame(options.value(), replay.value());
    SDL_Quit();
    return code;
}
