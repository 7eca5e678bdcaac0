// Thousands of the bot's whole matches on the real scene, as a long headless run plays them. Once the
// first few hundred have filled what a run keeps, the heap in use (every allocator arena: the ad
// network's thread allocates too) may grow only by what the run is meant to keep: the player's
// records, which gain an opponent's counters at each offline match against a new guest name, and
// the bot's one summary a match. The resident size stays level within a little more than that.
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>

#include "app/Autoplay.h"
#include "tests/game/GameScene.h"

namespace {

constexpr int kWarm = 300;
constexpr int kMatches = 2000;
// What a run may keep for each record entry and each match summary, and what else it may gain.
constexpr size_t kBytesPerRecord = 192;
constexpr size_t kBytesPerSummary = 128;  // the list doubles its room as it grows
constexpr size_t kSlack = 256u << 10;
// Pages only partly in use, which come and go with each reload.
constexpr size_t kResidentSlack = 2u << 20;

size_t residentBytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    unsigned long pages = 0, resident = 0;
    const bool read = std::fscanf(statm, "%lu %lu", &pages, &resident) == 2;
    std::fclose(statm);
    return read ? resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE)) : 0;
}

// Live bytes in every arena, from the allocator's own report (mallinfo2 sees the main arena only).
size_t heapInUse() {
    char* text = nullptr;
    size_t length = 0;
    FILE* out = ::open_memstream(&text, &length);
    if (!out) return 0;
    ::malloc_info(0, out);
    std::fclose(out);
    const std::string report(text, length);
    std::free(text);
    // The totals after the last heap: free chunks, mapped chunks, and the memory taken from the system.
    static const std::regex totals(
        R"re(<total type="fast" count="\d+" size="(\d+)"/>\s*<total type="rest" count="\d+" size="(\d+)"/>\s*)re"
        R"re(<total type="mmap" count="\d+" size="(\d+)"/>\s*<system type="current" size="(\d+)"/>\s*)re"
        R"re(<system type="max" size="\d+"/>\s*<aspace type="total")re");
    std::smatch m;
    if (!std::regex_search(report, m, totals)) return 0;
    return std::stoull(m[4]) + std::stoull(m[3]) - std::stoull(m[1]) - std::stoull(m[2]);
}

struct Footprint {
    size_t heap = 0;
    size_t resident = 0;
    size_t records = 0;
    size_t summaries = 0;
};

class LongSoak : public GameScene {
protected:
    Footprint footprint(const Autoplay& bot) {
        return {heapInUse(), residentBytes(), prefs().snapshot().size(), bot.finished().size()};
    }

    // Where a match that does not end stands, so that one seen once can be looked into.
    std::string whereTheMatchStands() {
        const GameManager* director = GameManager::find(runtime().scene());
        if (!director) return "no director";
        std::string shown;
        for (const auto& [name, screen] : {std::pair{"home", director->homeCanvas},
                                           {"play", director->playCanvas},
                                           {"win", director->winCanvas},
                                           {"loss", director->lostCanvas}})
            if (eng::isShown(screen)) shown += std::string(shown.empty() ? "" : ", ") + name;
        const auto covering = network().showing();
        return "showing: " + (shown.empty() ? std::string("nothing") : shown) + "; life " +
               std::to_string(director->selfLifeValue) + " : " + std::to_string(director->enemyLifeValue) +
               "; bulls " + std::to_string(runtime().scene().findAllWithTag("selfBull").size()) + " : " +
               std::to_string(runtime().scene().findAllWithTag("enemyBull").size()) +
               (covering ? "; an interstitial covers the screen" : "");
    }
};

TEST_F(LongSoak, ThousandsOfMatchesKeepOnlyTheirRecords) {
    expectError("Interstitial ad is not ready yet.");
    // As the program does for every run but the driver's: nobody reads this log back.
    runtime().log().keepRecent(0);
    Autoplay bot(runtime(), kSeed);
    Footprint warm;
    while (bot.finished().size() < static_cast<size_t>(kMatches)) {
        const size_t before = bot.finished().size();
        bot.beforeFrame();
        runtime().frame(eng::Runtime::kFrame);
        ASSERT_LT(bot.sinceLastResult(), 3600.0)
            << "match " << before + 1 << " does not end; " << whereTheMatchStands();
        if (bot.finished().size() == static_cast<size_t>(kWarm) && before < bot.finished().size())
            warm = footprint(bot);
    }
    const Footprint last = footprint(bot);
    ASSERT_GT(warm.heap, 0u) << "the allocator's report could not be read";
    const size_t kept = (last.records - warm.records) * kBytesPerRecord +
                        (last.summaries - warm.summaries) * kBytesPerSummary;
    EXPECT_LT(last.heap, warm.heap + kept + kSlack)
        << "heap " << (warm.heap >> 10) << " KiB at match " << kWarm << ", " << (last.heap >> 10)
        << " KiB at " << kMatches << "; records " << warm.records << " -> " << last.records;
    EXPECT_LT(last.resident, warm.resident + kept + kResidentSlack)
        << "resident " << (warm.resident >> 10) << " KiB at match " << kWarm << ", " << (last.resident >> 10)
        << " KiB at " << kMatches;
    std::printf("heap %zu -> %zu KiB; resident %zu -> %zu KiB; records %zu -> %zu; kept allowed %zu KiB\n",
                warm.heap >> 10, last.heap >> 10, warm.resident >> 10, last.resident >> 10, warm.records,
                last.records, kept >> 10);
    EXPECT_EQ(pref("win") + pref("lose"), kMatches);
}

}  // namespace
