/*
 * Sets up headless games for the benchmarks from a known start: the static flags are cleared
 * first, as they outlast a runtime, then the game's classes are registered before the scene is
 * loaded.
 */
#include "bench/floor/GameScene.h"

#include "Assets/Scripts/GameClasses.h"
#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/InfoManager.h"

namespace bench {

void forgetGame() {
    GameManager::isRestart = false;
    InfoManager::isGuest = false;
}

// With `load` false the caller can still write preferences first and load the scene itself, as
// gameAgainst does.
std::unique_ptr<eng::HeadlessRuntime> freshGame(std::uint64_t seed, bool load) {
    forgetGame();
    auto rt = std::make_unique<eng::HeadlessRuntime>(seed);
    registerGameClasses(rt->runtime().registry());
    if (load && !rt->runtime().loadScene(kScene)) return nullptr;
    return rt;
}

std::unique_ptr<eng::HeadlessRuntime> gameAt(std::uint64_t seed, bool match, int frames) {
    auto rt = freshGame(seed);
    if (!rt) return nullptr;
    rt->runFrames(1);
    if (match) rt->runtime().scene().findObjectOfType<GameManager>()->playOffline();
    rt->runFrames(frames);
    return rt;
}

}  // namespace bench
