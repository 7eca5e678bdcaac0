/*
 * Gives each test a fresh runtime whose assets live in a scratch folder, and a component for
 * watching the order of lifecycle calls. SetUp makes the folder, links the probes to the fixture's
 * journal and builds the runtime; TearDown undoes this, runtime first. A test writes its asset
 * files, adds probes to scene objects, drives the runtime and then reads journal_.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "tests/engine/ScratchFolder.h"

// A runtime over a throw-away Assets folder, with a probe component that writes every lifecycle
// call into a shared journal ("name.hook").
class CoreFixture : public ::testing::Test {
protected:
    struct Probe : eng::Component {
        std::string label = "probe";
        int counter = 0;
        // Shared by all probes, so their calls land in one list in the order they happen. While it
        // is null, note() drops the entry.
        static inline std::vector<std::string>* journal = nullptr;

        void note(const std::string& hook) {
            if (journal) journal->push_back(label + "." + hook);
        }
        void awake() override { note("awake"); }
        void onEnable() override { note("enable"); }
        void start() override { note("start"); }
        void fixedUpdate() override { note("fixed"); }
        void update() override { note("update"); }
        void onDisable() override { note("disable"); }
        void onDestroy() override { note("destroy"); }
        void tick() {
            ++counter;
            note("tick");
        }
    };

    void SetUp() override {
        scratch_.emplace("core-fixture");
        root_ = scratch_->path();
        std::filesystem::create_directories(root_ / "Resources");
        Probe::journal = &journal_;
        makeRuntime();
    }

    void TearDown() override {
        // The runtime goes before the journal pointer is cleared, because probes that end with it
        // can still write their last hooks.
        runtime_.reset();
        Probe::journal = nullptr;
        scratch_.reset();
    }

    void makeRuntime() {
        eng::RuntimeOptions options;
        options.assetsDir = root_;
        options.dataDir = root_ / "data";
        options.echoLog = false;
        runtime_ = std::make_unique<eng::Runtime>(options);
        runtime_->registry()
            .add<Probe>("Probe")
            .field("label", &Probe::label)
            .operation("tick", &Probe::tick);
    }

    void write(const std::string& path, const std::string& text) {
        std::filesystem::create_directories((root_ / path).parent_path());
        writeFile(root_ / path, text);
    }

    // The label is set before the component is attached, so a hook that runs during addComponent
    // is already noted under the right name.
    Probe* addProbe(eng::SceneObject* object, const std::string& label) {
        auto probe = std::make_unique<Probe>();
        probe->label = label;
        return static_cast<Probe*>(object->addComponent(std::move(probe)));
    }

    eng::Scene& scene() { return runtime_->scene(); }

    std::optional<ScratchFolder> scratch_;
    std::filesystem::path root_;
    std::unique_ptr<eng::Runtime> runtime_;
    std::vector<std::string> journal_;
};
