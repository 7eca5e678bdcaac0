/*
 * Checks toasts and share texts on the real scene against the engine's Android system. A toast
 * request goes through a task on the UI thread into a queue, where a text shows for two seconds
 * before the next one; a share request is recorded as a started intent. Tests therefore finish a
 * frame before they expect a toast, but read intents straight after the call.
 */
#include <condition_variable>
#include <fstream>
#include <mutex>

#include "Assets/Scripts/ShareIntent.h"
#include "Assets/Scripts/ToastMessage.h"
#include "tests/game/GameScene.h"

namespace {

const char* const kNoNetwork = "Network Unvailble, please try again..";

class ToastShareTest : public GameScene {
protected:
    // Looked up afresh on each call, so it stays right after reload(); the scene must hold a
    // ToastMessage, as the result is dereferenced unchecked.
    ToastMessage& toasts() { return *scene().findObjectOfType<ToastMessage>(); }
    std::vector<std::string> sharedTexts() {
        std::vector<std::string> texts;
        for (const auto& intent : android().startedIntents()) texts.push_back(intent.text);
        return texts;
    }
};

// The UI thread is held up by an earlier task: the request returns all the same, and the toast
// comes once the UI thread has run it.
TEST_F(ToastShareTest, AToastRequestReturnsAtOnce) {
    // The posted task holds references to these three locals and waits for go, so nothing between
    // the post and the release may leave the test early; that is why the check in between is an
    // EXPECT, not an ASSERT.
    std::mutex mutex;
    std::condition_variable released;
    bool go = false;
    android().uiThread().post([&] {
        std::unique_lock lock(mutex);
        released.wait(lock, [&] { return go; });
    });
    toasts().showToastOnUiThread(kNoNetwork);
    // A request that waited for the UI thread would never get this far, because that thread is
    // released only below.
    EXPECT_TRUE(android().toasts().all().empty());
    {
        std::lock_guard lock(mutex);
        go = true;
    }
    released.notify_all();
    finishFrame();
    const auto shown = android().toasts().showing();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->text, kNoNetwork);
    EXPECT_DOUBLE_EQ(shown->seconds, 2.0);
    EXPECT_TRUE(runtime().log().contains("ToastMessage (ToastMessage): Running on UI thread"));
}

// A toast covers no button on the screens where toasts come: home, a result screen with its
// button row, an online match with its cards and emotions.
TEST_F(ToastShareTest, AToastCoversNoButtonOfTheScreensItComesOn) {
    const eng::Rect band = eng::AndroidSystem::toastBand();
    // Centre-based rectangles overlap when their centres are closer than half the sum of their
    // sizes, on both axes. With widths 100 and 60 and centres 80 apart, 160 < 160 fails: touching
    // edges are clear.
    auto overlaps = [&](const eng::Rect& r) {
        return std::abs(r.cx - band.cx) * 2 < r.w + band.w && std::abs(r.cy - band.cy) * 2 < r.h + band.h;
    };
    auto expectClear = [&](const char* screen) {
        int buttons = 0;
        for (eng::Button* button : scene().findObjectsOfType<eng::Button>()) {
            if (!button->object().activeInHierarchy()) continue;
            ++buttons;
            // World units become reference units, 100 to one, to match the toast band.
            const eng::Rect world = button->object().transform().worldRect();
            const eng::Rect r{world.cx * 100, world.cy * 100, world.w * 100, world.h * 100};
            EXPECT_FALSE(overlaps(r)) << screen << ": " << button->object().path();
            for (const auto& caption : button->object().children())
                if (caption->getComponent<eng::Text>() && caption->activeInHierarchy()) {
                    const eng::Rect c = caption->transform().worldRect();
                    EXPECT_FALSE(overlaps({c.cx * 100, c.cy * 100, c.w * 100, c.h * 100}))
                        << screen << ": " << caption->path();
                }
        }
        // Without this, a screen on which no button was found would pass.
        EXPECT_GT(buttons, 3) << screen;
    };
    expectClear("home");
    playOnlineAgainst("Storm");
    for (const char* part : {"PlayCanvas/cardTray", "PlayCanvas/EmojiContainer", "PlayCanvas/enemyTray"}) {
        const eng::Rect r = object(part).transform().worldRect();
        EXPECT_FALSE(overlaps({r.cx * 100, r.cy * 100, r.w * 100, r.h * 100})) << part;
    }
    winNow();
    runSeconds(0.5);
    expectClear("win screen");
}

