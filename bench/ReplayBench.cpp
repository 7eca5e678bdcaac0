// What recording costs a fixed step of a match: the same match with and without the replay
// system taking its inputs and a state digest every 50 steps.
#include <benchmark/benchmark.h>

#include "Assets/Scripts/GameClasses.h"
#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/InfoManager.h"
#include "Assets/Scripts/MatchRecord.h"
#include "engine/HeadlessRuntime.h"
#include "engine/replay/ReplaySystem.h"

namespace {

constexpr const char* kScene = "Scenes/Game.scene.json";

void BM_MatchFixedStep(benchmark::State& state) {
    const bool recording = state.range(0) != 0;
    GameManager::isRestart = false;
    InfoManager::isGuest = false;
    eng::HeadlessRuntime rt(1);
    registerGameClasses(rt->registry());
    if (recording) {
        auto replays = std::make_unique<eng::ReplaySystem>(MatchRecord::rules(), "bench", nullptr);
        replays->beginRecording(rt->scene(), 1);
        rt->systems().addFirst(std::move(replays));
    }
    if (!rt->loadScene(kScene)) {
        state.SkipWithError("the scene does not load");
        return;
    }
    rt->scene().findObjectOfType<GameManager>()->playOffline();
    rt.runFrames(60);
    // A frame of one fixed step's length runs exactly one fixed step.
    for (auto _ : state) rt->frame(eng::Runtime::kFixedStep);
    state.SetLabel(recording ? "recording" : "not recording");
}
BENCHMARK(BM_MatchFixedStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The digest alone, taken every 50 steps while recording.
void BM_StateDigest(benchmark::State& state) {
    GameManager::isRestart = false;
    InfoManager::isGuest = false;
    eng::HeadlessRuntime rt(1);
    registerGameClasses(rt->registry());
    if (!rt->loadScene(kScene)) {
        state.SkipWithError("the scene does not load");
        return;
    }
    rt->scene().findObjectOfType<GameManager>()->playOffline();
    rt.runSeconds(30);
    for (auto _ : state) benchmark::DoNotOptimize(MatchRecord::digest(rt->scene()));
}
BENCHMARK(BM_StateDigest)->Unit(benchmark::kMicrosecond);

}  // namespace
