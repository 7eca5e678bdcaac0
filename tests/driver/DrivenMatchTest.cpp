#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/driver/ProgramSession.h"
#include "tests/engine/ScratchFolder.h"

namespace {

using Json = nlohmann::json;

constexpr const char* kCode = "318318";
// Where lane 3 is drawn: each player's own spawn end is on the left of its screen.
const Json kLane3OnTheLeft = Json::array({-780, -30});

// Two driven programs on the loopback address, the host's port drawn by the system, paired and
// playing when the fixture is set up.
class DrivenPair : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = std::make_unique<ProgramSession>(hostData_.path(),
                                                 std::vector<std::string>{"--host", "0", "--code", kCode});
        const Json hosting = host_->ask(R"({"op":"match"})");
        ASSERT_EQ(hosting["phase"], "pairing") << hosting.dump();
        ASSERT_EQ(hosting["code"], kCode);
        const std::string address = "127.0.0.1:" + std::to_string(hosting["port"].get<int>());
        joiner_ = std::make_unique<ProgramSession>(
            joinData_.path(), std::vector<std::string>{"--join", address, "--code", kCode});
        const auto [hosted, joined] = both(R"({"op":"match","wait":20})");
        ASSERT_EQ(hosted["phase"], "playing") << hosted.dump();
        ASSERT_EQ(joined["phase"], "playing") << joined.dump();
    }

    // The same request to both, each answering only once the other has played along.
    std::pair<Json, Json> both(const std::string& request) {
        host_->send(Json::parse(request));
        joiner_->send(Json::parse(request));
        Json hosted = host_->answer();
        return {hosted, joiner_->answer()};
    }

    Json match(ProgramSession& side) { return side.ask(R"({"op":"match"})"); }

    // A click runs a frame, which waits for the other side's: it runs one alongside.
    Json clickOn(ProgramSession& side, const Json& click) {
        ProgramSession& other = &side == host_.get() ? *joiner_ : *host_;
        side.send(click);
        other.send(Json::parse(R"({"op":"frames","n":1})"));
        const Json ran = other.answer();
        EXPECT_EQ(ran["frames"], 1) << ran.dump();
        return side.answer();
    }

    ScratchFolder hostData_{"driven-host"};
    ScratchFolder joinData_{"driven-join"};
    std::unique_ptr<ProgramSession> host_, joiner_;
};

// Lockstep frames on both: each side's clicks reach the match through the lane tap, and the two
// programs play it to one result with the same digest and the same commands.
TEST_F(DrivenPair, TwoDrivenProgramsPlayAWholeMatchToOneResult) {
    Json hosted, joined;
    for (int second = 0; second < 900; ++second) {
        EXPECT_EQ(clickOn(*host_, {{"op", "click"}, {"at", kLane3OnTheLeft}})["ok"], true);
        const auto [ranHost, ranJoiner] = both(R"({"op":"frames","n":59})");
        ASSERT_EQ(ranHost["frames"], 59) << ranHost.dump();
        ASSERT_EQ(ranJoiner["frames"], 59) << ranJoiner.dump();
        hosted = match(*host_);
        joined = match(*joiner_);
        if (hosted["phase"] == "ended") break;
    }
    ASSERT_EQ(hosted["phase"], "ended") << hosted.dump();
    ASSERT_EQ(joined["phase"], "ended") << joined.dump();
    EXPECT_EQ(hosted["outcome"], "win") << "only the host sent bulls";
    EXPECT_EQ(joined["outcome"], "loss");
    EXPECT_EQ(hosted["failure"], "");
    EXPECT_EQ(hosted["frames"], joined["frames"]);
    EXPECT_EQ(hosted["digest"], joined["digest"]);
    EXPECT_NE(hosted["digest"], "0000000000000000");
    EXPECT_EQ(hosted["commands"], joined["commands"]);
    ASSERT_FALSE(hosted["commands"].empty());
    EXPECT_EQ(hosted["commands"][0][1], "left");
    EXPECT_EQ(hosted["commands"][0][2], 0x13) << "a tap on lane 3";
    EXPECT_EQ(hosted["delay"], joined["delay"]);
}

