// What a match's input stream costs the network, each way: bytes and packets a second while both
// players send a frame of inputs 60 times a second and tap about once a second (over ENet also a
// state digest every 60 frames, on the reliable channel, as a match sends them). Over the
// in-process link the figures are exact and in game time (the session's own packets); over ENet on
// loopback they are what the UDP sockets carried in wall time (ENet's headers, acknowledgements
// and pings included), with the 28 bytes of UDP and IPv4 headers a datagram added.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "engine/net/EnetSession.h"
#include "engine/net/LinkedSessions.h"
#include "engine/net/Pairing.h"
#include "tests/net/proxy/UdpProxy.h"

namespace {

using namespace eng::net;

constexpr int kTapEveryFrames = 60;
// A match's digest: every 50 fixed steps (60 frames), a step and a digest of 8 bytes each.
constexpr int kDigestEveryFrames = 60;
constexpr std::uint8_t kDigestKind = 3;
constexpr long long kUdpIpBytes = 28;

// Frame n's inputs: a two-byte tap now and then, else none.
std::span<const std::uint8_t> inputsOf(long long frame) {
    static const std::uint8_t tap[] = {1, 3};
    return frame % kTapEveryFrames == 0 ? std::span<const std::uint8_t>(tap)
                                        : std::span<const std::uint8_t>();
}

void report(benchmark::State& state, double seconds, long long upBytes, long long upPackets,
            long long downBytes, long long downPackets) {
    state.counters["up_B_per_s"] = static_cast<double>(upBytes) / seconds;
    state.counters["up_packets_per_s"] = static_cast<double>(upPackets) / seconds;
    state.counters["down_B_per_s"] = static_cast<double>(downBytes) / seconds;
    state.counters["down_packets_per_s"] = static_cast<double>(downPackets) / seconds;
}

// Args: one-way delay (ms), loss (%), input packets no closer than (ms); three minutes of game.
void BM_InputStreamInProcess(benchmark::State& state) {
    constexpr long long kFrames = 180 * 60;
    LinkedOptions options;
    options.toHost = options.toJoiner = {static_cast<int>(state.range(0)), 0, state.range(1) / 100.0};
    options.timing.inputsEveryMs = static_cast<int>(state.range(2));
    for (auto _ : state) {
        ManualTime time;
        LinkedSessions sessions(time, options);
        const auto paired = [&] {
            return sessions.host().state() == SessionState::Paired &&
                   sessions.joiner().state() == SessionState::Paired;
        };
        for (int i = 0; i < 200 && !paired(); ++i, time.advance(16)) {
            sessions.host().poll();
            sessions.joiner().poll();
        }
        const Counters joinerStart = sessions.joiner().counters();
        const Counters hostStart = sessions.host().counters();
        for (long long frame = 1; frame <= kFrames; ++frame) {
            if (!sessions.joiner().sendInputs(frame, inputsOf(frame)) ||
                !sessions.host().sendInputs(frame, inputsOf(frame)))
                return state.SkipWithError("the peer stopped acknowledging");
            sessions.host().poll();
            sessions.joiner().poll();
            time.advance(frame % 3 == 0 ? 16 : 17);
        }
        const Counters joiner = sessions.joiner().counters();
        const Counters host = sessions.host().counters();
        report(state, kFrames / 60.0, joiner.bytesSent - joinerStart.bytesSent,
               joiner.packetsSent - joinerStart.packetsSent, host.bytesSent - hostStart.bytesSent,
               host.packetsSent - hostStart.packetsSent);
    }
}
BENCHMARK(BM_InputStreamInProcess)
    ->ArgNames({"delay_ms", "loss_pct", "every_ms"})
    ->Args({0, 0, 0})
    ->Args({50, 0, 0})
    ->Args({150, 0, 0})
    ->Args({150, 5, 0})
    ->Args({50, 0, 30})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// Ten seconds of wall time over ENet on 127.0.0.1 through the proxy (no impairment), which counts
// the datagrams: arg is input packets no closer than (ms).
void BM_InputStreamEnet(benchmark::State& state) {
    constexpr double kSeconds = 10;
    SteadyTime time;
    NetOptions options;
    options.cost = PairingCost::cheapest();
    options.bindAddress = "127.0.0.1";
    options.timing.inputsEveryMs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        auto hosted = hostSession(0, "135790", {"bench", "Host", 0}, time, options);
        if (!hosted) return state.SkipWithError(hosted.error().c_str());
        proxy::UdpProxy udp(0, hosted.value().port, 1);
        auto joined = joinSession("127.0.0.1", udp.port(), "135790", {"bench", "Joiner", 0}, time, options);
        if (!joined) return state.SkipWithError(joined.error().c_str());
        Session& host = *hosted.value().session;
        Session& joiner = *joined.value();
        const auto frameLoop = [&](long long frame) {
            if (frame > 0 &&
                (!joiner.sendInputs(frame, inputsOf(frame)) || !host.sendInputs(frame, inputsOf(frame))))
                return false;
            if (frame > 0 && frame % kDigestEveryFrames == 0) {
                const std::uint8_t digest[16] = {};
                if (!joiner.sendReliable(kDigestKind, digest) || !host.sendReliable(kDigestKind, digest))
                    return false;
            }
            host.poll();
            joiner.poll();
            const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(16667);
            while (std::chrono::steady_clock::now() < end) {
                udp.pump();
                std::this_thread::sleep_for(std::chrono::microseconds(300));
            }
            return true;
        };
        const auto paired = [&] {
            return host.state() == SessionState::Paired && joiner.state() == SessionState::Paired;
        };
        for (int i = 0; i < 300 && !paired(); ++i) frameLoop(0);
        if (!paired()) return state.SkipWithError("no pairing");
        const proxy::ProxyCounts start = udp.counts();
        const auto began = std::chrono::steady_clock::now();
        for (long long frame = 1; frame <= static_cast<long long>(kSeconds * 60); ++frame)
            if (!frameLoop(frame)) return state.SkipWithError("the peer stopped acknowledging");
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        const proxy::ProxyCounts end = udp.counts();
        const long long up = end.toTargetDatagrams - start.toTargetDatagrams;
        const long long down = end.toCallerDatagrams - start.toCallerDatagrams;
        report(state, seconds, end.toTargetBytes - start.toTargetBytes + up * kUdpIpBytes, up,
               end.toCallerBytes - start.toCallerBytes + down * kUdpIpBytes, down);
    }
}
BENCHMARK(BM_InputStreamEnet)
    ->ArgNames({"every_ms"})
    ->Arg(0)
    ->Arg(30)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// What pairing costs each side at the default cost: the code stretched once (the host when it
// begins hosting, the joiner when the challenge comes).
void BM_StretchCode(benchmark::State& state) {
    if (!cryptoReady()) return state.SkipWithError("libsodium cannot start");
    const Salt salt = drawSalt();
    for (auto _ : state) benchmark::DoNotOptimize(stretchCode("123456", salt, PairingCost{}).ok());
}
BENCHMARK(BM_StretchCode)->Unit(benchmark::kMillisecond);

}  // namespace
