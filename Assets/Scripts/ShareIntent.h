#pragma once

#include <string>

#include "engine/Game.h"

// Hands a plain-text message to Android's share mechanism. No state: the activity is looked up
// afresh at every call, through the component that asks.
class ShareIntent {
public:
    // "Hey mate, Totally I wins <score> Battles. Beat me at <store page>".
    static void ShareScore(const eng::Component& caller, const std::string& score);
    // "Download <product name> from <store page>".
    static void shareApp(const eng::Component& caller);

    // The app's store page: the scene's "storeHost" setting and the app's own identifier.
    static std::string storePage(const eng::Component& caller);

private:
    static void share(const eng::Component& caller, const std::string& message);
    static eng::Result<std::monostate> startSend(const eng::AndroidBridge& bridge,
                                                 const std::string& message);
};
