// Two driven programs through the tests' UDP proxy, which delays, jitters, drops, duplicates and
// reorders their datagrams or slips garbage among them. Behind a delayed link lockstep plays in
// about real time, so each case plays a bounded stretch of a match and compares the two sides.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/driver/ProgramSession.h"
#include "tests/engine/ScratchFolder.h"
#include "tests/net/proxy/UdpProxy.h"

namespace {

using Json = nlohmann::json;

constexpr const char* kCode = "472901";
// Where lanes are drawn: each player's own spawn end is on the left of its screen.
const Json kLane3OnTheLeft = Json::array({-780, -30});
const Json kLane2OnTheLeft = Json::array({-780, 110});
// Ten seconds of game: 600 frames in rounds of a second, each side tapping once a round.
constexpr int kRounds = 10;

// The proxy pumped on a thread of its own for as long as the test lives.
class ProxyThread {
public:
    ProxyThread(std::uint16_t target, const proxy::Impairment& how) : proxy_(0, target, 29) {
        proxy_.toTarget = how;
        proxy_.toCaller = how;
        thread_ = std::thread([this] {
            while (!stop_) {
                proxy_.pump();
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
    }
    ~ProxyThread() {
        stop_ = true;
        thread_.join();
    }
    bool ok() const { return proxy_.ok(); }
    std::uint16_t port() const { return proxy_.port(); }

private:
    proxy::UdpProxy proxy_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct Link {
    const char* name;
    proxy::Impairment how;
};

class ProxiedMatch : public ::testing::TestWithParam<Link> {
protected:
    // The same request to both, each answering only once the other has played along.
    std::pair<Json, Json> both(const Json& request) {
        host_->send(request);
        joiner_->send(request);
        Json hosted = host_->answer();
        return {hosted, joiner_->answer()};
    }

    // A click runs a frame, which waits for the other side's: it runs one alongside.
    void clickOn(ProgramSession& side, ProgramSession& other, const Json& at) {
        side.send({{"op", "click"}, {"at", at}});
        other.send({{"op", "frames"}, {"n", 1}});
        EXPECT_EQ(other.answer()["frames"], 1);
        EXPECT_EQ(side.answer()["ok"], true);
    }

    ScratchFolder hostData_{"proxied-host"};
    ScratchFolder joinData_{"proxied-join"};
    std::unique_ptr<ProgramSession> host_, joiner_;
};

TEST_P(ProxiedMatch, BothSidesStayInStepOverTheLink) {
    const Link& link = GetParam();
    host_ = std::make_unique<ProgramSession>(hostData_.path(),
                                             std::vector<std::string>{"--host", "0", "--code", kCode});
    const Json hosting = host_->ask(R"({"op":"match"})");
    ASSERT_EQ(hosting["phase"], "pairing") << hosting.dump();
    ProxyThread proxy(static_cast<std::uint16_t>(hosting["port"].get<int>()), link.how);
    ASSERT_TRUE(proxy.ok());
    joiner_ = std::make_unique<ProgramSession>(
        joinData_.path(),
        std::vector<std::string>{"--join", "127.0.0.1:" + std::to_string(proxy.port()), "--code", kCode});
    const auto [hosted, joined] = both(Json::parse(R"({"op":"match","wait":30})"));
    ASSERT_EQ(hosted["phase"], "playing") << hosted.dump();
    ASSERT_EQ(joined["phase"], "playing") << joined.dump();

    for (int round = 0; round < kRounds; ++round) {
        clickOn(*host_, *joiner_, kLane3OnTheLeft);
        clickOn(*joiner_, *host_, kLane2OnTheLeft);
        const auto [ranHost, ranJoiner] = both({{"op", "frames"}, {"n", 58}});
        ASSERT_EQ(ranHost["frames"], 58) << ranHost.dump();
        ASSERT_EQ(ranJoiner["frames"], 58) << ranJoiner.dump();
    }
    const Json host = host_->ask(R"({"op":"match"})"), joiner = joiner_->ask(R"({"op":"match"})");
    EXPECT_EQ(host["phase"], "playing") << host.dump();
    EXPECT_EQ(joiner["failure"], "") << joiner.dump();
    EXPECT_EQ(host["frames"], kRounds * 60);
    EXPECT_EQ(host["frames"], joiner["frames"]);
    EXPECT_EQ(host["delay"], joiner["delay"]);
    EXPECT_EQ(host["digest"], joiner["digest"]);
    EXPECT_EQ(host["commands"], joiner["commands"]);
    EXPECT_EQ(host["commands"].size(), 2u * kRounds) << "each side's tap of every round, once";
    // Random datagrams rarely get past ENet's own checks; none may pass for the peer's.
    for (const Json& side : {host, joiner}) EXPECT_EQ(side["dropped"]["forged"], 0) << side["dropped"].dump();
    std::printf("%s: D %d; dropped %s and %s\n", link.name, host["delay"].get<int>(),
                host["dropped"].dump().c_str(), joiner["dropped"].dump().c_str());
}

INSTANTIATE_TEST_SUITE_P(Links, ProxiedMatch,
                         ::testing::Values(Link{"ms50", {.delayMs = 50, .jitterMs = 5}},
                                           Link{"ms150", {.delayMs = 150, .jitterMs = 5}},
                                           Link{"ms150loss5", {.delayMs = 150, .jitterMs = 5, .loss = 0.05}},
                                           Link{"garbled",
                                                {.delayMs = 20,
                                                 .jitterMs = 5,
                                                 .loss = 0.02,
                                                 .duplicate = 0.05,
                                                 .reorder = 0.05,
                                                 .garbage = 0.05}}),
                         [](const ::testing::TestParamInfo<Link>& info) { return info.param.name; });

}  // namespace
