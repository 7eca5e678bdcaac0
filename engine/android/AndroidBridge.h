#pragma once

#include <string>

#include "engine/android/Java.h"

namespace eng {

class Component;

// The game's way to Android's platform classes: Java classes reached by name.
class AndroidBridge {
public:
    // The engine's player class; its static field "currentActivity" is the app's activity.
    static constexpr const char* kPlayerClass = "com.lanestampede.engine.StampedePlayer";

    virtual ~AndroidBridge() = default;
    // False when the app does not run on Android: then no class is found.
    virtual bool available() const = 0;
    // Any thread may look a class up.
    virtual Result<JavaClass> findClass(const std::string& name) const = 0;
};

// The bridge of the runtime the component runs in; nullptr when it has none.
AndroidBridge* androidBridge(const Component& from);

}  // namespace eng
