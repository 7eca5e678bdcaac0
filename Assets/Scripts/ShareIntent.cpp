/*
 * Composes a message and sends it as an Android ACTION_SEND intent, built step by step through
 * calls into Java. ShareScore() and shareApp() both end in share(), which quits quietly without an
 * available bridge and logs the one error startSend() may return.
 */
#include "Assets/Scripts/ShareIntent.h"

#include "engine/Game.h"

namespace {

using Done = eng::Result<std::monostate>;

// Moves the error of a failed step, whatever its value type, into the result type startSend()
// returns. Call it only once the step has tested as failed.
template <class T>
Done failed(const eng::Result<T>& step) {
    return Done::failure(step.error());
}

}  // namespace

void ShareIntent::ShareScore(const eng::Component& caller, const std::string& score) {
    share(caller, "Hey mate, Totally I wins " + score + " Battles. Beat me at " + storePage(caller));
}

void ShareIntent::shareApp(const eng::Component& caller) {
    share(caller, "Download " + caller.device().productName() + " from " + storePage(caller));
}

std::string ShareIntent::storePage(const eng::Component& caller) {
    const auto host = caller.scene().setting("storeHost");
    // Logged even off Android, since the message is composed before share() looks for the bridge.
    if (!host) caller.log().error("ShareIntent: " + host.error());
    return "https://" + (host ? host.value() : std::string()) +
           "/store/apps/details?id=" + caller.device().applicationIdentifier() + "&hl=en";
}

// Off Android there is nothing to share with.
void ShareIntent::share(const eng::Component& caller, const std::string& message) {
    const eng::AndroidBridge* bridge = eng::androidBridge(caller);
    if (!bridge || !bridge->available()) return;
    if (const Done started = startSend(*bridge, message); !started)
        caller.log().error("ShareIntent: " + started.error());
}

Done ShareIntent::startSend(const eng::AndroidBridge& bridge, const std::string& message) {
    const auto intentClass = bridge.findClass("android.content.Intent");
    if (!intentClass) return failed(intentClass);
    const auto intent = intentClass.value().newObject();
    if (!intent) return failed(intent);
    const auto action = intentClass.value().getStatic<std::string>("ACTION_SEND");
    if (!action) return failed(action);
    const auto extra = intentClass.value().getStatic<std::string>("EXTRA_TEXT");
    if (!extra) return failed(extra);
    // All three calls run while this list is built, before the first check; the loop then returns
    // the earliest error, and the intent is not started.
    for (const auto& step :
         {intent.value().call("setAction", action.value()), intent.value().call("setType", "text/plain"),
          intent.value().call("putExtra", extra.value(), message)})
        if (!step) return step;
    const auto playerClass = bridge.findClass(eng::AndroidBridge::kPlayerClass);
    if (!playerClass) return failed(playerClass);
    // The intent is started from the activity now running, read from the player class's static
    // field.
    const auto activity = playerClass.value().getStatic<eng::JavaObject>("currentActivity");
    if (!activity) return failed(activity);
    return activity.value().call("startActivity", intent.value());
}