TEST_F(ToastShareTest, TwoTextsInOneFrameBothShowInOrderEachWithItsOwnText) {
    toasts().showToastOnUiThread("first");
    toasts().showToastOnUiThread("second");
    finishFrame();
    ASSERT_TRUE(android().toasts().showing());
    EXPECT_EQ(android().toasts().showing()->text, "first");
    // The first text uses up its two seconds here, and only then does the second begin; after four
    // seconds nothing shows, while toastTexts() still lists both.
    runSeconds(2.0);
    ASSERT_TRUE(android().toasts().showing());
    EXPECT_EQ(android().toasts().showing()->text, "second");
    runSeconds(2.0);
    EXPECT_FALSE(android().toasts().showing());
    EXPECT_EQ(toastTexts(), (std::vector<std::string>{"first", "second"}));
}

// A freshly loaded scene's bridge finds its activity in its first frame; a request made before
// that has nowhere to go.
TEST_F(ToastShareTest, NothingShowsBeforeTheComponentsFirstActivation) {
    reload();
    toasts().showToastOnUiThread("too early");
    finishFrame();
    toasts().showToastOnUiThread("in time");
    EXPECT_EQ(toastTexts(), std::vector<std::string>{"in time"});
}

TEST_F(ToastShareTest, ShareTextsCarryTheScoreOrTheProductNameAndTheStorePage) {
    const std::string page = "https://play.google.com/store/apps/details?id=com.lanestampede.game&hl=en";
    EXPECT_EQ(ShareIntent::storePage(director()), page);
    ShareIntent::ShareScore(director(), "7");
    ShareIntent::shareApp(director());
    EXPECT_EQ(sharedTexts(),
              (std::vector<std::string>{"Hey mate, Totally I wins 7 Battles. Beat me at " + page,
                                        "Download Lane Stampede from " + page}));
    ASSERT_TRUE(android().shareSheet());
    EXPECT_EQ(android().startedIntents()[0].action, "android.intent.action.SEND");
    EXPECT_EQ(android().startedIntents()[0].type, "text/plain");
}

TEST_F(ToastShareTest, TheAppMessageNamesTheProductAsTheEngineReportsIt) {
    // A build under another name shares under that name.
    const std::filesystem::path appJson = rt_->dataDir() / "other-app.json";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // loadSettings reads it.
    std::ofstream(appJson) << R"({"applicationIdentifier":"com.other.game","productName":"Meadow Rush"})";
    ASSERT_TRUE(runtime().device().loadSettings(appJson));
    ShareIntent::shareApp(director());
    EXPECT_EQ(sharedTexts().at(0),
              "Download Meadow Rush from https://play.google.com/store/apps/details?id=com.other.game&hl=en");
}

class DesktopToastShareTest : public ToastShareTest {
protected:
    // GoogleTest runs this constructor before SetUp, so the platform is already desktop there;
    // base class constructors still see the earlier value.
    DesktopToastShareTest() { platform_ = eng::Device::kDesktop; }
};

TEST_F(DesktopToastShareTest, OffAndroidToastsAndSharesDoNothing) {
    toasts().showToastOnUiThread(kNoNetwork);
    ShareIntent::ShareScore(director(), "3");
    finishFrame();
    // Checked after a finished frame, so that a toast merely waiting for the UI thread would be
    // noticed.
    EXPECT_TRUE(toastTexts().empty());
    EXPECT_TRUE(android().startedIntents().empty());
    EXPECT_FALSE(android().shareSheet());
}

}  // namespace
