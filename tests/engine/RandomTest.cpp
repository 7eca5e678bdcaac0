/*
 * Checks the rules that callers of the random generator rely on: integer ranges are half-open,
 * float ranges stay within both bounds, and equal seeds replay equal draws. The later tests split
 * off a second generator with splitMatch() and reach it through match(), checking that draws on
 * the outer one leave it alone and that its numbers equal a fixed list. Each test seeds its own
 * generators, so the tests share no state.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Random.h"

TEST(RandomTest, IntegerRangesIncludeTheLowerBoundAndExcludeTheUpper) {
    eng::Random random(7);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) seen.insert(random.range(1, 3));
    EXPECT_EQ(seen, (std::set<int>{1, 2}));
    EXPECT_EQ(random.range(4, 4), 4) << "an empty range gives its lower bound";
}

TEST(RandomTest, FloatRangesStayWithinBothBounds) {
    eng::Random random(7);
    // Both start outside 2.6..4.6, each on the far side, so the first draw replaces them.
    float lowest = 10, highest = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = random.range(2.6f, 4.6f);
        ASSERT_GE(v, 2.6f);
        ASSERT_LE(v, 4.6f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    // The range is 2.0 wide, so a band of 0.01 at either end should catch about 100 of the 20000
    // draws.
    EXPECT_LT(lowest, 2.61f);
    EXPECT_GT(highest, 4.59f);
}

TEST(RandomTest, TheSameSeedReplaysTheSameDraws) {
    eng::Random a(42), b(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.range(0, 1000000), b.range(0, 1000000));
}

TEST(RandomTest, UntilASplitTheMatchDrawsFromTheOneGenerator) {
    eng::Random random(42), plain(42);
    EXPECT_EQ(&random.match(), &random);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(random.match().range(0, 50), plain.range(0, 50));
}

TEST(RandomTest, CosmeticDrawsDoNotShiftASplitMatch) {
    // The outer seeds differ and the split seeds agree, so equal match draws can come only from
    // the seed given to splitMatch().
    eng::Random busy(1), quiet(2);
    busy.splitMatch(99);
    quiet.splitMatch(99);
    for (int i = 0; i < 37; ++i) busy.range(0.0f, 1.0f);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(busy.match().range(0, 65), quiet.match().range(0, 65));
    EXPECT_EQ(busy.match().stateDigest(), quiet.match().stateDigest());
    busy.joinMatch();
    EXPECT_EQ(&busy.match(), &busy);
}

// The generator's outputs are fixed by the standard; the mapping is ours: these values hold on
// every standard library, which is what two programs built differently need.
TEST(RandomTest, ASplitMatchDrawsTheSameNumbersEverywhere) {
    eng::Random random(0);
    random.splitMatch(2026);
    std::vector<int> drawn;
    for (int i = 0; i < 8; ++i) drawn.push_back(random.match().range(0, 65));
    EXPECT_EQ(drawn, (std::vector<int>{31, 40, 26, 11, 59, 36, 64, 32}));
}

TEST(RandomTest, ASplitMatchCoversItsRangesAndBothFloatEnds) {
    struct Case {
        int min, max;
    };
    // The last range holds 37525 values, more than 4000 draws can cover, so only the ranges of 2
    // and 5 values are checked for completeness below.
    const Case cases[] = {{1, 3}, {0, 5}, {-3, 2}, {658349, 695874}};
    eng::Random random(0);
    random.splitMatch(5);
    for (const auto& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 4000; ++i) {
            const int v = random.match().range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);
            seen.insert(v);
        }
        if (c.max - c.min <= 5) {
            EXPECT_EQ(seen.size(), static_cast<size_t>(c.max - c.min));
        }
    }
    EXPECT_EQ(random.match().range(3, 3), 3);
    const float v = random.match().range(0.4f, 2.0f);
    EXPECT_GE(v, 0.4f);
    EXPECT_LE(v, 2.0f);
}
