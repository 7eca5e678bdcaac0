#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/Runtime.h"
#include "engine/physics/Body.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"

namespace {

// Runs along its row and turns round every two seconds, so that blocks form, push and break up
// again as the bulls of a lane do.
struct Shuttle : eng::Component {
    float speed = 1;
    void fixedUpdate() override {
        if (services().clock.fixedSteps % 100 == 0) speed = -speed;
        object().getComponent<eng::Body>()->setVelocity({speed, 0});
    }
};

void buildRows(eng::Runtime& runtime, int bodies) {
    const float rows[] = {2.5f, 1.1f, -0.3f, -1.7f, -3.1f};
    for (int i = 0; i < bodies; ++i) {
        const int row = i % 5, place = i / 5;
        const bool fromLeft = place % 2 == 0;
        eng::SceneObject* o = runtime.scene().createObject("bull" + std::to_string(i));
        const float x = (fromLeft ? -8.0f : 8.0f) + (fromLeft ? 0.4f : -0.4f) * static_cast<float>(place / 2);
        o->transform().setLocalPosition({x, rows[row], 0});
        o->addComponent<eng::Body>()->setMass(2);
        o->addComponent<eng::BoxCollider>()->setSize({0.3f, 1.0f});
        o->addComponent<Shuttle>()->speed = fromLeft ? 1.0f : -1.0f;
    }
}

// One fixed step: the fixed updates that write the velocities, the Box2D step and the events.
void BM_FixedStepWithMovingBodies(benchmark::State& state) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("physics-bench-" + std::to_string(::getpid()));
    {
        eng::RuntimeOptions options;
        options.assetsDir = STAMPEDE_ASSETS_DIR;
        options.dataDir = data;
        options.echoLog = false;
        eng::Runtime runtime(options);
        eng::registerPhysics(runtime.registry(), runtime.systems());
        buildRows(runtime, static_cast<int>(state.range(0)));
        runtime.frame(eng::Runtime::kFixedStep);  // the bodies enter the world
        for (auto _ : state) runtime.frame(eng::Runtime::kFixedStep);
        state.counters["bodies"] = static_cast<double>(state.range(0));
    }
    std::filesystem::remove_all(data);
}

}  // namespace

BENCHMARK(BM_FixedStepWithMovingBodies)->Arg(10)->Arg(50)->Arg(200);
