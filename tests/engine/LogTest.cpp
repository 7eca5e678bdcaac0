/*
 * Checks that a log hands over each line once through takeLines, while lines keeps the recent ones
 * for reading within a limit.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"

TEST(LogTest, LinesAreHandedOverOnceAndALongSessionKeepsTheRecentOnes) {
    eng::Log log;
    log.setEcho(false);
    log.info("first");
    log.error("second");
    const auto fresh = log.takeLines();
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_TRUE(fresh[1].error);
    EXPECT_TRUE(log.takeLines().empty());

    for (size_t i = 0; i < eng::Log::kKeptLines * 2; ++i) log.info("line " + std::to_string(i));
    EXPECT_LE(log.lines().size(), eng::Log::kKeptLines);
    EXPECT_EQ(log.lines().back().text, "line " + std::to_string(eng::Log::kKeptLines * 2 - 1));
    // Twice the limit was written, so "first" and "second", already handed over, have been pushed
    // out. What is kept now is all new, hence the equal sizes.
    const auto handed = log.takeLines();
    EXPECT_EQ(handed.back().text, log.lines().back().text);
    EXPECT_EQ(handed.size(), log.lines().size()) << "nothing kept was handed over before";
}

// A run whose log nobody reads back keeps none of it, however long it runs; echoing goes on.
TEST(LogTest, KeepingFewerLinesDropsTheOldestAndKeepingNoneKeepsNothing) {
    eng::Log log;
    log.setEcho(false);
    for (int i = 0; i < 10; ++i) log.info("early " + std::to_string(i));
    // The limit applies at once to what is there: of "early 0" to "early 9" the last four stay, so
    // the front is "early 6".
    log.keepRecent(4);
    EXPECT_EQ(log.lines().size(), 4u);
    EXPECT_EQ(log.lines().front().text, "early 6");
    for (int i = 0; i < 100; ++i) log.info("line " + std::to_string(i));
    EXPECT_LE(log.lines().size(), 4u);
    EXPECT_EQ(log.lines().back().text, "line 99");
    log.keepRecent(0);
    log.error("unread");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(log.takeLines().empty());
}
