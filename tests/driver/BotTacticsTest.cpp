// The bot's choice of lane from what it reads of the lanes: it meets a threat it can turn, leaves a
// block it cannot, puts a weak bull on a push its side wins, and never taps a blocked lane.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/BotTactics.h"

namespace {

// One lane in a few numbers; each side's strength stands as bulls of as many types, as in play.
struct LaneGiven {
    // Strengths are totals for a side, not single bulls: self and enemy count what already stands
    // pushing, while enemyRunning is kept apart because assess adds it as not yet in the block.
    float self = 0, enemy = 0;  // in the block
    float enemyRunning = 0;
    float threat = 0;
    bool selfBlocked = false, enemyBlocked = false;
};

// Each strength goes in as one pair with the same number twice. A zero adds nothing, so a default
// LaneGiven becomes an untouched, open lane.
LaneAssessment assess(const LaneGiven& given) {
    LaneAssessment lane;
    if (given.self > 0) lane.self.add({given.self, given.self}, true);
    if (given.enemy > 0) lane.enemy.add({given.enemy, given.enemy}, true);
    if (given.enemyRunning > 0) lane.enemy.add({given.enemyRunning, given.enemyRunning}, false);
    lane.threat = given.threat;
    lane.selfBlocked = given.selfBlocked;
    lane.enemyBlocked = given.enemyBlocked;
    return lane;
}

// pickLane takes a random generator, so a row names a set of lanes it may return and is drawn
// twenty times; one draw outside the set fails it.
TEST(BotTactics, PicksTheLaneWhereTheCardGainsOrSavesTheMost) {
    struct Case {
        std::string what;
        std::vector<LaneGiven> lanes;
        float card;
        std::set<size_t> chosen;  // any of these
    };
    const LaneGiven empty;
    const LaneGiven blocked{.selfBlocked = true};
    // The rows turn on sums: card 4 with 2 in the block beats 3, while 4 against 9 does not. The
    // last row repeats the first lane but blocks it, which leaves lane 4 as the one open choice.
    const std::vector<Case> cases = {
        {"a strong bull turns a block near the player's end",
         {{.self = 2, .enemy = 3, .threat = 0.8f}, empty, empty, empty, empty},
         4,
         {0}},
        {"a block it cannot turn is left; it attacks an empty lane",
         {{.enemy = 9, .threat = 0.8f}, empty, empty, empty, empty},
         4,
         {1, 2, 3, 4}},
        {"a weak bull joins a push its side wins",
         {empty, empty, {.self = 6, .enemy = 1}, empty, empty},
         1,
         {2}},
        {"a runner it cannot stop, with the answer behind it, is left",
         {empty, {.enemyRunning = 3, .threat = 0.3f}, empty, empty, empty},
         3,
         {0, 2, 3, 4}},
        {"where the opponent cannot answer, a small push is worth more than a lost duel",
         {empty, {.self = 3, .enemy = 3, .enemyBlocked = true}, empty, empty, empty},
         1,
         {1}},
        {"a lane blocked at the player's end is never tapped",
         {{.self = 2, .enemy = 3, .threat = 0.8f, .selfBlocked = true}, blocked, blocked, blocked, empty},
         4,
         {4}},
    };
    std::mt19937_64 rng(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<LaneAssessment> lanes;
        for (const LaneGiven& given : c.lanes) lanes.push_back(assess(given));
        for (int draw = 0; draw < 20; ++draw)
            EXPECT_TRUE(c.chosen.contains(pickLane(lanes, {c.card, c.card}, rng)));
    }
}

// The answer for no lane is the size of the list, here 5, which is one past the last index. A
// caller must compare before it indexes.
TEST(BotTactics, NoLaneWhenEveryLaneIsBlockedAtThePlayersEnd) {
    std::vector<LaneAssessment> lanes(5, assess({.enemy = 2, .threat = 1, .selfBlocked = true}));
    std::mt19937_64 rng(7);
    EXPECT_EQ(pickLane(lanes, {4, 4}, rng), lanes.size());
}

TEST(BotTactics, TheStrongerSideOfALaneTakesAllItsBullsThroughAndEqualSidesStand) {
    struct Case {
        LaneGiven lane;
        BullWeight sent, answer;
        float dealt, taken;
    };
    // The winner's whole total goes through, not the difference. With 3 against 2 plus an answer
    // of 2, the player takes 4 and deals 0; 2+1 against 2+1 gives nothing to either side; 3
    // against 2+2.3 takes 4.3. Running bulls count as much as those in the block.
    const std::vector<Case> cases = {
        {{.self = 3, .enemy = 2}, {}, {}, 3, 0},
        {{.self = 3, .enemy = 2}, {}, {2, 2}, 0, 4},
        {{.self = 2, .enemy = 2, .enemyRunning = 1}, {1, 1}, {}, 0, 0},
        {{.enemyRunning = 2}, {3, 3}, {2.3f, 2.3f}, 0, 4.3f},
        {{}, {1, 1}, {}, 1, 0},
    };
    for (const Case& c : cases) {
        const LaneOutcome out = outcomeOf(assess(c.lane), c.sent, c.answer);
        EXPECT_FLOAT_EQ(out.dealt, c.dealt);
        EXPECT_FLOAT_EQ(out.taken, c.taken);
    }
}

}  // namespace
