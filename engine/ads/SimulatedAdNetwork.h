#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/ads/AdSdk.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Worker.h"

namespace eng {

class AdNetworkCore;

// A banner view as the network draws it.
struct BannerState {
    int id = 0;
    std::string adUnitId;
    AdSize size;
    AdPosition position = AdPosition::Top;
    bool loaded = false;  // an ad has filled it
    int creative = 0;     // which advertisement it shows
};

// The interstitial covering the screen.
struct ShowingAd {
    int id = 0;
    double openedAt = 0;  // network time
    int creative = 0;
    bool closeShown = false;
};

// Interstitials handed out that someone still holds.
struct HeldAd {
    int id = 0;
    bool showable = false;
};

// A simulated ad network behind the SDK interface. Loads complete after a latency, fill can be
// switched off (loads then fail with the failure text), an interstitial can be shown once, and
// every callback and event is delivered on the network's own thread. The network's clock is the
// game clock, handed over by the main loop once a frame: the network thread then runs what has
// come due while the main loop waits, so a run replays the same with the same seed.
class SimulatedAdNetwork : public AdSdk {
public:
    static constexpr double kCloseDelay = 1.0;  // the close button of an interstitial
    static constexpr float kDensity = 1.6f;     // reference units per density-independent pixel

    struct Settings {
        double latency = 1.0;
        bool fill = true;
        std::string failureText = "No fill.";
        std::string openFailure;  // not empty: showing fails with this text
    };

    explicit SimulatedAdNetwork(Log& log);
    ~SimulatedAdNetwork() override;
    SimulatedAdNetwork(const SimulatedAdNetwork&) = delete;
    SimulatedAdNetwork& operator=(const SimulatedAdNetwork&) = delete;

    std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                 AdPosition position) override;
    void loadInterstitial(const std::string& adUnitId, const AdRequest& request,
                          InterstitialLoadCallback callback) override;

    Settings settings() const;
    void setSettings(const Settings& settings);

    // Moves the network's clock to `now` and waits until its thread has delivered what is due.
    void advanceTo(double now);

    std::vector<BannerState> banners() const;
    std::optional<ShowingAd> showing() const;
    std::vector<HeldAd> held() const;
    // As the player would: the close button (once shown) ends the ad; a tap elsewhere clicks it.
    bool closeShowing();
    void clickShowing();

    // Where the network draws its banner and the interstitial's close button (reference units).
    static Rect bannerRect(const BannerState& banner);
    static Rect closeButtonRect();

private:
    std::shared_ptr<AdNetworkCore> core_;
    Worker worker_;
};

}  // namespace eng
