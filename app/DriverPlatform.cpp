// The driver's answers about the phone's platform: toasts, share intents, the ad network and the
// account service.
#include "app/Driver.h"
#include "app/DriverRequest.h"
#include "engine/Runtime.h"
#include "engine/ads/AdsSystem.h"
#include "engine/android/AndroidSystem.h"
#include "engine/signin/SignInSystem.h"

namespace eng {

namespace {

using Json = nlohmann::json;

// A value that matches none of the cases falls out of the switch to "?", so the answer's "state"
// is text whatever it is given.
const char* stateName(ToastQueue::State state) {
    switch (state) {
        case ToastQueue::State::Queued:
            return "queued";
        case ToastQueue::State::Showing:
            return "showing";
        case ToastQueue::State::Shown:
            return "shown";
    }
    return "?";
}

Json toastJson(const ToastQueue::Toast& toast) {
    Json out = {{"text", toast.text}, {"seconds", toast.seconds}, {"state", stateName(toast.state)}};
    // A queued toast has no "shownAt" key at all rather than a zero, so a reader must look at
    // "state" or test for the key first.
    if (toast.state != ToastQueue::State::Queued) out["shownAt"] = toast.shownAt;
    return out;
}

Json bannerJson(const BannerState& banner) {
    // The size goes out as the pair [width, height], and a position other than Top reads as
    // "bottom".
    return {{"adUnitId", banner.adUnitId},
            {"size", Json::array({banner.size.width, banner.size.height})},
            {"position", banner.position == AdPosition::Top ? "top" : "bottom"},
            {"loaded", banner.loaded}};
}

// The success answer that handlers start from and add their own keys to: answer("toasts", list)
// gives {"ok": true, "toasts": [...]}. The value is taken by copy and moved in, so the caller's
// own stays usable.
Json answer(const char* key, Json value) { return {{"ok", true}, {key, std::move(value)}}; }

}  // namespace

// Toasts the game has had shown, in order; what the UI thread was given is finished first.
Json Driver::toasts(DriverRequest& request) {
    auto* android = runtime_.system<AndroidSystem>();
    if (!android) {
        request.fail("the Android room is not installed");
        return {};
    }
    // Must stay ahead of the loop below: a toast still waiting on the UI thread would otherwise be
    // missing from the list.
    android->android().uiThread().settle();
    Json list = Json::array();
    for (const auto& toast : android->android().toasts().all()) list.push_back(toastJson(toast));
    return answer("toasts", list);
}

Json Driver::shares(DriverRequest& request) {
    auto* android = runtime_.system<AndroidSystem>();
    if (!android) {
        request.fail("the Android room is not installed");
        return {};
    }
    Json list = Json::array();
    for (const auto& intent : android->android().startedIntents())
        list.push_back({{"action", intent.action}, {"type", intent.type}, {"text", intent.text}});
    Json out = answer("shares", list);
    // Asks the same share sheet that coveringOverlay() looks at, so true here means presses land
    // on the sheet unless an interstitial lies over it.
    out["sheetOpen"] = android->android().shareSheet().has_value();
    return out;
}

// Steers the simulated network (fill, latency, failure text), closes a showing interstitial
// through the pointer as the player would, and answers the network's state.
Json Driver::ads(DriverRequest& request) {
    // All arguments are read before anything is touched, so one bad value changes nothing: a good
    // "fill" beside a "latency" of -1 ends at the failed() check with neither applied.
    const auto fill = request.optionalFlag("fill");
    const auto latency = request.optionalSeconds("latency");
    const auto close = request.optionalFlag("close");
    const std::string failure = request.has("failure") ? request.text("failure") : "";
    if (request.failed()) return {};
    auto* ads = runtime_.system<AdsSystem>();
    if (!ads) {
        request.fail("the advertising room is not installed");
        return {};
    }
    SimulatedAdNetwork& network = ads->network();
    // Works on a copy and writes it back whole, so absent keys keep their values: {"latency": 2}
    // leaves fill and failure text as they were, and a request without arguments only reports.
    SimulatedAdNetwork::Settings settings = network.settings();
    if (fill) settings.fill = *fill;
    if (latency) settings.latency = *latency;
    // Presence decides, because `failure` is empty for an absent key as well as for an empty text.
    if (request.has("failure")) settings.failureText = failure;
    network.setSettings(settings);
    // The new settings are already in force here and stay so even when the close below is refused.
    if (close && *close) {
        const auto shown = network.showing();
        // There are two ways to refuse: nothing is showing, or the ad is up but its close button
        // is not yet, when a tap there would close nothing.
        if (!shown || !shown->closeShown) {
            request.fail(shown ? "the close button shows 1 s after the ad opens"
                               : "no interstitial is showing");
            return {};
        }
        const Rect button = SimulatedAdNetwork::closeButtonRect();
        tap({button.cx, button.cy});
    }
    // Read after the tap, which also runs a frame, so the answer shows what the close led to.
    return adState(network);
}

Json Driver::adState(const SimulatedAdNetwork& network) const {
    Json banners = Json::array();
    for (const auto& banner : network.banners()) banners.push_back(bannerJson(banner));
    Json held = Json::array();
    for (const auto& ad : network.held()) held.push_back({{"showable", ad.showable}});
    const auto shown = network.showing();
    const SimulatedAdNetwork::Settings settings = network.settings();
    Json out = answer("banners", banners);
    // Counts ads held whether or not they can be shown: a single one with "showable" false still
    // gives true here, so readers who need a showable ad must look through "interstitials".
    out["interstitialHeld"] = !held.empty();
    out["interstitials"] = held;
    out["showing"] = shown.has_value();
    // The test of `shown` comes first, so without an ad on screen this is false and the empty
    // value is not read.
    out["closeShown"] = shown && shown->closeShown;
    out["fill"] = settings.fill;
    out["latency"] = settings.latency;
    out["failure"] = settings.failureText;
    return out;
}

// The order is the precedence: with both up, the interstitial is named. hitAt() asks here before
// it tries the replay controls and the scene's UI, and takes nullptr as leave to go on; a system
// that is not installed covers nothing.
const char* Driver::coveringOverlay() const {
    const auto* ads = runtime_.system<AdsSystem>();
    if (ads && ads->network().showing()) return "interstitial";
    const auto* android = runtime_.system<AndroidSystem>();
    if (android && android->android().shareSheet()) return "share sheet";
    return nullptr;
}

// Steers the simulated account service (failing on purpose, its latency, the failure text) and
// answers its state. Without network it fails whatever it is told.
Json Driver::signin(DriverRequest& request) {
    const auto fail = request.optionalFlag("fail");
    const auto latency = request.optionalSeconds("latency");
    const std::string failure = request.has("failure") ? request.text("failure") : "";
    if (request.failed()) return {};
    auto* accounts = runtime_.system<SignInSystem>();
    if (!accounts) {
        request.fail("the sign-in module is not installed");
        return {};
    }
    SimulatedSignIn& service = accounts->service();
    SimulatedSignIn::Settings settings = service.settings();
    if (fail) settings.fail = *fail;
    if (latency) settings.latency = *latency;
    if (request.has("failure")) settings.failureText = failure;
    // The service may refuse the settings, unlike the ad network above; its own words then become
    // the request's error.
    if (const auto set = service.setSettings(settings); !set) {
        request.fail(set.error());
        return {};
    }
    // These three come from the accepted copy, so "fail" tells what was set and not how the next
    // sign-in will end; only "pending" is asked of the service.
    Json out = answer("fail", settings.fail);
    out["latency"] = settings.latency;
    out["failure"] = settings.failureText;
    out["pending"] = service.pending();
    return out;
}

}  // namespace eng
