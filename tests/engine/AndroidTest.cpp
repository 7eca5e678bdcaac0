#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/android/AndroidSystem.h"
#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"

namespace {

using eng::AndroidRuntime;
using eng::JavaObject;
using eng::ToastQueue;

class AndroidTest : public ::testing::Test {
protected:
    eng::Log log_;
    // true makes this an Android platform; with false no class is found, as the desktop test
    // shows.
    AndroidRuntime android_{log_, true};

    // Returns a value, so it cannot use ASSERT, which needs a void function: a missing class is
    // noted as a failure and an empty class handed back.
    eng::JavaClass cls(const std::string& name) {
        auto found = android_.findClass(name);
        EXPECT_TRUE(found) << found.error();
        return found ? found.value() : eng::JavaClass();
    }
    JavaObject activity() {
        return cls(AndroidRuntime::kPlayerClass).getStatic<JavaObject>("currentActivity").value();
    }
    JavaObject context() { return activity().call<JavaObject>("getApplicationContext").value(); }

    // A toast made and shown on the UI thread, as an app must.
    void toastOnUiThread(const std::string& text) {
        // Fetched first and captured by copy, like text: the task may run after this method has
        // returned, when references to either would dangle.
        const JavaObject appContext = context();
        const auto posted =
            activity().call("runOnUiThread", eng::Runnable([this, appContext, text] {
                                const auto toastClass = android_.findClass("android.widget.Toast").value();
                                const int shortLength = toastClass.getStatic<int>("LENGTH_SHORT").value();
                                const auto toast = toastClass.callStatic<JavaObject>("makeText", appContext,
                                                                                     text, shortLength);
                                ASSERT_TRUE(toast) << toast.error();
                                ASSERT_TRUE(toast.value().call("show"));
                            }));
        // Covers the posting alone. The toast itself may not exist yet, so callers settle the UI
        // thread before they look for it.
        ASSERT_TRUE(posted) << posted.error();
    }
};

TEST_F(AndroidTest, ClassesAnswerStaticFieldsCallsAndConstructorsByName) {
    EXPECT_EQ(cls("android.widget.Toast").getStatic<int>("LENGTH_SHORT").value(), 0);
    EXPECT_EQ(cls("android.content.Intent").getStatic<std::string>("ACTION_SEND").value(),
              "android.intent.action.SEND");
    const auto text = cls("java.lang.String").newObject("moo");
    ASSERT_TRUE(text);
    EXPECT_EQ(text.value().className(), "java.lang.String");
    EXPECT_EQ(text.value().call<int>("length").value(), 3);
    EXPECT_EQ(context().className(), "android.app.Application");
}

TEST_F(AndroidTest, MistakesAreErrorsNamingWhatIsWrong) {
    // The calls are made while the table is built, so each row holds a finished result. findClass
    // gives another result type, so its error is carried over into this one; were the class found,
    // the row would hold a success and fail the check.
    struct Case {
        const char* what;
        eng::Result<eng::JavaValue> result;
        std::string fragment;
    };
    // A default object stands for Java's null.
    const JavaObject nothing;
    // The last two rows both call makeText off the UI thread. With wrong arguments the argument
    // error is reported, so that check comes first; with right ones only the thread is left to
    // complain about.
    const std::vector<Case> cases = {
        {"unknown class",
         android_.findClass("android.widget.Snackbar")
             ? eng::Result<eng::JavaValue>(eng::JavaValue())
             : eng::Result<eng::JavaValue>::failure(android_.findClass("android.widget.Snackbar").error()),
         "ClassNotFoundException: android.widget.Snackbar"},
        {"unknown static field", cls("android.widget.Toast").staticField("LENGTH_FOREVER"),
         "NoSuchFieldError: android.widget.Toast.LENGTH_FOREVER"},
        {"unknown method", eng::callMethod(activity(), "finishAffinity", {}), "NoSuchMethodError"},
        {"call on null", eng::callMethod(nothing, "show", {}), "NullPointerException"},
        {"wrong arguments", cls("android.widget.Toast").staticCall("makeText", {std::string("hi")}),
         "Toast.makeText takes (android.content.Context, java.lang.CharSequence, int), not "
         "(java.lang.String)"},
        {"toast off the UI thread",
         cls("android.widget.Toast").staticCall("makeText", {context(), std::string("hi"), 0}),
         "Looper.prepare()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.result);
        EXPECT_NE(c.result.error().find(c.fragment), std::string::npos) << c.result.error();
    }
    // The same call succeeds in context(), where an object is asked for; only the int asked for
    // here makes it fail.
    EXPECT_FALSE(activity().call<int>("getApplicationContext")) << "a wrong return type is refused";
}

TEST_F(AndroidTest, ADesktopPlatformFindsNoClass) {
    AndroidRuntime desktop(log_, false);
    EXPECT_FALSE(desktop.available());
    // The very class the Android runtime finds for activity(), so the refusal comes from the
    // platform, not from the name.
    const auto found = desktop.findClass(AndroidRuntime::kPlayerClass);
    ASSERT_FALSE(found);
    EXPECT_NE(found.error().find("does not run on Android"), std::string::npos);
}

// The UI thread is held up; the request still returns, and the toast follows once it is free.
TEST_F(AndroidTest, RunOnUiThreadReturnsAtOnceAndTheTaskRunsOnTheUiThread) {
    std::mutex mutex;
    std::condition_variable released;
    bool go = false;
    std::thread::id ranOn;
    // Occupies the UI thread until go is set, so whatever is posted next has to queue behind it.
    // Were runOnUiThread to wait for its task, the test would hang below, before it could set go.
    android_.uiThread().post([&] {
        std::unique_lock lock(mutex);
        // The condition covers a wake-up without cause, and a go set before this task began to
        // wait.
        released.wait(lock, [&] { return go; });
    });
    toastOnUiThread("first");
    ASSERT_TRUE(activity().call("runOnUiThread", eng::Runnable([&] { ranOn = std::this_thread::get_id(); })));
    EXPECT_TRUE(android_.toasts().all().empty());
    {
        // Set under the mutex, so the change cannot slip between the task's check of go and its
        // going to sleep, which would lose the notification.
        std::lock_guard lock(mutex);
        go = true;
    }
    released.notify_all();
    // Waits for the queued tasks to finish; before this, ranOn and the toast list may not be
    // written yet.
    android_.uiThread().settle();
    ASSERT_EQ(android_.toasts().all().size(), 1u);
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

// The thread starts with the first task: before it, settling returns at once and no code is on
// it; after it, each task knows it runs there.
TEST(UiThreadTest, StartsWithItsFirstTaskAndRunsEachThere) {
    std::vector<bool> onIt;
    std::vector<std::thread::id> ids;
    {
        eng::UiThread never;
        never.settle();
        EXPECT_FALSE(never.isCurrent());
    }
    eng::UiThread ui;
    ui.settle();
    EXPECT_FALSE(ui.isCurrent());
    for (int i = 0; i < 3; ++i)
        ui.post([&] {
            // Asked from inside the task, where the answer must be true; the test's own thread
            // gets false before and after.
            onIt.push_back(ui.isCurrent());
            ids.push_back(std::this_thread::get_id());
        });
    ui.settle();
    EXPECT_FALSE(ui.isCurrent());
    EXPECT_EQ(onIt, (std::vector<bool>{true, true, true}));
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_NE(ids[0], std::this_thread::get_id());
    EXPECT_EQ(ids[1], ids[0]);
    EXPECT_EQ(ids[2], ids[0]);
}

TEST_F(AndroidTest, ToastsShowOneAfterAnotherForTheirDurationOnTheGameClock) {
    toastOnUiThread("one");
    toastOnUiThread("two");
    // Both toasts must be queued before the first tick, or the steps below could miss one.
    android_.uiThread().settle();
    struct Step {
        double now;
        const char* showing;  // nullptr: none
    };
    // A toast's time starts at the tick that first shows it, not at show(): "one" appears at 0.5
    // and, lasting 2 seconds, gives way at exactly 2.5; "two" then runs until 4.5, after which
    // nothing shows.
    for (const Step& s : {Step{0.5, "one"}, Step{2.49, "one"}, Step{2.5, "two"}, Step{4.49, "two"},
                          Step{4.5, nullptr}, Step{9, nullptr}}) {
        SCOPED_TRACE(s.now);
        android_.toasts().tick(s.now);
        const auto shown = android_.toasts().showing();
        ASSERT_EQ(shown.has_value(), s.showing != nullptr);
        if (shown) {
            EXPECT_EQ(shown->text, s.showing);
        }
    }
    // The list keeps toasts that have ended, with the time each one appeared.
    const auto all = android_.toasts().all();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_DOUBLE_EQ(all[0].shownAt, 0.5);
    EXPECT_DOUBLE_EQ(all[1].shownAt, 2.5);
    EXPECT_DOUBLE_EQ(all[1].seconds, ToastQueue::kShortSeconds);
}

TEST_F(AndroidTest, APlainTextSendOpensTheShareSheetAndOtherIntentsFindNoActivity) {
    const auto intentClass = cls("android.content.Intent");
    // Builds a new intent for each call, so nothing set for one attempt carries over to the next.
    // It hands back the result of startActivity for the caller to judge.
    const auto send = [&](const std::string& action, const std::string& type) {
        JavaObject intent = intentClass.newObject().value();
        EXPECT_TRUE(intent.call("setAction", action));
        EXPECT_TRUE(intent.call("setType", type));
        EXPECT_TRUE(
            intent.call("putExtra", intentClass.getStatic<std::string>("EXTRA_TEXT").value(), "hello"));
        return activity().call("startActivity", intent);
    };
    // Same type and text as the send that works below, so the action alone is what finds no
    // activity.
    const auto view = send("android.intent.action.VIEW", "text/plain");
    ASSERT_FALSE(view);
    EXPECT_NE(view.error().find("ActivityNotFoundException"), std::string::npos);
    EXPECT_FALSE(android_.shareSheet());

    ASSERT_TRUE(send(AndroidRuntime::kActionSend, "text/plain"));
    ASSERT_TRUE(android_.shareSheet());
    EXPECT_EQ(android_.shareSheet()->text, "hello");
    // One, not two: the refused VIEW intent was not recorded as started.
    ASSERT_EQ(android_.startedIntents().size(), 1u);
    EXPECT_EQ(android_.startedIntents()[0].type, "text/plain");
}

// The sheet takes every tap while open: one on its text stays, one on the close button ends it.
TEST(AndroidSystemTest, TheShareSheetTakesThePointerAndClosesOnItsButton) {
    eng::Log log;
    eng::Clock clock;
    eng::Input input;
    eng::AndroidSystem system(log, clock, input, true);
    AndroidRuntime& android = system.android();
    const auto intentClass = android.findClass("android.content.Intent").value();
    // Carries no text extra, and the sheet opens all the same.
    JavaObject intent = intentClass.newObject().value();
    intent.call("setAction", AndroidRuntime::kActionSend);
    intent.call("setType", "text/plain");
    const auto activity = android.findClass(AndroidRuntime::kPlayerClass)
                              .value()
                              .getStatic<JavaObject>("currentActivity")
                              .value();
    ASSERT_TRUE(activity.call("startActivity", intent));

    // Press and release at the centre, then one takeInput. No clock or thread has to move: the
    // sheet reacts within that call.
    const auto tap = [&](eng::Rect at) {
        input.pointerDown({at.cx, at.cy});
        input.pointerUp({at.cx, at.cy});
        system.takeInput();
    };
    tap(eng::AndroidSystem::sheetTextRect());
    EXPECT_TRUE(android.shareSheet());
    EXPECT_TRUE(input.empty()) << "nothing reaches the scene under the sheet";
    tap(eng::AndroidSystem::sheetCloseRect());
    EXPECT_FALSE(android.shareSheet());
    // A press with no sheet open: takeInput must leave it in the input rather than use it up.
    input.pointerDown({0, 0});
    system.takeInput();
    EXPECT_FALSE(input.empty()) << "with the sheet gone the scene gets the pointer again";
}

}  // namespace
