#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CoreFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/EscapeKey.h"
#include "engine/ui/Ui.h"

namespace {

// Stands in for the game's director: every operation a button can call writes its name down.
struct Director : eng::Component {
    // Used without a null check, so it must point at a list before any operation runs.
    static inline std::vector<std::string>* calls = nullptr;
    void note(const char* name) { calls->push_back(name); }
    void pause() { note("pause"); }
    void resume() { note("resume"); }
    void PauseHomeBack() { note("PauseHomeBack"); }
    void setingBack() { note("setingBack"); }
    void wifi_multiplayertBack() { note("wifi_multiplayertBack"); }
    void helpBack() { note("helpBack"); }
    void playOffline() { note("playOffline"); }
};

class EscapeKeyTest : public CoreFixture {
protected:
    void SetUp() override {
        // The base comes first, since it creates the runtime that the registrations below go into.
        CoreFixture::SetUp();
        Director::calls = &calls_;
        eng::registerUi(runtime_->registry(), runtime_->systems(), runtime_->scene());
        // The type is registered under the name that the scene's onClick texts use: in
        // "GameManager.pause" the part before the dot is this name and the part after it one of
        // these operations.
        runtime_->registry()
            .add<Director>("GameManager")
            .operation("pause", &Director::pause)
            .operation("resume", &Director::resume)
            .operation("PauseHomeBack", &Director::PauseHomeBack)
            .operation("setingBack", &Director::setingBack)
            .operation("wifi_multiplayertBack", &Director::wifi_multiplayertBack)
            .operation("helpBack", &Director::helpBack)
            .operation("playOffline", &Director::playOffline);
        // The cases depend on the order here. Sort orders 5 and 10 put Popups and then Top above
        // Main, and within Popups the Wifi object comes after Settings. In PauseScreen, Home
        // stands before Resume, so simply taking the first button would fail the case that expects
        // resume.
        write("Scenes/menu.scene.json", R"({"objects": [
            {"name": "Director", "components": [{"type": "GameManager"}]},
            {"name": "Main", "scale": [0.01, 0.01], "components": [{"type": "Canvas"}], "children": [
                {"name": "Pause", "components": [{"type": "Button", "onClick": "GameManager.pause"}]},
                {"name": "Play", "components": [{"type": "Button", "onClick": "GameManager.playOffline"}]}]},
            {"name": "Popups", "scale": [0.01, 0.01], "components": [{"type": "Canvas", "sortOrder": 5}], "children": [
                {"name": "Settings", "active": false, "children": [
                    {"name": "Back", "components": [{"type": "Button", "onClick": "GameManager.setingBack"}]}]},
                {"name": "Wifi", "active": false, "children": [
                    {"name": "Back", "components": [{"type": "Button", "onClick": "GameManager.wifi_multiplayertBack"}]}]},
                {"name": "PauseScreen", "active": false, "children": [
                    {"name": "Home", "components": [{"type": "Button", "onClick": "GameManager.PauseHomeBack"}]},
                    {"name": "Resume", "components": [{"type": "Button", "onClick": "GameManager.resume"}]}]}]},
            {"name": "Top", "scale": [0.01, 0.01], "components": [{"type": "Canvas", "sortOrder": 10}], "children": [
                {"name": "Help", "active": false, "children": [
                    {"name": "Back", "components": [{"type": "Button", "onClick": "GameManager.helpBack"}]}]}]}]})");
    }

    void TearDown() override {
        // Destroys the runtime, and the Director with it, while the list it writes to is still
        // linked.
        CoreFixture::TearDown();
        Director::calls = nullptr;
    }

    std::vector<std::string> calls_;
};

TEST_F(EscapeKeyTest, EscapeBacksOutOfTheTopmostPopupElsePauses) {
    struct Case {
        const char* name;
        std::vector<std::string> shown, hidden;
        std::vector<std::string> notInteractable;
        std::vector<std::string> calls;
    };
    // After the name come the paths to activate, the paths to deactivate, the buttons made not
    // interactable and the calls expected. The resume case hides Main/Pause, so falling back to
    // the pause button cannot stand in for the right answer.
    const std::vector<Case> cases{
        {"nothing open: pause", {}, {}, {}, {"pause"}},
        {"settings open", {"Popups/Settings"}, {}, {}, {"setingBack"}},
        {"the later popup of a canvas is on top",
         {"Popups/Settings", "Popups/Wifi"},
         {},
         {},
         {"wifi_multiplayertBack"}},
        {"a higher canvas first", {"Popups/Settings", "Top/Help"}, {}, {}, {"helpBack"}},
        {"the pause screen resumes rather than going home",
         {"Popups/PauseScreen"},
         {"Main/Pause"},
         {},
         {"resume"}},
        {"a back button that cannot be pressed is passed over",
         {"Popups/Settings"},
         {},
         {"Popups/Settings/Back"},
         {"pause"}},
        {"no pause button: nothing", {}, {"Main/Pause"}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs in addition to the framework's own call and replaces the runtime and the scratch
        // folder. It does not empty calls_, which is why each turn ends by clearing it.
        SetUp();  // a fresh runtime and scene for each case
        ASSERT_EQ(runtime_->loadScene("Scenes/menu.scene.json").error(), "");
        for (const auto& path : c.shown) scene().find(path)->setActive(true);
        for (const auto& path : c.hidden) scene().find(path)->setActive(false);
        for (const auto& path : c.notInteractable)
            scene().find(path)->getComponent<eng::Button>()->setInteractable(false);
        // The callback answers true for whatever button it is given, so it plays no part in
        // telling the cases apart.
        eng::Button* clicked =
            eng::pressEscape(scene(), "GameManager.pause", [](const eng::Button&) { return true; });
        // The returned pointer must agree with the calls: null in the last case, where no button
        // is pressed, and a button in the others.
        EXPECT_EQ(clicked != nullptr, !c.calls.empty());
        EXPECT_EQ(calls_, c.calls);
        calls_.clear();
    }
}

}  // namespace
