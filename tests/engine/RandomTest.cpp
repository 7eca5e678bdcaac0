#include <gtest/gtest.h>

#include <set>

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
    float lowest = 10, highest = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = random.range(2.6f, 4.6f);
        ASSERT_GE(v, 2.6f);
        ASSERT_LE(v, 4.6f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
    }
    EXPECT_LT(lowest, 2.61f);
    EXPECT_GT(highest, 4.59f);
}

TEST(RandomTest, TheSameSeedReplaysTheSameDraws) {
    eng::Random a(42), b(42);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.range(0, 1000000), b.range(0, 1000000));
}
