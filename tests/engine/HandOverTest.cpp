// The hand-over points between the main loop and the other threads look at a flag before taking
// their lock: these check that no posted work is missed or run twice because of it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/SimulatedAdNetwork.h"
#include "engine/android/ToastQueue.h"
#include "engine/android/UiThread.h"
#include "engine/core/Log.h"
#include "engine/core/TaskQueue.h"
#include "engine/signin/SimulatedSignIn.h"

namespace {

TEST(TaskQueueTest, EveryPostedTaskRunsOnceAtTheNextDrain) {
    eng::TaskQueue queue;
    std::vector<std::string> ran;
    queue.drain();
    std::thread([&] { queue.post([&] { ran.push_back("from a thread"); }); }).join();
    queue.drain();
    EXPECT_EQ(ran, std::vector<std::string>{"from a thread"});
    queue.drain();
    EXPECT_EQ(ran.size(), 1u) << "run twice";

    queue.post([&] {
        ran.push_back("first");
        queue.post([&] { ran.push_back("posted while draining"); });
    });
    queue.drain();
    EXPECT_EQ(ran.back(), "first");
    queue.drain();
    EXPECT_EQ(ran.back(), "posted while draining");

    queue.post([&] { ran.push_back("cleared"); });
    queue.clear();
    queue.drain();
    queue.post([&] { ran.push_back("after clearing"); });
    queue.drain();
    EXPECT_EQ(
        ran, (std::vector<std::string>{"from a thread", "first", "posted while draining", "after clearing"}));
}

// Settling waits for tasks the UI thread posts to itself, and for posts after every idle spell.
TEST(UiThreadTest, SettlingSeesEveryTaskPostedSoFarAfterEachIdleSpell) {
    eng::UiThread ui;
    int done = 0;  // written on the UI thread, read after settling
    for (int round = 1; round <= 200; ++round) {
        ui.post([&] { ui.post([&] { ++done; }); });
        ui.settle();
        ASSERT_EQ(done, round);
        ui.settle();
    }
}

TEST(ToastQueueTest, AToastShownAfterTheLastOneWentComesOnAtTheNextTick) {
    eng::ToastQueue toasts;
    toasts.tick(0);
    EXPECT_FALSE(toasts.showing());
    toasts.show("one", 1);
    toasts.tick(1);
    toasts.tick(2);
    EXPECT_FALSE(toasts.showing());
    std::thread([&] { toasts.show("two", 1); }).join();
    toasts.tick(5);
    ASSERT_TRUE(toasts.showing());
    EXPECT_EQ(toasts.showing()->text, "two");
    EXPECT_DOUBLE_EQ(toasts.showing()->shownAt, 5);
    toasts.tick(6);
    EXPECT_FALSE(toasts.showing());
}

// Loads posted in any order of due time fall due exactly on time, measured from the clock as it
// stood when each was posted, also after frames in which nothing was due.
TEST(AdsHandOverTest, JobsFallDueOnTimeWhateverTheOrderTheyWerePostedIn) {
    eng::Log log;
    eng::SimulatedAdNetwork network{log};
    std::atomic<int> loads = 0;
    const auto load = [&](double latency) {
        auto settings = network.settings();
        settings.latency = latency;
        network.setSettings(settings);
        network.loadInterstitial("unit", {}, [&](auto, auto) { ++loads; });
    };
    for (double now = 0; now <= 5; now += 0.5) network.advanceTo(now);
    load(2);  // due at 7
    load(1);  // due at 6
    network.advanceTo(5.99);
    EXPECT_EQ(loads, 0);
    network.advanceTo(6);
    EXPECT_EQ(loads, 1);
    network.advanceTo(6.99);
    EXPECT_EQ(loads, 1);
    network.advanceTo(7);
    EXPECT_EQ(loads, 2);
    load(0.25);
    network.advanceTo(7.2);
    EXPECT_EQ(loads, 2);
    network.advanceTo(7.25);
    EXPECT_EQ(loads, 3);
}

// Sign-ins asked for with different latencies are answered on time, and the network is asked about
// only in the frames that answer one, at the moment they do.
TEST(SignInHandOverTest, SignInsAreAnsweredOnTimeAndOnlyThenAskAboutTheNetwork) {
    eng::SimulatedSignIn service;
    std::atomic<int> answered = 0, failed = 0;
    int asked = 0;
    bool reachable = true;
    const auto advance = [&](double now) {
        service.advanceTo(now, [&] {
            ++asked;
            return reachable;
        });
    };
    const auto signIn = [&](double latency) {
        auto settings = service.settings();
        settings.latency = latency;
        ASSERT_TRUE(service.setSettings(settings));
        service.signIn(eng::SignInKind::Google, [&](const eng::SignInOutcome& outcome) {
            ++answered;
            if (!outcome) ++failed;
        });
    };
    for (double now = 0; now <= 3; now += 0.5) advance(now);
    EXPECT_EQ(asked, 0);
    signIn(2);  // due at 5
    signIn(1);  // due at 4
    advance(3.99);
    EXPECT_EQ(answered, 0);
    reachable = false;
    advance(4);
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(failed, 1);
    reachable = true;
    advance(4.99);
    EXPECT_EQ(answered, 1);
    advance(5);
    EXPECT_EQ(answered, 2);
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(asked, 2);
    advance(9);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(service.pending(), 0);
}

}  // namespace
