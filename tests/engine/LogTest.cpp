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
    const auto handed = log.takeLines();
    EXPECT_EQ(handed.back().text, log.lines().back().text);
    EXPECT_EQ(handed.size(), log.lines().size()) << "nothing kept was handed over before";
}
