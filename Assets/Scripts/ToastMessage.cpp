/*
 * Shows Android toasts through calls into Java. start() caches the current activity and the
 * application context; showToastOnUiThread() then posts a task to the activity's UI thread, and
 * showToast() builds and shows the toast there. Each failed step logs an error and ends the work,
 * so a request cannot get further than the objects start() managed to find.
 */
#include "Assets/Scripts/ToastMessage.h"

#include "engine/Game.h"

void ToastMessage::registerClass(eng::ClassRegistry& registry) { registry.add<ToastMessage>("ToastMessage"); }

void ToastMessage::showIn(const eng::Scene& scene, const std::string& text) {
    if (ToastMessage* toasts = scene.findObjectOfType<ToastMessage>()) toasts->showToastOnUiThread(text);
}

void ToastMessage::start() {
    if (device().platform() != eng::Device::kAndroid) return;
    const eng::AndroidBridge* bridge = eng::androidBridge(*this);
    // A missing bridge is turned into a failed result, so one check below reports both cases.
    const auto found = bridge ? bridge->findClass(eng::AndroidBridge::kPlayerClass)
                              : eng::Result<eng::JavaClass>::failure("the runtime has no Android bridge");
    if (!found) return log().error("ToastMessage: " + found.error());
    playerClass = found.value();
    const auto activity = playerClass.getStatic<eng::JavaObject>("currentActivity");
    if (!activity) return log().error("ToastMessage: " + activity.error());
    currentActivity = activity.value();
    const auto appContext = currentActivity.call<eng::JavaObject>("getApplicationContext");
    if (!appContext) return log().error("ToastMessage: " + appContext.error());
    context = appContext.value();
}

void ToastMessage::showToastOnUiThread(const std::string& toastString) {
    // The member only remembers the latest request; the task below copies the parameter.
    this->toastString = toastString;
    const eng::AndroidBridge* bridge = eng::androidBridge(*this);
    // Off Android, or when start() found no activity, the request ends here without a log line.
    if (currentActivity.isNull() || !bridge) return;
    // The task gets its own copy of everything it uses: two requests in one frame show two texts.
    eng::Runnable task = [bridge, &log = log(), context = context, text = toastString,
                          description = object().name() + " (ToastMessage)"] {
        // Only the context, description and text are copies. The bridge and the log are reached by
        // pointer and reference, so both must outlive the posted task.
        showToast(*bridge, log, context, description, text);
    };
    // This reports only a failure to post; errors in making the toast are logged by the task
    // itself.
    if (const auto posted = currentActivity.call("runOnUiThread", std::move(task)); !posted)
        log().error("ToastMessage: " + posted.error());
}

// Being static, it cannot touch members that another request may change while this one waits for
// the UI thread.
void ToastMessage::showToast(const eng::AndroidBridge& bridge, eng::Log& log, const eng::JavaObject& context,
                             const std::string& description, const std::string& text) {
    log.info(description + ": Running on UI thread");
    const auto fail = [&log](const std::string& error) { log.error("ToastMessage: " + error); };
    const auto toastClass = bridge.findClass("android.widget.Toast");
    if (!toastClass) return fail(toastClass.error());
    const auto stringClass = bridge.findClass("java.lang.String");
    if (!stringClass) return fail(stringClass.error());
    const auto javaText = stringClass.value().newObject(text);
    if (!javaText) return fail(javaText.error());
    const auto duration = toastClass.value().getStatic<int>("LENGTH_SHORT");
    if (!duration) return fail(duration.error());
    const auto toast = toastClass.value().callStatic<eng::JavaObject>("makeText", context, javaText.value(),
                                                                      duration.value());
    // makeText only builds the toast; nothing appears until show is called.
    if (!toast) return fail(toast.error());
    if (const auto shown = toast.value().call("show"); !shown) fail(shown.error());
}
