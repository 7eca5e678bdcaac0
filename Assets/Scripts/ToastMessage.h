#pragma once

#include <string>

#include "engine/Game.h"

// Shows short Android toasts. The scene holds one; callers find it by type when they need it.
class ToastMessage : public eng::Component {
public:
    static void registerClass(eng::ClassRegistry& registry);
    // Through the scene's toast bridge, found when needed; a scene without one shows nothing.
    static void showIn(const eng::Scene& scene, const std::string& text);

private:
    std::string toastString;
    eng::JavaObject currentActivity;
    eng::JavaClass playerClass;
    eng::JavaObject context;

public:
    // Finds the activity and its context, on Android only.
    void start() override;
    // Returns at once; the toast is made and shown on Android's UI thread.
    void showToastOnUiThread(const std::string& toastString);

private:
    // The toast display, run on the UI thread with what the request handed over.
    static void showToast(const eng::AndroidBridge& bridge, eng::Log& log, const eng::JavaObject& context,
                          const std::string& description, const std::string& text);
};
