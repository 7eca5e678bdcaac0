// Two programs playing a match over the in-process link on a manual clock, each turn 16 ms: the
// input delay the host picks, the turns a side waits for the other's taps (stalls) per minute of
// game, the session's bytes and packets a second each way, and the wall time a restarted program
// takes to catch up. Game time, so the figures are exact and the same on every machine but the
// catch-up's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <optional>

#include "Assets/Scripts/GameClasses.h"
#include "Assets/Scripts/GameManager.h"
#include "Assets/Scripts/InfoManager.h"
#include "app/NetMatch.h"
#include "engine/HeadlessRuntime.h"
#include "engine/Runtime.h"
#include "engine/net/LinkedSessions.h"
#include "tests/game/NetworkFlags.h"

namespace {

constexpr int kTurnMs = 16;

// One program on the real scene, its class-wide flags swapped in for its turn.
struct Side : NetworkFlags {
    std::unique_ptr<eng::HeadlessRuntime> rt;
    std::optional<NetMatch> match;
    long long waitedMs = 0, stalls = 0;

    void start(std::uint64_t seed) {
        match.reset();
        network = false;
        enter();
        rt = std::make_unique<eng::HeadlessRuntime>(seed);
        registerGameClasses(rt->runtime().registry());
        (void)rt->runtime().loadScene("Scenes/Game.scene.json");
        rt->runFrames(1);
        leave();
    }
    void turn() {
        enter();
        const bool ran = match->tick(waitedMs);
        if (!ran && match->phase() == NetMatch::Phase::Playing) ++stalls;
        waitedMs = ran ? 0 : waitedMs + kTurnMs;
        leave();
    }
};

struct Pair {
    eng::net::ManualTime time;
    std::optional<eng::net::LinkedSessions> sessions;
    Side host, joiner;

    explicit Pair(const eng::net::LinkedOptions& options) {
        joiner.joiner = true;
        host.start(7);
        joiner.start(11);
        sessions.emplace(time, options);
        host.match.emplace(host.rt->runtime(), sessions->host(), true, 0x1234, "Host");
        joiner.match.emplace(joiner.rt->runtime(), sessions->joiner(), false, 0x9876, "Joiner");
        for (int i = 0; i < 1000 && !(playing(host) && playing(joiner)); ++i) turn();
        host.stalls = joiner.stalls = 0;
    }
    static bool playing(const Side& s) { return s.match->phase() == NetMatch::Phase::Playing; }
    void turn() {
        host.turn();
        joiner.turn();
        time.advance(kTurnMs);
    }
};

// Args: one-way delay (ms), loss (%), input packets no closer than (ms). One minute of game.
void BM_NetMatchStalls(benchmark::State& state) {
    eng::net::LinkedOptions options;
    options.toHost = options.toJoiner = {static_cast<int>(state.range(0)), 2, state.range(1) / 100.0};
    options.timing.inputsEveryMs = static_cast<int>(state.range(2));
    options.seed = 5;
    for (auto _ : state) {
        Pair pair(options);
        const eng::net::Counters before =
            pair.joiner.match ? pair.sessions->joiner().counters() : eng::net::Counters{};
        const long long startFrames = pair.host.match->framesRun();
        while (pair.host.match->framesRun() - startFrames < 3600) pair.turn();
        const eng::net::Counters after = pair.sessions->joiner().counters();
        const double seconds = 60.0;
        state.counters["D_frames"] = pair.host.match->lockstep()->delay();
        state.counters["stalls_per_min"] = static_cast<double>(pair.host.stalls);
        state.counters["up_B_per_s"] = static_cast<double>(after.bytesSent - before.bytesSent) / seconds;
        state.counters["up_packets_per_s"] =
            static_cast<double>(after.packetsSent - before.packetsSent) / seconds;
        state.counters["down_B_per_s"] =
            static_cast<double>(after.bytesReceived - before.bytesReceived) / seconds;
        state.counters["down_packets_per_s"] =
            static_cast<double>(after.packetsReceived - before.packetsReceived) / seconds;
    }
}
BENCHMARK(BM_NetMatchStalls)
    ->Args({0, 0, 0})
    ->Args({50, 0, 0})
    ->Args({150, 0, 0})
    ->Args({150, 5, 0})
    ->Args({0, 0, 30})
    ->Args({50, 0, 30})
    ->Args({150, 0, 30})
    ->Args({150, 5, 30})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Arg: minutes of match before the joiner's program restarts; the wall time of its catch-up.
void BM_NetMatchCatchUp(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Pair pair(eng::net::LinkedOptions{});
        while (pair.host.match->framesRun() < state.range(0) * 3600) pair.turn();
        pair.sessions->restartJoiner("123456");
        pair.joiner.start(23);
        pair.joiner.match.emplace(pair.joiner.rt->runtime(), pair.sessions->joiner(), false, 0x5555,
                                  "Joiner");
        double longestTurnMs = 0;
        for (int i = 0; i < 2000 && pair.joiner.match->caughtUpFrames() == 0; ++i) {
            const auto begun = std::chrono::steady_clock::now();
            pair.turn();
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - begun;
            longestTurnMs = std::max(longestTurnMs, took.count());
        }
        state.counters["frames_caught_up"] = static_cast<double>(pair.joiner.match->caughtUpFrames());
        state.counters["catch_up_ms"] = longestTurnMs;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NetMatchCatchUp)->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
