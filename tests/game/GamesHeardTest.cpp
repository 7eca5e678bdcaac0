#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/GamesHeard.h"
#include "engine/net/EnetSession.h"

namespace {

eng::net::GameFound game(const std::string& address, const std::string& name, int avatar = 0) {
    eng::net::GameFound found;
    found.address = address;
    found.port = eng::net::kGamePort;
    found.name = name;
    found.avatar = avatar;
    return found;
}

}  // namespace

// The rows of the join panel as announcements come and go: a row keeps its game while it shows.
class GamesHeardTest : public ::testing::Test {
protected:
    // The names in the rows, "" for an empty one.
    std::vector<std::string> rowsFor(const std::vector<eng::net::GameFound>& heard) {
        std::vector<std::string> names;
        for (const auto& row : heard_.place(heard)) names.push_back(row ? row->name : "");
        return names;
    }

    eng::net::ManualTime time_;
    GamesHeard heard_{time_};
};

TEST_F(GamesHeardTest, AGameKeepsItsRowWhateverOrderTheAnnouncementsComeIn) {
    const auto ana = game("10.0.0.2", "Ana"), bo = game("10.0.0.3", "Bo"), cy = game("10.0.0.4", "Cy");
    const auto dee = game("10.0.0.5", "Dee");
    struct Case {
        std::vector<eng::net::GameFound> heard;  // as the listener gives them, the latest first
        std::vector<std::string> rows;
    };
    const Case steps[] = {
        {{ana}, {"Ana", "", ""}},
        {{bo, ana}, {"Ana", "Bo", ""}},
        {{ana, bo}, {"Ana", "Bo", ""}},  // Ana announced again: nothing moves
        {{cy, bo, ana}, {"Ana", "Bo", "Cy"}},
        {{dee, cy, ana}, {"Ana", "Dee", "Cy"}},     // Bo gone: Dee takes the row Bo left
        {{cy, dee}, {"", "Dee", "Cy"}},             // Ana gone: the others stay where they are
        {{bo, ana, cy, dee}, {"Bo", "Dee", "Cy"}},  // more games than rows: the first free row only
    };
    for (const auto& step : steps) EXPECT_EQ(rowsFor(step.heard), step.rows) << step.rows[0];
}

TEST_F(GamesHeardTest, ARowShowsItsHostsNameAddressAndAvatar) {
    auto elsewhere = game("10.0.0.9", "Eve", 5);
    elsewhere.port = 5000;
    const auto rows = heard_.place({game("10.0.0.2", "Ana", 3), elsewhere});
    ASSERT_EQ(rows.size(), GameManager::kGamesShown);
    ASSERT_TRUE(rows[0] && rows[1]);
    EXPECT_EQ(rows[0]->address, "10.0.0.2") << "the game's own port goes without saying";
    EXPECT_EQ(rows[0]->avatar, 3);
    EXPECT_EQ(rows[1]->address, "10.0.0.9:5000");
    EXPECT_EQ(rows[1]->name, "Eve");
    EXPECT_EQ(rows[1]->avatar, 5);
}