// The joiner draws the match mirrored: a click where the pause button and a lane are drawn on
// its screen takes them, and the lane's tap is the joiner's own, on the right of the match.
TEST_F(DrivenPair, OnTheJoinerAClickTakesWhatIsDrawnUnderIt) {
    const Json tapped = clickOn(*joiner_, {{"op", "click"}, {"at", kLane3OnTheLeft}});
    EXPECT_EQ(tapped["hit"], "BattleCanvas/playArea/Lane3") << tapped.dump();
    both(R"({"op":"frames","n":30})");
    const Json hosted = match(*host_), joined = match(*joiner_);
    ASSERT_EQ(joined["commands"].size(), 1u) << joined.dump();
    EXPECT_EQ(joined["commands"][0][1], "right") << "the joiner's side of the match";
    EXPECT_EQ(joined["commands"][0][2], 0x13) << "a tap on lane 3";
    EXPECT_EQ(hosted["commands"], joined["commands"]);
    const Json paused = clickOn(*joiner_, Json::parse(R"({"op":"click","path":"PlayCanvas/pauseBtn"})"));
    EXPECT_EQ(paused["hit"], "PlayCanvas/pauseBtn/fingerArea") << paused.dump();
    EXPECT_EQ(joiner_->ask(R"({"op":"get","path":"PauseCanvas"})")["activeInHierarchy"], true);
}

// A frame waits for the peer's inputs; a peer that has gone ends the request with the words and
// the frames that did run, and the match as a win for the one who stayed.
TEST_F(DrivenPair, AFrameWaitsForThePeerAndAPeerGoneEndsTheRequestWithItsWords) {
    both(R"({"op":"frames","n":10})");
    // Asked first, the joiner runs the frames the delay allows and waits for the host, which quits.
    joiner_->send(Json::parse(R"({"op":"frames","n":60})"));
    EXPECT_EQ(host_->ask(R"({"op":"quit"})")["ok"], true);
    const Json waited = joiner_->answer();
    EXPECT_EQ(waited["ok"], false);
    EXPECT_EQ(waited["error"], "the match ended waiting for the peer: host gone (a win for this side)");
    EXPECT_LT(waited["frames"].get<int>(), 60);
    const Json joined = match(*joiner_);
    EXPECT_EQ(joined["phase"], "ended");
    EXPECT_EQ(joined["outcome"], "win");
    EXPECT_EQ(joined["failure"], "host gone");
    EXPECT_EQ(joiner_->ask(R"({"op":"frames","n":5})")["frames"], 5) << "the result screen runs on";
}

// A wait longer than a request may take is refused with its bound; a host alone says who it waits for.
TEST(DrivenHost, AWaitIsBoundedAndAHostAloneSaysNoPlayerHasPaired) {
    ScratchFolder data("driven-alone");
    ProgramSession host(data.path(), {"--host", "0"});
    struct Case {
        const char* request;
        std::string error;
    };
    const Case cases[] = {
        {R"({"op":"match","wait":61})", "match: \"wait\" is at most 60 seconds"},
        {R"({"op":"match","wait":"long"})", "match: \"wait\": expected a number, found a text"},
        {R"({"op":"match","wait":0.2})", "match: no match began within the wait: no player has paired"},
    };
    for (const auto& c : cases) EXPECT_EQ(host.ask(c.request)["error"], c.error) << c.request;
    const Json alone = host.ask(R"({"op":"match"})");
    EXPECT_EQ(alone["phase"], "pairing");
    EXPECT_EQ(alone["code"].get<std::string>().size(), 6u);
    EXPECT_EQ(host.ask(R"({"op":"frames","n":3})")["frames"], 3) << "the home screen runs before the match";
}

// The host answers pairing between requests: a joiner with another code hears why at once.
TEST(DrivenHost, AJoinerWithAnotherCodeEndsWithTheWords) {
    ScratchFolder hostData("driven-code-host"), joinData("driven-code-join");
    ProgramSession host(hostData.path(), {"--host", "0", "--code", "111111"});
    const std::string address =
        "127.0.0.1:" + std::to_string(host.ask(R"({"op":"match"})")["port"].get<int>());
    ProgramSession joiner(joinData.path(), {"--join", address, "--code", "222222"});
    const Json refused = joiner.ask(R"({"op":"match","wait":20})");
    EXPECT_EQ(refused["phase"], "ended") << refused.dump();
    EXPECT_EQ(refused["failure"], "wrong code");
    EXPECT_EQ(refused["outcome"], "");
    EXPECT_EQ(host.ask(R"({"op":"match"})")["phase"], "pairing") << "the host waits on for the right code";
}

}  // namespace
