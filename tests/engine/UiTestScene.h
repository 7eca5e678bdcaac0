/*
 * Lets a test drive scene objects by simulated input and read back which operations ran. A test
 * calls load with a JSON object list, moves the pointer or runs frames, then compares calls_ with
 * the calls it expects. Receivers belong to the scene, so they reach that list through a static
 * pointer, set before the runtime is built and cleared after it is gone. Objects and components
 * can be looked up once load has filled the scene.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/fx/Fx.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/ScratchFolder.h"

// A runtime over a scratch Assets folder with the user-interface and effects modules, a 100 x 50
// sprite, and a receiver class whose operations note each call ("hit", "pick 3", "named bull1").
class UiTestScene : public ::testing::Test {
protected:
    struct Receiver : eng::Component {
        // Static because the test does not construct the receivers itself; while it is null, note
        // drops the call.
        static inline std::vector<std::string>* calls = nullptr;
        std::string label = "receiver";

        void note(const std::string& call) {
            // With the default label, pick(3) adds "receiver: pick 3"; distinct labels tell
            // several receivers apart in one list.
            if (calls) calls->push_back(label + ": " + call);
        }
        void hit() { note("hit"); }
        void pick(int n) { note("pick " + std::to_string(n)); }
        void named(std::string name) { note("named " + name); }
    };

    void SetUp() override {
        std::filesystem::create_directories(folder_.path() / "Art");
        writeFile(folder_.path() / "Art/box.svg",
                  R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="50"></svg>)");
        Receiver::calls = &calls_;
        makeRuntime();
    }

    void TearDown() override {
        runtime_.reset();
        Receiver::calls = nullptr;
    }

    // A fresh runtime, for cases that need one each.
    void makeRuntime() {
        // Destroys the old runtime before the new one is constructed; assignment alone would have
        // both alive at once on the same data folder.
        runtime_.reset();
        eng::RuntimeOptions options;
        options.assetsDir = folder_.path();
        options.dataDir = folder_.path() / "data";
        options.echoLog = false;
        runtime_ = std::make_unique<eng::Runtime>(options);
        eng::registerUi(runtime_->registry(), runtime_->systems(), runtime_->scene());
        eng::registerFx(runtime_->registry());
        runtime_->registry()
            .add<Receiver>("Receiver")
            .field("label", &Receiver::label)
            .operation("hit", &Receiver::hit)
            .operation("pick", &Receiver::pick)
            .operation("named", &Receiver::named);
    }

    // Loads a scene whose "objects" list is `objects` (JSON text).
    void load(const std::string& objects) {
        std::filesystem::create_directories(folder_.path() / "Scenes");
        writeFile(folder_.path() / "Scenes/test.scene.json", R"({"objects": )" + objects + "}");
        const std::string error = runtime_->loadScene("Scenes/test.scene.json").error();
        // A failed assertion here leaves load, not the test body that called it.
        ASSERT_EQ(error, "");
    }

    // A wrong path records a failure and yields the first root, so the scene needs at least one
    // root object.
    eng::SceneObject& object(const std::string& path) {
        eng::SceneObject* found = runtime_->scene().find(path);
        if (!found) ADD_FAILURE() << "no object at " << path;
        return found ? *found : *runtime_->scene().roots().front();
    }
    template <class T>
    T& component(const std::string& path) {
        T* found = object(path).getComponent<T>();
        if (!found) ADD_FAILURE() << "no such component at " << path;
        return *found;
    }

    eng::UiSystem& ui() { return *runtime_->system<eng::UiSystem>(); }
    eng::Input& input() { return runtime_->input(); }
    void frame(double dt = eng::Runtime::kFrame) { runtime_->frame(dt); }
    void tap(eng::Vec2 at) {
        input().pointerDown(at);
        input().pointerUp(at);
        frame();
    }

    ScratchFolder folder_{"ui-test"};
    std::unique_ptr<eng::Runtime> runtime_;
    std::vector<std::string> calls_;
};
