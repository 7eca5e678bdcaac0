#include "engine/ads/SimulatedAdNetwork.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <map>

namespace eng {

namespace {

// The simulation's own names: it stands for no real network.
constexpr const char* kDomain = "com.lanestampede.engine.ads";
constexpr const char* kAdapter = "com.lanestampede.engine.ads.SimulatedNetworkAdapter";
constexpr int kNoFill = 3;
constexpr int kAdReused = 1;
constexpr int kInternalError = 0;
constexpr std::int64_t kPaidMicros = 1250;
constexpr int kCreatives = 4;

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

std::string AdError::toString() const {
    return "{ \"Code\": " + std::to_string(code) + ", \"Message\": " + quoted(message) +
           ", \"Domain\": " + quoted(domain) + " }";
}

std::string ResponseInfo::toString() const {
    return "{ \"Response ID\": " + quoted(responseId) +
           ", \"Adapter Class Name\": " + quoted(adapterClassName) + " }";
}

class SimInterstitial;

// What the network knows and the work it has to do, shared by the network, its thread and the
// ads it hands out (which may outlive the network: then their calls reach a stopped thread).
class AdNetworkCore {
public:
    explicit AdNetworkCore(Log& log) : log(log) {}

    // Work for the network thread at network time `due`.
    void post(double due, std::function<void()> job);
    double clock() const;
    // Moves the clock to `now`; whether a job is due then.
    bool advanceTo(double now);
    void stop();
    // After the thread has stopped: work never run and the ad on screen hold the core themselves.
    void release();
    // On the network's thread: the jobs due, earliest first, those they post included.
    void runDue();

    Log& log;
    mutable std::mutex stateMutex;
    SimulatedAdNetwork::Settings settings;
    std::vector<BannerState> banners;
    std::map<int, std::weak_ptr<SimInterstitial>> handedOut;
    std::optional<ShowingAd> showing;
    // Whether `showing` holds an ad: written with it under the state lock, read without it so
    // that the frames without an interstitial take no lock.
    std::atomic<bool> anyShowing{false};
    std::shared_ptr<SimInterstitial> showingAd;
    int nextId = 1;
    int nextCreative = 0;

private:
    struct Job {
        double due;
        std::uint64_t order;
        std::function<void()> run;
    };
    bool takeDueJob(Job& out);
    bool anyDue() const;
    // Under the jobs lock, after `jobs_` changed.
    void noteEarliestDue();

    mutable std::mutex jobsMutex_;
    std::vector<Job> jobs_;
    std::uint64_t nextOrder_ = 0;
    // Written by the main loop alone (in advanceTo); atomic so that reading the clock and finding
    // nothing due need no lock on most frames.
    std::atomic<double> now_{0};
    // The earliest due time among `jobs_` (infinity without jobs), kept under the jobs lock.
    std::atomic<double> earliestDue_{std::numeric_limits<double>::infinity()};
    std::atomic<bool> stopping_{false};
};

void AdNetworkCore::post(double due, std::function<void()> job) {
    std::lock_guard lock(jobsMutex_);
    jobs_.push_back({due, nextOrder_++, std::move(job)});
    if (due < earliestDue_.load(std::memory_order_relaxed))
        earliestDue_.store(due, std::memory_order_release);
}

void AdNetworkCore::noteEarliestDue() {
    double earliest = std::numeric_limits<double>::infinity();
    for (const Job& job : jobs_) earliest = std::min(earliest, job.due);
    earliestDue_.store(earliest, std::memory_order_release);
}

double AdNetworkCore::clock() const { return now_.load(std::memory_order_acquire); }

bool AdNetworkCore::advanceTo(double now) {
    // Most frames nothing is due: then the clock moves without the lock (a job posted on another
    // thread at the same moment is seen by the next frame, as it would be had it lost the race for
    // the lock), and without waking the thread, which would cost two context switches.
    const double moved = std::max(now_.load(std::memory_order_relaxed), now);
    if (earliestDue_.load(std::memory_order_acquire) > moved + 1e-9) {
        if (!stopping_.load(std::memory_order_acquire)) now_.store(moved, std::memory_order_release);
        return false;
    }
    std::lock_guard lock(jobsMutex_);
    if (stopping_) return false;
    now_.store(std::max(now_.load(std::memory_order_relaxed), now), std::memory_order_release);
    return anyDue();
}

void AdNetworkCore::stop() {
    std::lock_guard lock(jobsMutex_);
    stopping_ = true;
}

void AdNetworkCore::release() {
    std::vector<Job> dropped;
    {
        std::lock_guard lock(jobsMutex_);
        dropped.swap(jobs_);
        noteEarliestDue();
    }
    std::shared_ptr<SimInterstitial> shown;
    {
        std::lock_guard lock(stateMutex);
        shown = std::move(showingAd);
        showing.reset();
        anyShowing.store(false, std::memory_order_release);
    }
}

bool AdNetworkCore::anyDue() const {
    const double now = now_.load(std::memory_order_relaxed);
    return std::any_of(jobs_.begin(), jobs_.end(), [now](const Job& job) { return job.due <= now + 1e-9; });
}

// Earliest due first; among equals, the order posted.
bool AdNetworkCore::takeDueJob(Job& out) {
    const double now = now_.load(std::memory_order_relaxed);
    auto first = jobs_.end();
    for (auto it = jobs_.begin(); it != jobs_.end(); ++it)
        if (it->due <= now + 1e-9 && (first == jobs_.end() || it->due < first->due ||
                                      (it->due == first->due && it->order < first->order)))
            first = it;
    if (first == jobs_.end()) return false;
    out = std::move(*first);
    jobs_.erase(first);
    noteEarliestDue();
    return true;
}

void AdNetworkCore::runDue() {
    std::unique_lock lock(jobsMutex_);
    Job job;
    while (!stopping_ && takeDueJob(job)) {
        lock.unlock();
        job.run();
        lock.lock();
    }
}

class SimBanner : public BannerView {
public:
    SimBanner(std::shared_ptr<AdNetworkCore> core, int id) : core_(std::move(core)), id_(id) {}

