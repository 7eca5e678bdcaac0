// One frame of a bot-played match without drawing against the Box2D work of the same frames:
// every change the engine made to its world, journaled in a first run of the match and replayed
// on a bare world. Timed where the match is busy: both sides sending, 10 to 20 bulls in the lanes.
#include <algorithm>
#include <memory>

#include "bench/floor/Journal.h"
#include "bench/floor/Rows.h"

namespace bench {

namespace {

constexpr int kFramesPerBatch = 30;
constexpr int kFewestBulls = 10, kMostBulls = 20;
// A match of either difficulty has enough busy frames for 60 batches well before this.
constexpr long long kMostFrames = 60 * 60 * 12;

bool busy(const JournaledMatch& match, size_t frame) {
    const int self = match.selfBulls[frame], enemy = match.enemyBulls[frame];
    return self > 0 && enemy > 0 && self + enemy >= kFewestBulls && self + enemy <= kMostBulls;
}

struct Batch {
    size_t first, last;  // frames [first, last)
};

// Runs of busy frames, cut into batches of kFramesPerBatch.
std::vector<Batch> busyBatches(const JournaledMatch& match) {
    std::vector<Batch> batches;
    size_t run = 0;
    for (size_t frame = 0; frame < match.frames(); ++frame) {
        run = busy(match, frame) ? run + 1 : 0;
        if (run == kFramesPerBatch) {
            batches.push_back({frame + 1 - kFramesPerBatch, frame + 1});
            run = 0;
        }
    }
    return batches;
}

Row frameRowAgainst(const Settings& settings, const std::string& difficulty) {
    const std::string name = "one match frame, " + difficulty + ", no drawing";
    const std::unique_ptr<JournaledMatch> match = playJournaledMatch(1, difficulty, kMostFrames);
    const std::vector<Batch> busy = match ? busyBatches(*match) : std::vector<Batch>{};
    const int pairs = std::min(settings.pairs, static_cast<int>(busy.size()));
    if (pairs < 1) return Row{name, "-", "-", {}, "≤ 1.5 ×", false, "NO BUSY FRAMES"};
    // Spread over the whole match, from its first busy frames to its last.
    std::vector<Batch> batches;
    for (int i = 0; i < pairs; ++i) batches.push_back(busy[static_cast<size_t>(i) * busy.size() / pairs]);
    MatchAgain game(*match);
    Replay floor(match->recorder.journal);
    size_t gameBatch = 0, floorBatch = 0, floorAt = 0;
    const auto& starts = match->frameStart;
    const Steps gameSide{[&] { game.runTo(batches[gameBatch].first); },
                         [&] { game.runTo(batches[gameBatch].last); }, [&] { ++gameBatch; }};
    const Steps floorSide{[&] {
                              floor.run(starts[floorAt], starts[batches[floorBatch].first]);
                              floorAt = batches[floorBatch].first;
                          },
                          [&] { floor.run(starts[floorAt], starts[batches[floorBatch].last]); },
                          [&] { floorAt = batches[floorBatch++].last; }};
    const Figure f = alternateSteps(pairs, 1, gameSide, floorSide);
    const bool same = sameWorlds(game.world(), floor.world());
    const int bodies = game.world().GetBodyCount();

    Row row;
    row.name = name;
    row.game = microseconds(f.game / kFramesPerBatch);
    row.floor = microseconds(f.floor / kFramesPerBatch);
    row.figure = f;
    row.unitsPerBatch = kFramesPerBatch;
    row.goal = "≤ 1.5 ×";
    row.met = same && f.ratio <= 1.5 && f.cpuRatio <= 1.5;
    row.check = same ? "worlds bit-identical after " + std::to_string(batches.back().last) + " frames (" +
                           std::to_string(bodies) + " bodies); the bot's match, seed 1; " +
                           std::to_string(pairs) + " of its " + std::to_string(busy.size()) +
                           " batches of 30 frames with both sides' bulls, " + std::to_string(kFewestBulls) +
                           " to " + std::to_string(kMostBulls) + " of them"
                     : "WORLDS DIFFER";
    return row;
}

}  // namespace

std::vector<Row> matchFrameRows(const Settings& settings) {
    return {frameRowAgainst(settings, "NORMAL"), frameRowAgainst(settings, "HARD")};
}

}  // namespace bench
