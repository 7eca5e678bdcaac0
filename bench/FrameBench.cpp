// The cost of whole frames of the real scene on the headless runtime: the loader, the director's
// fixed step and every module's work, without drawing.
#include <benchmark/benchmark.h>

#include "Assets/Scripts/GameClasses.h"
#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/InfoManager.h"
#include "engine/HeadlessRuntime.h"

namespace {

constexpr const char* kScene = "Scenes/Game.scene.json";

std::unique_ptr<eng::HeadlessRuntime> freshGame() {
    GameManager::isRestart = false;
    InfoManager::isGuest = false;
    auto rt = std::make_unique<eng::HeadlessRuntime>(1);
    registerGameClasses(rt->runtime().registry());
    if (!rt->runtime().loadScene(kScene)) return nullptr;
    return rt;
}

void BM_SceneLoad(benchmark::State& state) {
    for (auto _ : state) {
        auto rt = freshGame();
        if (!rt) {
            state.SkipWithError("the scene does not load");
            break;
        }
        benchmark::DoNotOptimize(rt.get());
    }
}
BENCHMARK(BM_SceneLoad)->Unit(benchmark::kMillisecond);

void BM_MatchFrame(benchmark::State& state) {
    auto rt = freshGame();
    if (!rt) {
        state.SkipWithError("the scene does not load");
        return;
    }
    rt->runtime().scene().findObjectOfType<GameManager>()->playOffline();
    rt->runFrames(60);
    for (auto _ : state) rt->runtime().frame(eng::Runtime::kFrame);
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
