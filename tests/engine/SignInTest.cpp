/*
 * Drives the simulated account service on a manual clock and checks when, on which thread and with
 * what result an asker is answered. A request goes from ask() through eng::signIn to the service;
 * runSeconds moves the clock past the latency, and the callback fills a Heard that the test then
 * reads. Network state and settings are changed on the runtime's own device and service, before or
 * during the wait. The last test uses a runtime without the service.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "CoreFixture.h"
#include "engine/device/Device.h"
#include "engine/signin/SignIn.h"
#include "engine/signin/SignInSystem.h"

namespace {

// The account service in a runtime of its own: requests go through the call game code uses, the
// clock is the manual one.
class SignInTest : public CoreFixture {
protected:
    // The base set-up comes first because the rest works on runtime_. The system gets that
    // runtime's clock and device, so runSeconds and setNetworkOverride both reach it.
    void SetUp() override {
        CoreFixture::SetUp();
        runtime_->addSystem(std::make_unique<eng::SignInSystem>(runtime_->clock(), runtime_->device()));
        asker_ = addProbe(scene().createObject("Asker"), "asker");
    }

    eng::SimulatedSignIn& service() { return runtime_->system<eng::SignInSystem>()->service(); }

    struct Heard {
        std::optional<eng::SignInOutcome> outcome;
        std::thread::id thread;
        double at = -1;
    };

    // The callback keeps a reference to heard, so the Heard has to live until its answer has been
    // given.
    void ask(eng::SignInKind kind, Heard& heard) {
        eng::signIn(*asker_, kind, [this, &heard](const eng::SignInOutcome& outcome) {
            heard.outcome = outcome;
            heard.thread = std::this_thread::get_id();
            heard.at = runtime_->clock().now;
        });
    }

    Probe* asker_ = nullptr;
};

TEST_F(SignInTest, AnswersOnTheMainLoopOnceTheLatencyHasPassed) {
    Heard google, facebook;
    ask(eng::SignInKind::Google, google);
    ask(eng::SignInKind::Facebook, facebook);
    EXPECT_EQ(service().pending(), 2);
    // The latency is 1.2 s: 1.1 s is just too early, and 1.1 + 0.2 = 1.3 s is past it.
    runtime_->runSeconds(1.1);
    EXPECT_FALSE(google.outcome) << "answered before its latency";
    runtime_->runSeconds(0.2);
    ASSERT_TRUE(google.outcome && facebook.outcome);
    ASSERT_TRUE(*google.outcome) << google.outcome->error();
    EXPECT_EQ(google.outcome->value().kind, eng::SignInKind::Google);
    EXPECT_EQ(facebook.outcome->value().kind, eng::SignInKind::Facebook);
    EXPECT_NE(google.outcome->value().playerId, facebook.outcome->value().playerId);
    EXPECT_EQ(google.thread, std::this_thread::get_id()) << "the answer runs on the main loop";
    EXPECT_GE(google.at, 1.2 - 1e-9);
    EXPECT_EQ(service().pending(), 0);
}

TEST_F(SignInTest, FailsWithoutNetworkOrWhenToldAndSaysWhy) {
    struct Case {
        const char* what;
        bool reachable;
        bool fail;
        std::string reason;
    };
    // The last case has both causes at once and expects the network text, so a missing network
    // goes before the failure asked for.
    const std::vector<Case> cases = {
        {"no network", false, false, eng::SimulatedSignIn::kNoNetworkText},
        {"told to fail", true, true, "refused for the test"},
        {"both", false, true, eng::SimulatedSignIn::kNoNetworkText},
    };
    for (const Case& c : cases) {
        runtime_->device().setNetworkOverride(c.reachable);
        auto settings = service().settings();
        settings.fail = c.fail;
        settings.failureText = "refused for the test";
        ASSERT_TRUE(service().setSettings(settings));
        Heard heard;
        ask(eng::SignInKind::Google, heard);
        runtime_->runSeconds(1.3);
        ASSERT_TRUE(heard.outcome) << c.what;
        EXPECT_FALSE(*heard.outcome) << c.what;
        EXPECT_EQ(heard.outcome->error(), c.reason) << c.what;
    }
}

// The network is read when the sign-in completes, not when it is asked for.
TEST_F(SignInTest, ANetworkLostDuringTheSignInFailsIt) {
    Heard heard;
    ask(eng::SignInKind::Facebook, heard);
    runtime_->runSeconds(0.5);
    runtime_->device().setNetworkOverride(false);
    runtime_->runSeconds(1);
    ASSERT_TRUE(heard.outcome);
    EXPECT_EQ(heard.outcome->error(), eng::SimulatedSignIn::kNoNetworkText);
}

TEST_F(SignInTest, AnAnswerForAComponentThatIsGoneIsDropped) {
    Heard heard;
    ask(eng::SignInKind::Google, heard);
    // asker_ must not be used after this. The request still runs to its end, so pending() falls to
    // 0 though nobody is told.
    scene().destroy(&asker_->object());
    runtime_->runSeconds(1.5);
    EXPECT_FALSE(heard.outcome);
    EXPECT_EQ(service().pending(), 0);
}

TEST_F(SignInTest, ABadLatencyIsRefusedAndChangesNothing) {
    // NaN fails every ordered comparison, so a bare "less than zero" test would let it through.
    for (const double latency : {-0.5, std::numeric_limits<double>::infinity(), std::nan("")}) {
        auto settings = service().settings();
        settings.latency = latency;
        // Sent along with the bad latency to show that the settings are refused as a whole, not
        // field by field.
        settings.fail = true;
        const auto set = service().setSettings(settings);
        EXPECT_FALSE(set) << latency;
        EXPECT_NE(set.error().find("latency"), std::string::npos) << set.error();
        EXPECT_FALSE(service().settings().fail) << latency;
        EXPECT_DOUBLE_EQ(service().settings().latency, 1.2);
    }
}

TEST_F(SignInTest, WithoutTheServiceTheAnswerIsAFailureAtOnce) {
    auto bare = std::make_unique<eng::Runtime>(runtime_->options());
    auto* probe = addProbe(bare->scene().createObject("Lonely"), "lonely");
    std::optional<eng::SignInOutcome> heard;
    // No frame is run on this runtime, so heard can only be filled before signIn returns.
    eng::signIn(*probe, eng::SignInKind::Google, [&heard](const eng::SignInOutcome& o) { heard = o; });
    ASSERT_TRUE(heard);
    EXPECT_FALSE(*heard);
    EXPECT_NE(heard->error().find("no sign-in service"), std::string::npos);
}

}  // namespace
