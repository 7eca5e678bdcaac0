/*
 * Drives a simulated ad network by hand on a game clock and checks what it reports back. A load or
 * a show only queues work; advanceTo moves the clock, and callbacks that have fallen due then run
 * on the network's own thread. The fixture's handlers turn each callback into a short text in a
 * shared, locked record, which the tests compare in order. Results are read straight after
 * advanceTo, so the tests count on it returning only when the due callbacks have run. The last
 * test puts the pointer in front of the same network.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/AdsSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"

namespace {

using eng::SimulatedAdNetwork;

// What the network delivered, and on which thread.
struct Deliveries {
    // Held for each write below, since callbacks write from the network's thread while the test
    // reads from its own.
    std::mutex mutex;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;
    std::shared_ptr<eng::InterstitialAd> ad;

    // Must be called from inside the callback: the thread id stored is that of whoever calls.
    void note(const std::string& event) {
        std::lock_guard lock(mutex);
        events.push_back(event);
        threads.push_back(std::this_thread::get_id());
    }
    // Leaves an empty list, so the next check sees only what came since. threads is not emptied,
    // so after the first call its indexes no longer match those of events.
    std::vector<std::string> taken() {
        std::lock_guard lock(mutex);
        return std::exchange(events, {});
    }
};

class AdsTest : public ::testing::Test {
protected:
    void load() {
        network_.loadInterstitial("unit", {}, [this](std::shared_ptr<eng::InterstitialAd> ad, auto error) {
            {
                // This lock must end with its block: note() takes the same mutex, which is not
                // recursive, and would deadlock.
                std::lock_guard lock(got_.mutex);
                if (ad) got_.ad = ad;
            }
            // error is read only when ad is null, so a failed load has to bring one.
            got_.note(ad ? "loaded" : "failed: " + error->message);
        });
    }
    void attach(eng::InterstitialAd& ad) {
        // Value and currency are joined without a space: 1250 and USD give "paid 1250USD".
        ad.OnAdPaid.add(
            [this](const eng::AdValue& v) { got_.note("paid " + std::to_string(v.value) + v.currencyCode); });
        ad.OnAdImpressionRecorded.add([this] { got_.note("impression"); });
        ad.OnAdClicked.add([this] { got_.note("clicked"); });
        ad.OnAdFullScreenContentOpened.add([this] { got_.note("opened"); });
        ad.OnAdFullScreenContentClosed.add([this] { got_.note("closed"); });
        ad.OnAdFullScreenContentFailed.add(
            [this](const eng::AdError& e) { got_.note("open failed: " + e.message); });
    }
    // Moves now_ on by the default latency of one second, so the first call loads at 1.0. The
    // "loaded" event stays in the record until a test takes it.
    std::shared_ptr<eng::InterstitialAd> loadedAd() {
        load();
        network_.advanceTo(now_ += 1.0);
        std::lock_guard lock(got_.mutex);
        return got_.ad;
    }

    eng::Log log_;
    SimulatedAdNetwork network_{log_};
    Deliveries got_;
    double now_ = 0;
};

TEST_F(AdsTest, ALoadCompletesAfterItsLatencyOnTheGameClockOnTheNetworksThread) {
    load();
    // Just short of the one second latency; a job is due at exactly 1.0, not only after it.
    network_.advanceTo(0.99);
    EXPECT_TRUE(got_.taken().empty());
    network_.advanceTo(1.0);
    EXPECT_EQ(got_.taken(), std::vector<std::string>{"loaded"});
    EXPECT_NE(got_.threads.at(0), std::this_thread::get_id());
    ASSERT_EQ(network_.held().size(), 1u);
    EXPECT_TRUE(network_.held()[0].showable);
}

// The network's thread starts with the first job that falls due; a network whose jobs never fall
// due, or that has none, ends without one.
TEST(AdsThreadTest, StartsWithTheFirstDueJobAndANetworkWithoutOneEndsAtOnce) {
    eng::Log log;
    std::vector<std::thread::id> threads;
    { SimulatedAdNetwork idle{log}; }
    {
        SimulatedAdNetwork waiting{log};
        waiting.loadInterstitial("unit", {},
                                 [&](auto, auto) { threads.push_back(std::this_thread::get_id()); });
        waiting.advanceTo(0.5);  // the load's latency is one second
    }
    // Neither network ran a callback: the load still pending at 0.5 was dropped when its network
    // ended.
    EXPECT_TRUE(threads.empty());
    SimulatedAdNetwork network{log};
    // The first load falls due at 1.0; the second, asked for at 1.0, at 2.0. Both must come on one
    // thread.
    for (int i = 0; i < 2; ++i) {
        network.loadInterstitial("unit", {},
                                 [&](auto, auto) { threads.push_back(std::this_thread::get_id()); });
        network.advanceTo(i + 1.0);
    }
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_NE(threads[0], std::this_thread::get_id());
    EXPECT_EQ(threads[1], threads[0]);
}

TEST_F(AdsTest, WithoutFillALoadFailsWithTheFailureText) {
    // A copy: changes count only once setSettings hands them back, here before the load is asked
    // for.
    auto settings = network_.settings();
    settings.fill = false;
    settings.failureText = "Request timed out.";
    settings.latency = 0.25;
    network_.setSettings(settings);
    load();
    network_.advanceTo(0.25);
    EXPECT_EQ(got_.taken(), std::vector<std::string>{"failed: Request timed out."});
    EXPECT_TRUE(network_.held().empty());
}

TEST_F(AdsTest, AnInterstitialShowsOnceAndClosesOnlyAfterItsCloseButtonShows) {
    const auto ad = loadedAd();
    ASSERT_TRUE(ad);
    // Drops "loaded", so the next comparison holds the showing's events alone.
    got_.taken();
    attach(*ad);
    ad->show();
    // The ad is used up by the call itself, before the network has opened it.
    EXPECT_FALSE(ad->canShowAd());
    // Opening has no latency, but its events still need an advance, even to the same time.
    network_.advanceTo(now_);
    EXPECT_EQ(got_.taken(), (std::vector<std::string>{"opened", "impression", "paid 1250USD"}));
    ASSERT_TRUE(network_.showing());
    EXPECT_FALSE(network_.showing()->closeShown);
    EXPECT_FALSE(network_.closeShowing());
    // The delay counts from the opening at now_, and the button is there at exactly its end.
    network_.advanceTo(now_ + SimulatedAdNetwork::kCloseDelay);
    ASSERT_TRUE(network_.closeShowing());
    EXPECT_FALSE(network_.showing());
    network_.advanceTo(now_ + 2);
    EXPECT_EQ(got_.taken(), std::vector<std::string>{"closed"});

    // A second show is refused through the failure event, not by the call.
    ad->show();
    network_.advanceTo(now_ + 3);
    EXPECT_EQ(got_.taken(), std::vector<std::string>{"open failed: The ad has already been shown."});
    EXPECT_FALSE(network_.showing());
}

TEST_F(AdsTest, AnOpeningTheNetworkRefusesReportsItsError) {
    const auto ad = loadedAd();
    attach(*ad);
    auto settings = network_.settings();
    settings.openFailure = "The app is in the background.";
    network_.setSettings(settings);
    ad->show();
    network_.advanceTo(now_);
    EXPECT_EQ(got_.taken(),
              (std::vector<std::string>{"loaded", "open failed: The app is in the background."}));
    EXPECT_FALSE(network_.showing());
}

// What the network says of itself in its texts (response information, error domains) names the
// simulation, no network of the real world.
TEST_F(AdsTest, ItsTextsNameTheSimulationItself) {
    const auto ad = loadedAd();
    ASSERT_TRUE(ad && ad->getResponseInfo());
    const std::string response = ad->getResponseInfo()->toString();
    EXPECT_EQ(response,
              "{ \"Response ID\": \"sim-interstitial-1\", \"Adapter Class Name\": "
              "\"com.lanestampede.engine.ads.SimulatedNetworkAdapter\" }");
    eng::AdError refused;
    ad->OnAdFullScreenContentFailed.add([&refused](const eng::AdError& e) { refused = e; });
    ad->show();
    // The first show has used up the ad although no time has passed, so this one fails and fills
    // refused.
    ad->show();
    network_.advanceTo(now_ + 1);
    EXPECT_EQ(refused.domain, "com.lanestampede.engine.ads");
}

TEST_F(AdsTest, BannerViewsFillAfterTheLatencyAndLeaveWhenDestroyed) {
    auto first = network_.createBannerView("b", eng::AdSize::banner(), eng::AdPosition::Top);
    auto second = network_.createBannerView("b", eng::AdSize::banner(), eng::AdPosition::Top);
    first->loadAd({});
    // Views are listed from their creation, in that order, loaded or not; only the first was asked
    // to load.
    EXPECT_FALSE(network_.banners()[0].loaded);
    network_.advanceTo(1);
    ASSERT_EQ(network_.banners().size(), 2u);
    EXPECT_TRUE(network_.banners()[0].loaded);
    EXPECT_FALSE(network_.banners()[1].loaded);
    second->destroy();
    ASSERT_EQ(network_.banners().size(), 1u);
    const eng::Rect at = SimulatedAdNetwork::bannerRect(network_.banners()[0]);
    // The upper edge is cy plus half the height, so y grows upwards and the screen's top lies at
    // 540.
    EXPECT_FLOAT_EQ(at.cy + at.h / 2, 540) << "at the top edge";
}

// A tap on the ad is a click; one on the close button, once it shows, ends the ad. Nothing
// reaches the scene meanwhile.
TEST(AdsSystemTest, AShowingInterstitialTakesThePointer) {
    eng::Log log;
    eng::Clock clock;
    eng::Input input;
    eng::AdsSystem system(log, clock, input);
    std::shared_ptr<eng::InterstitialAd> ad;
    // Atomic because the handlers count on the network's thread and the test reads on its own.
    std::atomic<int> clicks = 0, closes = 0;
    system.network().loadInterstitial("unit", {}, [&](auto loaded, auto) { ad = loaded; });
    clock.now = 1;
    system.network().advanceTo(clock.now);
    ASSERT_TRUE(ad);
    ad->OnAdClicked.add([&] { ++clicks; });
    ad->OnAdFullScreenContentClosed.add([&] { ++closes; });
    ad->show();
    system.network().advanceTo(clock.now);
    // Press and release at the centre; takeInput turns them into a click or a close, and the
    // advance delivers that event before the counts are read.
    const auto tap = [&](eng::Rect at) {
        input.pointerDown({at.cx, at.cy});
        input.pointerUp({at.cx, at.cy});
        system.takeInput();
        system.network().advanceTo(clock.now);
    };
    tap(SimulatedAdNetwork::closeButtonRect());
    EXPECT_EQ(clicks, 1) << "before the close button shows, its place is part of the ad";
    EXPECT_TRUE(input.empty());
    // One second after the opening at 1, when the same spot has become the close button.
    clock.now = 2;
    tap(SimulatedAdNetwork::closeButtonRect());
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(system.network().showing());
}

}  // namespace
