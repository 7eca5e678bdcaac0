/*
 * Plays a fixed match on a headless runtime of its own and joins the version and the final scene's
 * digest with a slash. Seed, taps and frame count are constants, so changing one of them changes
 * what is compared between builds. The game's static flags are shared with the rest of the
 * program, so they are swapped for the length of the call.
 */
#include "app/Fingerprint.h"

#include "Assets/Scripts/GameClasses.h"
#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/InfoManager.h"
#include "Assets/Scripts/MatchRecord.h"
#include "engine/Engine.h"
#include "engine/Runtime.h"
#include "engine/replay/Replay.h"

namespace {

constexpr std::uint64_t kSeed = 29;
// Some ten seconds of play: both sides' first bulls meet and push.
constexpr int kFrames = 600;

struct Tap {
    int frame;
    bool rightSide;
    int lane;
};
constexpr Tap kTaps[] = {{10, false, 3}, {20, true, 3}, {200, true, 1}, {400, false, 5}, {420, true, 2}};

// The game's class-wide state, kept aside while the built-in match plays from a fresh start's.
struct KeptFlags {
    // Member initialisers run before the constructor's body, so these hold the old values by the
    // time the body overwrites the flags.
    bool network = GameManager::isNetwork, joiner = GameManager::isJoiner, restart = GameManager::isRestart;
    bool guest = InfoManager::isGuest;

    KeptFlags() {
        GameManager::isJoiner = GameManager::isRestart = InfoManager::isGuest = false;
        GameManager::isNetwork = true;
    }
    ~KeptFlags() {
        GameManager::isNetwork = network;
        GameManager::isJoiner = joiner;
        GameManager::isRestart = restart;
        InfoManager::isGuest = guest;
    }
};

}  // namespace

std::string buildFingerprint(const eng::RuntimeOptions& programOptions, const std::string& version) {
    eng::RuntimeOptions options = programOptions;
    options.headless = true;
    options.echoLog = false;
    options.seed = kSeed;
    // Declared before the runtime and so destroyed after it: the flags go back only once the match
    // is torn down, on an exception too.
    const KeptFlags kept;
    eng::Runtime runtime(options);
    runtime.prefs().keepInMemory();
    eng::installEngine(runtime);
    registerGameClasses(runtime.registry());
    runtime.random().splitMatch(kSeed);
    // Stays when the scene does not load, giving the version followed by "/no scene".
    std::string digest = "no scene";
    if (runtime.loadScene("Scenes/Game.scene.json")) {
        for (int frame = 1; frame <= kFrames; ++frame) {
            // Taps go in before their frame runs: {200, true, 1} reaches lane 1 on the right side
            // ahead of frame 200. Without a director the frame still runs, untapped.
            if (GameManager* director = runtime.scene().findObjectOfType<GameManager>())
                for (const Tap& tap : kTaps)
                    if (tap.frame == frame) director->tapLane(tap.rightSide, tap.lane);
            runtime.frame(eng::Replay::kFrame);
        }
        digest = eng::digestText(MatchRecord::digest(runtime.scene()));
    }
    return version + "/" + digest;
}