    void loadAd(const AdRequest&) override {
        const double latency = [&] {
            std::lock_guard lock(core_->stateMutex);
            return core_->settings.latency;
        }();
        core_->post(core_->clock() + latency, [core = core_, id = id_] { fill(*core, id); });
    }

    void destroy() override {
        std::lock_guard lock(core_->stateMutex);
        std::erase_if(core_->banners, [this](const BannerState& b) { return b.id == id_; });
    }

private:
    // Banner loads have no callbacks: a failed one leaves the view empty.
    static void fill(AdNetworkCore& core, int id) {
        std::lock_guard lock(core.stateMutex);
        for (BannerState& banner : core.banners)
            if (banner.id == id && core.settings.fill) {
                banner.loaded = true;
                banner.creative = core.nextCreative++ % kCreatives;
            }
    }

    std::shared_ptr<AdNetworkCore> core_;
    int id_;
};

class SimInterstitial : public InterstitialAd, public std::enable_shared_from_this<SimInterstitial> {
public:
    SimInterstitial(std::shared_ptr<AdNetworkCore> core, int id, int creative)
        : core_(std::move(core)), id_(id), creative_(creative) {}

    bool canShowAd() const override {
        std::lock_guard lock(core_->stateMutex);
        return !shown_ && !destroyed_;
    }

    void show() override {
        std::optional<AdError> refusal = openRefusal();
        auto self = shared_from_this();
        if (refusal) {
            core_->post(core_->clock(),
                        [self, error = *refusal] { self->OnAdFullScreenContentFailed.raise(error); });
            return;
        }
        const double openedAt = core_->clock();
        {
            std::lock_guard lock(core_->stateMutex);
            shown_ = true;
        }
        core_->post(openedAt, [self, openedAt] { self->open(openedAt); });
    }

    void destroy() override {
        std::lock_guard lock(core_->stateMutex);
        destroyed_ = true;
    }

    std::optional<ResponseInfo> getResponseInfo() const override {
        return ResponseInfo{"sim-interstitial-" + std::to_string(id_), kAdapter};
    }

    int id() const { return id_; }
    bool destroyed() const { return destroyed_; }  // under the state lock
    bool shown() const { return shown_; }          // under the state lock

    void close() {
        core_->post(core_->clock(),
                    [self = shared_from_this()] { self->OnAdFullScreenContentClosed.raise(); });
    }
    void click() {
        core_->post(core_->clock(), [self = shared_from_this()] { self->OnAdClicked.raise(); });
    }

private:
    std::optional<AdError> openRefusal() const {
        std::lock_guard lock(core_->stateMutex);
        if (destroyed_) return AdError{kInternalError, kDomain, "The ad has been destroyed."};
        if (shown_) return AdError{kAdReused, kDomain, "The ad has already been shown."};
        if (core_->showing) return AdError{kInternalError, kDomain, "An ad is already showing."};
        if (!core_->settings.openFailure.empty())
            return AdError{kInternalError, kDomain, core_->settings.openFailure};
        return std::nullopt;
    }

    // On the network thread: the ad covers the screen, then reports its impression and its worth.
    void open(double openedAt) {
        {
            std::lock_guard lock(core_->stateMutex);
            core_->showing = ShowingAd{id_, openedAt, creative_, false};
            core_->anyShowing.store(true, std::memory_order_release);
            core_->showingAd = shared_from_this();
        }
        OnAdFullScreenContentOpened.raise();
        OnAdImpressionRecorded.raise();
        OnAdPaid.raise(AdValue{kPaidMicros, "USD"});
    }

