/*
 * Builds a small set of Java classes out of C++ lambdas and answers the calls made on them. Game
 * code starts at the player class, takes the activity from its static field, and from there
 * reaches the application context, the UI thread and startActivity. Objects keep their data in
 * named fields, which one call writes and a later one reads: makeText fills what show uses, and
 * the Intent setters fill what startActivity uses. Wrong arguments come back as failed results.
 * Failure switches and intents each have their own mutex, since calls can come from several
 * threads.
 */
#include "engine/android/AndroidRuntime.h"

namespace eng {

namespace {

constexpr const char* kStringClass = "java.lang.String";
constexpr const char* kToastClass = "android.widget.Toast";
constexpr const char* kIntentClass = "android.content.Intent";
constexpr const char* kContextClass = "android.app.Application";
constexpr int kLengthShort = 0;
constexpr int kLengthLong = 1;

// A CharSequence argument: a plain string or a java.lang.String object.
std::optional<std::string> textOf(const JavaValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    const auto* object = std::get_if<JavaObject>(&value);
    if (!object || object->className() != kStringClass) return std::nullopt;
    return object->instance()->textField("value");
}

// Compares the exact class name, with no notion of inheritance: where makeText asks for a context,
// only an object of kContextClass passes, not the activity.
bool isObjectOf(const JavaValue& value, const char* className) {
    const auto* object = std::get_if<JavaObject>(&value);
    return object && object->className() == className;
}

// Builder calls return the object itself.
JavaValue itself(JavaInstance& instance) { return JavaObject(instance.shared_from_this()); }

}  // namespace

// The classes are defined on a desktop platform too; onAndroid_ makes its difference in findClass,
// which then fails before looking at the VM.
AndroidRuntime::AndroidRuntime(Log& log, bool onAndroid) : log_(log), onAndroid_(onAndroid) {
    defineClasses();
}

AndroidRuntime::~AndroidRuntime() = default;

Result<JavaClass> AndroidRuntime::findClass(const std::string& name) const {
    if (!onAndroid_)
        return Result<JavaClass>::failure("no Java VM: the app does not run on Android (class " + name + ")");
    return vm_.findClass(name);
}

void AndroidRuntime::defineClasses() {
    defineString();
    defineToast();
    defineIntent();
    defineActivity();
    // The two objects are made once, after their classes are defined, and shared from then on:
    // every read of currentActivity and every getApplicationContext call leads to these same
    // instances.
    activity_ = vm_.make(kActivityClass);
    applicationContext_ = vm_.make(kContextClass);
    vm_.define(kPlayerClass).staticFields["currentActivity"] = activity_;
}

void AndroidRuntime::defineString() {
    JavaClassDef& cls = vm_.define(kStringClass);
    cls.constructor = [](JavaInstance& self, const JavaArgs& args) -> Result<JavaValue> {
        // No argument gives an empty string. Two or more also take the fallback value here, so the
        // size test on the next line is what refuses them.
        const auto text = args.size() == 1 ? textOf(args[0]) : std::optional<std::string>("");
        if (!text || args.size() > 1) return javaArgError("new java.lang.String", "java.lang.String", args);
        self.setField("value", *text);
        return JavaValue();
    };
    cls.methods["toString"] = [](JavaInstance& self, const JavaArgs&) -> Result<JavaValue> {
        return self.field("value");
    };
    cls.methods["length"] = [](JavaInstance& self, const JavaArgs&) -> Result<JavaValue> {
        return JavaValue(static_cast<int>(self.textField("value").value_or("").size()));
    };
}

void AndroidRuntime::defineToast() {
    JavaClassDef& cls = vm_.define(kToastClass);
    cls.staticFields["LENGTH_SHORT"] = kLengthShort;
    cls.staticFields["LENGTH_LONG"] = kLengthLong;
    // Toasts belong to a thread with a message loop; here that is the UI thread only.
    cls.staticMethods["makeText"] = [this](const JavaArgs& args) -> Result<JavaValue> {
        const char* signature = "android.content.Context, java.lang.CharSequence, int";
        if (args.size() != 3 || !isObjectOf(args[0], kContextClass) || !textOf(args[1]) ||
            !std::holds_alternative<int>(args[2]))
            return javaArgError("Toast.makeText", signature, args);
        if (!ui_.isCurrent())
            return Result<JavaValue>::failure(
                "java.lang.RuntimeException: Can't toast on a thread that has not called Looper.prepare()");
        JavaObject toast = vm_.make(kToastClass);
        toast.instance()->setField("text", *textOf(args[1]));
        // Stored as it came, without a range check; show decides what the number means.
        toast.instance()->setField("duration", args[2]);
        return JavaValue(toast);
    };
    // As on a phone, a toast whose app may not show notifications returns as if shown.
    cls.methods["show"] = [this](JavaInstance& self, const JavaArgs&) -> Result<JavaValue> {
        // Read at each show, so a changed setting affects toasts that were made earlier but not
        // yet shown.
        if (failures().toastsHidden) {
            log_.info("Android: toast \"" + self.textField("text").value_or("") +
                      "\" not shown: the app's notifications are off");
            return JavaValue();
        }
        // Any duration other than LENGTH_LONG counts as short: 1 gives kLongSeconds, while 0 or 7
        // gives kShortSeconds.
        const bool isLong = self.intField("duration") == kLengthLong;
        toasts_.show(self.textField("text").value_or(""),
                     isLong ? ToastQueue::kLongSeconds : ToastQueue::kShortSeconds);
        return JavaValue();
    };
}

void AndroidRuntime::defineIntent() {
    JavaClassDef& cls = vm_.define(kIntentClass);
    cls.staticFields["ACTION_SEND"] = std::string(kActionSend);
    cls.staticFields["EXTRA_TEXT"] = std::string(kExtraText);
    cls.constructor = [](JavaInstance&, const JavaArgs& args) -> Result<JavaValue> {
        if (!args.empty()) return javaArgError("new android.content.Intent", "", args);
        return JavaValue();
    };
    // Makes a one-argument text setter: `name` serves the error message, `field` is the slot
    // written. The returned lambda keeps the bare pointers, so pass string literals or other text
    // that lives as long as the class.
    const auto setter = [](const char* name, const char* field) {
        return [name, field](JavaInstance& self, const JavaArgs& args) -> Result<JavaValue> {
            if (args.size() != 1 || !textOf(args[0])) return javaArgError(name, "java.lang.String", args);
            self.setField(field, *textOf(args[0]));
            return itself(self);
        };
    };
    cls.methods["setAction"] = setter("Intent.setAction", "action");
    cls.methods["setType"] = setter("Intent.setType", "type");
    cls.methods["putExtra"] = [](JavaInstance& self, const JavaArgs& args) -> Result<JavaValue> {
        if (args.size() != 2 || !textOf(args[0]) || !textOf(args[1]))
            return javaArgError("Intent.putExtra", "java.lang.String, java.lang.String", args);
        // The prefix keeps extras apart from the intent's own fields: putExtra("type", "x") writes
        // "extra:type" and leaves the "type" set by setType alone. startActivity builds the same
        // key to find the shared text, so both must change together.
        self.setField("extra:" + *textOf(args[0]), *textOf(args[1]));
        return itself(self);
    };
}

void AndroidRuntime::defineActivity() {
    // Needs no methods: its objects serve as the context argument that makeText checks for.
    vm_.define(kContextClass);
    JavaClassDef& cls = vm_.define(kActivityClass);
    cls.methods["getApplicationContext"] = [this](JavaInstance&, const JavaArgs&) -> Result<JavaValue> {
        return JavaValue(applicationContext_);
    };
    // As on Android, a call made on the UI thread runs at once; any other is queued.
    cls.methods["runOnUiThread"] = [this](JavaInstance&, const JavaArgs& args) -> Result<JavaValue> {
        const auto* task = args.size() == 1 ? std::get_if<Runnable>(&args[0]) : nullptr;
        // An empty Runnable is refused here, in the caller's own result, before it could be run or
        // queued.
        if (!task || !*task) return javaArgError("Activity.runOnUiThread", "java.lang.Runnable", args);
        // On the UI thread the task has finished when this call returns; from another thread the
        // success result only means that it was handed over.
        if (ui_.isCurrent())
            (*task)();
        else
            ui_.post(*task);
        return JavaValue();
    };
    cls.methods["startActivity"] = [this](JavaInstance&, const JavaArgs& args) {
        return startActivity(args);
    };
}

Result<JavaValue> AndroidRuntime::startActivity(const JavaArgs& args) {
    if (args.size() != 1 || !isObjectOf(args[0], kIntentClass))
        return javaArgError("Activity.startActivity", "android.content.Intent", args);
    const JavaInstance& intent = *std::get<JavaObject>(args[0]).instance();
    // A field never set reads as empty text. An intent without an action or type therefore fails
    // the test below, while one without EXTRA_TEXT still opens a sheet, with no text in it.
    const auto read = [&intent](const std::string& field) { return intent.textField(field).value_or(""); };
    StartedIntent started{read("action"), read("type"), read(std::string("extra:") + kExtraText)};
    // Only a plain-text share has somewhere to go: the share sheet, unless no app takes one.
    if (started.action != kActionSend || started.type != "text/plain" || failures().noShareTarget)
        return Result<JavaValue>::failure(
            "android.content.ActivityNotFoundException: No Activity found to handle "
            "Intent { act=" +
            started.action + " typ=" + started.type + " }");
    // One lock covers the list, the sheet and the flag, so they change together. A second share
    // replaces the open sheet, but both intents stay in the list.
    std::lock_guard lock(intentsMutex_);
    intents_.push_back(started);
    sheet_ = started;
    // Set after sheet_ is filled; the release pairs with the acquire load in shareSheet.
    sheetOpen_.store(true, std::memory_order_release);
    log_.info("Android: share sheet opened for \"" + started.text + "\"");
    return JavaValue();
}

AndroidRuntime::Failures AndroidRuntime::failures() const {
    // Returns a copy, so callers test the switches without holding the lock.
    std::lock_guard lock(failuresMutex_);
    return failures_;
}

void AndroidRuntime::setFailures(const Failures& failures) {
    std::lock_guard lock(failuresMutex_);
    failures_ = failures;
}

std::vector<StartedIntent> AndroidRuntime::startedIntents() const {
    std::lock_guard lock(intentsMutex_);
    return intents_;
}

std::optional<StartedIntent> AndroidRuntime::shareSheet() const {
    // The flag only spares the lock when no sheet is open. The sheet may be closed between this
    // test and the lock, so the result can still be empty and callers must check it.
    if (!sheetOpen_.load(std::memory_order_acquire)) return std::nullopt;
    std::lock_guard lock(intentsMutex_);
    return sheet_;
}

void AndroidRuntime::closeShareSheet() {
    std::lock_guard lock(intentsMutex_);
    // Dismissal clears only the sheet; startedIntents still reports the intent. With no sheet open
    // this changes nothing.
    sheet_.reset();
    sheetOpen_.store(false, std::memory_order_release);
}

}  // namespace eng
