/*
 * Keeps one banner and one interstitial, and moves the SDK's events to the main loop. awake
 * settles which manager survives and builds the shared handlers; start then requests both ads. An
 * interstitial travels from LoadInterstitialAd through a task on the main loop to
 * interstitialLoaded, which stores it for ShowInterstitialAd. While none is stored, a request to
 * show starts a load instead. Unit ids and handlers come from the surviving manager, whichever
 * copy is called.
 */
#include "Assets/Scripts/Ad_Manager_Script.h"

#include "engine/Game.h"

void Ad_Manager_Script::registerClass(eng::ClassRegistry& registry) {
    registry.add<Ad_Manager_Script>("Ad_Manager_Script")
        .field("AndroidBannerID", &Ad_Manager_Script::AndroidBannerID)
        .field("AndroidInterstitialID", &Ad_Manager_Script::AndroidInterstitialID)
        .operation("LoadBannerAd", &Ad_Manager_Script::LoadBannerAd)
        .operation("CreateBannerView", &Ad_Manager_Script::CreateBannerView)
        .operation("DestroyBannerView", &Ad_Manager_Script::DestroyBannerView)
        .operation("LoadInterstitialAd", &Ad_Manager_Script::LoadInterstitialAd)
        .operation("ShowInterstitialAd", &Ad_Manager_Script::ShowInterstitialAd);
}

// A copy brought by a reload would add a banner view that nothing ever destroys; it leaves
// without creating one, so that exactly one banner view exists.
Ad_Manager_Script* Ad_Manager_Script::instance(const eng::Scene& scene) {
    return scene.findKeptOfType<Ad_Manager_Script>();
}

void Ad_Manager_Script::awake() {
    // The search runs before this object is marked as kept, so a hit can only be another manager.
    // With the two steps reversed, the first manager would find itself and destroy its own object.
    if (instance(scene())) {
        scene().destroy(&object());
        return;
    }
    scene().keepAcrossReloads(&object());
    // Only the survivor gets here. A copy's handlers_ stays null, which is why
    // RegisterEventHandlers looks for them on the kept manager first.
    handlers_ = std::make_shared<const Handlers>(makeHandlers(services().tasks, scene(), log()));
}

void Ad_Manager_Script::start() {
    LoadBannerAd();
    LoadInterstitialAd();
}

void Ad_Manager_Script::LoadBannerAd() {
    if (!bannerView) CreateBannerView();
    // Still null when there is no surviving manager or no SDK; there is nothing to load into then.
    if (!bannerView) return;
    log().info("Loading banner ad.");
    bannerView->loadAd(eng::AdRequest{});
}

void Ad_Manager_Script::CreateBannerView() {
    const Ad_Manager_Script* kept = instance(scene());
    if (!kept) return;
    const std::string unitId = kept->AndroidBannerID;
    log().info("Creating banner view");
    // The old view goes before its replacement is made, so two banners are never held at once. If
    // the SDK is absent the field stays null, and LoadBannerAd tests for that.
    if (bannerView) DestroyBannerView();
    if (eng::AdSdk* ads = sdk())
        bannerView = ads->createBannerView(unitId, eng::AdSize::banner(), eng::AdPosition::Top);
}

void Ad_Manager_Script::DestroyBannerView() {
    if (!bannerView) return;
    log().info("Destroying banner view.");
    bannerView->destroy();
    // Clearing the pointer makes a second call return at the top and tells LoadBannerAd that a new
    // view has to be created.
    bannerView.reset();
}

void Ad_Manager_Script::LoadInterstitialAd() {
    const Ad_Manager_Script* kept = instance(scene());
    if (!kept) return;
    const std::string unitId = kept->AndroidInterstitialID;
    // The held ad is given up before the SDK is even looked up, so from here until a load succeeds
    // there is nothing to show.
    if (interstitial) {
        interstitial->destroy();
        interstitial.reset();
    }
    log().info("Loading the interstitial ad.");
    eng::AdSdk* ads = sdk();
    if (!ads) return;
    // The completion arrives on the SDK's thread: it only hands over to the main loop.
    ads->loadInterstitial(
        unitId, eng::AdRequest{},
        [self = ref<Ad_Manager_Script>(), &mainLoop = services().tasks](
            std::shared_ptr<eng::InterstitialAd> ad, std::optional<eng::LoadAdError> error) {
            // The reference is tested when the task runs, not when it is posted, because the
            // manager may be gone by then. The lambda is mutable so that the ad can be moved out
            // of it.
            mainLoop.post([self, ad = std::move(ad), error = std::move(error)]() mutable {
                if (self) self->interstitialLoaded(std::move(ad), error);
            });
        });
}

