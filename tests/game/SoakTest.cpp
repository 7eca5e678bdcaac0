// Long runs of the real scene: back-to-back scene reloads and the bot's whole matches. The scene's
// live objects and the heap in use (resident memory outside the sanitizers) must not grow.
#include <malloc.h>

#include <cstdio>
#include <fstream>
#include <optional>

#include "app/Autoplay.h"
#include "tests/game/GameScene.h"

#if defined(__SANITIZE_ADDRESS__)
#define STAMPEDE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define STAMPEDE_ASAN 1
#endif
#endif

#ifdef STAMPEDE_ASAN
// From the AddressSanitizer runtime (GCC ships no header for it): the bytes of live allocations.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

using SoakTest = GameScene;

constexpr int kReloads = 500;
// A match is some 12 000 frames; under the sanitizers a tenth of them keeps the suite in its time.
#ifdef STAMPEDE_ASAN
constexpr int kMatches = 20;
#else
constexpr int kMatches = 200;
#endif

// Bytes the program's heap holds now (live allocations; the sanitizer's quarantine left out).
size_t heapInUse() {
#ifdef STAMPEDE_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

size_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

struct Footprint {
    size_t objects = 0;
    size_t banners = 0;
    size_t heap = 0;
    size_t resident = 0;
};

// What a run may add once warmed up: caches fill in the first rounds, then nothing more may come.
constexpr size_t kHeapSlack = 4u << 20;
[[maybe_unused]] constexpr size_t kResidentSlack = 16u << 20;  // unchecked under ASan

void expectNoGrowth(const Footprint& warm, const Footprint& last) {
    EXPECT_EQ(last.objects, warm.objects);
    EXPECT_EQ(last.banners, 1u);
    EXPECT_EQ(warm.banners, 1u);
    EXPECT_LT(last.heap, warm.heap + kHeapSlack) << "heap " << warm.heap << " -> " << last.heap;
#ifndef STAMPEDE_ASAN
    EXPECT_LT(last.resident, warm.resident + kResidentSlack)
        << "resident " << warm.resident << " -> " << last.resident;
#endif
    std::printf("objects %zu -> %zu, heap %zu -> %zu KiB, resident %zu -> %zu KiB\n", warm.objects,
                last.objects, warm.heap >> 10, last.heap >> 10, warm.resident >> 10, last.resident >> 10);
}

class Soak : public SoakTest {
protected:
    Footprint footprint() {
        Footprint f;
        scene().visit([&](eng::SceneObject&) {
            ++f.objects;
            return true;
        });
        f.banners = network().banners().size();
        f.heap = heapInUse();
        f.resident = residentBytes();
        return f;
    }

    bool bullsGone() {
        return scene().findWithTag("selfBull") == nullptr && scene().findWithTag("enemyBull") == nullptr;
    }
};

TEST_F(Soak, FiveHundredReloadsLeaveTheSceneAndTheHeapAsTheyWere) {
    Footprint warm;
    for (int i = 1; i <= kReloads; ++i) {
        reload();
        if (i == 50) warm = footprint();
    }
    expectNoGrowth(warm, footprint());
}

// Each match from the home screen to the result screen and back, as the bot plays it. The scene is
// measured between matches, once the last match's bulls are gone.
TEST_F(Soak, BackToBackMatchesOfTheBotLeaveTheSceneAndTheHeapAsTheyWere) {
    // Every other restart finds the interstitial already shown, so the manager loads a new one and
    // says so at error level, as it does for a player.
    expectError("Interstitial ad is not ready yet.");
    Autoplay bot(runtime(), kSeed);
    std::optional<Footprint> warm;
    Footprint last;
    size_t measured = 0;
    while (measured < static_cast<size_t>(kMatches)) {
        bot.beforeFrame();
        runtime().frame(eng::Runtime::kFrame);
        ASSERT_LT(bot.sinceLastResult(), 3600.0) << "match " << bot.finished().size() + 1 << " does not end";
        if (bot.finished().size() == measured || !bullsGone()) continue;
        measured = bot.finished().size();
        last = footprint();
        if (!warm && measured >= 5) warm = last;
    }
    expectNoGrowth(*warm, last);
    // One result per match, whatever arrives after it.
    EXPECT_EQ(pref("win") + pref("lose"), kMatches);
}

}  // namespace
