#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/android/AndroidBridge.h"
#include "engine/android/ToastQueue.h"
#include "engine/android/UiThread.h"
#include "engine/core/Log.h"

namespace eng {

// An intent the app started.
struct StartedIntent {
    std::string action;
    std::string type;
    std::string text;  // Intent.EXTRA_TEXT
};

// The simulated Android the desktop program presents itself as: the player class and its
// activity, android.widget.Toast, android.content.Intent and java.lang.String, a real UI thread,
// the toast queue, and the share sheet that a started ACTION_SEND intent opens.
class AndroidRuntime : public AndroidBridge {
public:
    static constexpr const char* kActivityClass = "com.lanestampede.engine.StampedeActivity";
    static constexpr const char* kActionSend = "android.intent.action.SEND";
    static constexpr const char* kExtraText = "android.intent.extra.TEXT";

    // What a phone may refuse, told to the simulation: the app's toasts never appear (its
    // notifications are off), or no app takes a shared text (starting the send finds no activity).
    struct Failures {
        bool toastsHidden = false;
        bool noShareTarget = false;
    };

    // `onAndroid` false: a desktop platform, where the bridge finds no class.
    AndroidRuntime(Log& log, bool onAndroid);
    ~AndroidRuntime() override;

    bool available() const override { return onAndroid_; }
    Result<JavaClass> findClass(const std::string& name) const override;

    UiThread& uiThread() { return ui_; }
    ToastQueue& toasts() { return toasts_; }
    const ToastQueue& toasts() const { return toasts_; }

    // Every intent started, in order.
    std::vector<StartedIntent> startedIntents() const;
    Failures failures() const;
    void setFailures(const Failures& failures);

    // The share sheet on screen, if any, and its dismissal.
    std::optional<StartedIntent> shareSheet() const;
    void closeShareSheet();

private:
    void defineClasses();
    void defineString();
    void defineToast();
    void defineIntent();
    void defineActivity();
    Result<JavaValue> startActivity(const JavaArgs& args);

    Log& log_;
    const bool onAndroid_;
    JavaVm vm_;
    JavaObject activity_;
    JavaObject applicationContext_;
    ToastQueue toasts_;
    mutable std::mutex failuresMutex_;  // the UI thread reads them
    Failures failures_;
    mutable std::mutex intentsMutex_;
    std::vector<StartedIntent> intents_;
    std::optional<StartedIntent> sheet_;
    // Whether `sheet_` holds one: written with it under the lock, read without it so that the
    // frames without a share sheet take no lock.
    std::atomic<bool> sheetOpen_{false};
    // Last: the thread stops before what its tasks use goes away.
    UiThread ui_;
};

}  // namespace eng