void Ad_Manager_Script::interstitialLoaded(std::shared_ptr<eng::InterstitialAd> ad,
                                           const std::optional<eng::LoadAdError>& error) {
    // A null ad or an error alone is enough to count as failure. The field is left untouched and
    // no retry is started here; the next ShowInterstitialAd does that.
    if (!ad || error) {
        log().error("interstitial ad failed to load an ad with error : " + (error ? error->toString() : ""));
        return;
    }
    const auto response = ad->getResponseInfo();
    log().info("Interstitial ad loaded with response : " + (response ? response->toString() : ""));
    interstitial = std::move(ad);
}

void Ad_Manager_Script::ShowInterstitialAd() {
    if (interstitial && interstitial->canShowAd()) {
        log().info("Showing interstitial ad.");
        interstitial->show();
        RegisterEventHandlers(*interstitial);
        return;
    }
    // The load finishes later through the main loop, so this call shows nothing; the new ad can
    // appear only at a later call.
    LoadInterstitialAd();
    log().error("Interstitial ad is not ready yet.");
}

void Ad_Manager_Script::RegisterEventHandlers(eng::InterstitialAd& interstitialAd) {
    const Ad_Manager_Script* kept = instance(scene());
    const std::shared_ptr<const Handlers> shared = kept ? kept->handlers_ : handlers_;
    if (!shared) return;
    interstitialAd.OnAdPaid.add(shared->paid);
    interstitialAd.OnAdImpressionRecorded.add(shared->impression);
    interstitialAd.OnAdClicked.add(shared->clicked);
    interstitialAd.OnAdFullScreenContentOpened.add(shared->opened);
    interstitialAd.OnAdFullScreenContentClosed.add(shared->closed);
    interstitialAd.OnAdFullScreenContentFailed.add(shared->failed);
}

// The main loop, the scene and the log live as long as the runtime, which stops the SDK's
// thread before they go.
Ad_Manager_Script::Handlers Ad_Manager_Script::makeHandlers(eng::TaskQueue& mainLoop, eng::Scene& scene,
                                                            eng::Log& log) {
    // Makes a handler for an event without arguments. Each firing posts its own copy of the line,
    // so one handler can serve many events.
    const auto note = [&mainLoop, &log](std::string line) {
        return [&mainLoop, &log, line = std::move(line)] { mainLoop.post([&log, line] { log.info(line); }); };
    };
    Handlers h;
    h.paid = [&mainLoop, &log](const eng::AdValue& value) {
        // The text is built inside the callback because the value is only a reference to the
        // caller's argument, while the posted task runs later and needs its own data.
        const std::string line =
            "Interstitial ad paid " + std::to_string(value.value) + " " + value.currencyCode + ".";
        mainLoop.post([&log, line] { log.info(line); });
    };
    h.impression = note("Interstitial ad recorded an impression.");
    h.clicked = note("Interstitial ad was clicked.");
    h.opened = note("Interstitial ad full screen content opened.");
    h.closed = [&mainLoop, &scene, &log] {
        // Logging and reloading share one task, so the line is written before the reload is
        // requested, and both happen on the main loop.
        mainLoop.post([&scene, &log] {
            log.info("Interstitial ad full screen content closed.");
            scene.reloadScene();
        });
    };
    // An ad is shown only on leaving a match: one that cannot open leaves the way out open, as
    // its closing would.
    h.failed = [&mainLoop, &scene, &log](const eng::AdError& error) {
        const std::string line =
            "Interstitial ad failed to open full screen content with error : " + error.toString();
        mainLoop.post([&scene, &log, line] {
            log.error(line);
            scene.reloadScene();
        });
    };
    return h;
}

eng::AdSdk* Ad_Manager_Script::sdk() {
    eng::AdSdk* ads = eng::adSdk(*this);
    if (!ads) log().error("Ad_Manager_Script: the runtime has no advertising SDK");
    return ads;
}
