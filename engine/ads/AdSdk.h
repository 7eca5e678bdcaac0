#pragma once

// The advertising SDK the game calls: banner views and interstitials, their requests, errors,
// response information, paid values and the six interstitial events. Callbacks and events may
// arrive on the SDK's own thread; a caller carries them over to its main loop itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace eng {

// The SDK's default request: no targeting, no extras.
struct AdRequest {};

// A size in density-independent pixels.
struct AdSize {
    int width = 0;
    int height = 0;
    // The standard banner.
    static constexpr AdSize banner() { return {320, 50}; }
};

enum class AdPosition { Top, Bottom };

// What an impression earned: `value` in micros of the currency.
struct AdValue {
    std::int64_t value = 0;
    std::string currencyCode;
};

struct AdError {
    int code = 0;
    std::string domain;
    std::string message;
    std::string toString() const;
};
using LoadAdError = AdError;

struct ResponseInfo {
    std::string responseId;
    std::string adapterClassName;  // the network's class that served the ad
    std::string toString() const;
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void loadAd(const AdRequest& request) = 0;
    // The view leaves the screen; later calls do nothing.
    virtual void destroy() = 0;
};

// An event of an ad: handlers are attached from the main loop and raised on the SDK's thread.
template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    void add(Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_.push_back(std::move(handler));
    }
    void raise(Args... args) const {
        std::vector<Handler> handlers;
        {
            std::lock_guard lock(mutex_);
            handlers = handlers_;
        }
        for (const Handler& h : handlers) h(args...);
    }

private:
    mutable std::mutex mutex_;
    std::vector<Handler> handlers_;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual bool canShowAd() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;
    virtual std::optional<ResponseInfo> getResponseInfo() const = 0;

    AdEvent<const AdValue&> OnAdPaid;
    AdEvent<> OnAdImpressionRecorded;
    AdEvent<> OnAdClicked;
    AdEvent<> OnAdFullScreenContentOpened;
    AdEvent<> OnAdFullScreenContentClosed;
    AdEvent<const AdError&> OnAdFullScreenContentFailed;
};

// Receives the interstitial or the error (exactly one of them), on the SDK's thread.
using InterstitialLoadCallback =
    std::function<void(std::shared_ptr<InterstitialAd> ad, std::optional<LoadAdError> error)>;

class Component;

class AdSdk {
public:
    virtual ~AdSdk() = default;
    virtual std::shared_ptr<BannerView> createBannerView(const std::string& adUnitId, AdSize size,
                                                         AdPosition position) = 0;
    virtual void loadInterstitial(const std::string& adUnitId, const AdRequest& request,
                                  InterstitialLoadCallback callback) = 0;
};

// The SDK of the runtime the component runs in; nullptr when it has none.
AdSdk* adSdk(const Component& from);
// A line for the frame round a full-screen ad, where the platform draws one (the desktop): what
// comes once the player closes it. Kept until replaced.
void setAdFrameNote(const Component& from, std::string note);

}  // namespace eng