    std::shared_ptr<AdNetworkCore> core_;
    const int id_;
    const int creative_;
    bool shown_ = false;
    bool destroyed_ = false;
};

SimulatedAdNetwork::SimulatedAdNetwork(Log& log) : core_(std::make_shared<AdNetworkCore>(log)) {}

SimulatedAdNetwork::~SimulatedAdNetwork() {
    core_->stop();
    worker_.stop();
    core_->release();
}

std::shared_ptr<BannerView> SimulatedAdNetwork::createBannerView(const std::string& adUnitId, AdSize size,
                                                                 AdPosition position) {
    std::lock_guard lock(core_->stateMutex);
    const int id = core_->nextId++;
    core_->banners.push_back({id, adUnitId, size, position, false, 0});
    return std::make_shared<SimBanner>(core_, id);
}

void SimulatedAdNetwork::loadInterstitial(const std::string& adUnitId, const AdRequest&,
                                          InterstitialLoadCallback callback) {
    const Settings now = settings();
    core_->post(core_->clock() + now.latency, [core = core_, adUnitId, callback = std::move(callback)] {
        std::unique_lock lock(core->stateMutex);
        if (!core->settings.fill) {
            const LoadAdError error{kNoFill, kDomain, core->settings.failureText};
            lock.unlock();
            callback(nullptr, error);
            return;
        }
        auto ad = std::make_shared<SimInterstitial>(core, core->nextId++, core->nextCreative++ % kCreatives);
        // A handle outlives its ad's memory (one block with the count): those nobody holds go.
        std::erase_if(core->handedOut, [](const auto& entry) { return entry.second.expired(); });
        core->handedOut[ad->id()] = ad;
        lock.unlock();
        core->log.info("Ads: interstitial for " + adUnitId + " filled");
        callback(ad, std::nullopt);
    });
}

SimulatedAdNetwork::Settings SimulatedAdNetwork::settings() const {
    std::lock_guard lock(core_->stateMutex);
    return core_->settings;
}

void SimulatedAdNetwork::setSettings(const Settings& settings) {
    std::lock_guard lock(core_->stateMutex);
    core_->settings = settings;
}

// The thread starts with the first job that falls due: a run that never has one (a start that
// quits at once) creates none.
void SimulatedAdNetwork::advanceTo(double now) {
    if (!core_->advanceTo(now)) return;
    worker_.post([core = core_] { core->runDue(); });
    worker_.settle();
}

std::vector<BannerState> SimulatedAdNetwork::banners() const {
    std::lock_guard lock(core_->stateMutex);
    return core_->banners;
}

std::optional<ShowingAd> SimulatedAdNetwork::showing() const {
    if (!core_->anyShowing.load(std::memory_order_acquire)) return std::nullopt;
    const double now = core_->clock();
    std::lock_guard lock(core_->stateMutex);
    std::optional<ShowingAd> shown = core_->showing;
    if (shown) shown->closeShown = now >= shown->openedAt + kCloseDelay - 1e-9;
    return shown;
}

std::vector<HeldAd> SimulatedAdNetwork::held() const {
    std::lock_guard lock(core_->stateMutex);
    std::vector<HeldAd> out;
    for (const auto& [id, weak] : core_->handedOut)
        if (const auto ad = weak.lock(); ad && !ad->destroyed()) out.push_back({id, !ad->shown()});
    return out;
}

bool SimulatedAdNetwork::closeShowing() {
    const auto shown = showing();
    if (!shown || !shown->closeShown) return false;
    std::shared_ptr<SimInterstitial> ad;
    {
        std::lock_guard lock(core_->stateMutex);
        ad = std::move(core_->showingAd);
        core_->showing.reset();
        core_->anyShowing.store(false, std::memory_order_release);
    }
    if (ad) ad->close();
    return true;
}

void SimulatedAdNetwork::clickShowing() {
    std::shared_ptr<SimInterstitial> ad;
    {
        std::lock_guard lock(core_->stateMutex);
        ad = core_->showingAd;
    }
    if (ad) ad->click();
}

Rect SimulatedAdNetwork::bannerRect(const BannerState& banner) {
    const float w = static_cast<float>(banner.size.width) * kDensity;
    const float h = static_cast<float>(banner.size.height) * kDensity;
    const float halfScreen = 540;
    const float cy = banner.position == AdPosition::Top ? halfScreen - h / 2 : -halfScreen + h / 2;
    return {0, cy, w, h};
}

Rect SimulatedAdNetwork::closeButtonRect() { return {960 - 80, 540 - 80, 96, 96}; }

}  // namespace eng
