// Loading the scene against reading and parsing its file with nlohmann-json.
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "bench/floor/GameScene.h"
#include "bench/floor/Rows.h"
#include "engine/HeadlessRuntime.h"

namespace bench {

namespace {

// Counts the object itself and everything below it: one with two childless children gives 3.
size_t countObjects(const nlohmann::json& o) {
    size_t n = 1;
    if (o.contains("children"))
        for (const auto& c : o["children"]) n += countObjects(c);
    return n;
}

// The same count over the live tree, so that the row can show it beside the file's.
size_t countObjects(const eng::SceneObject& o) {
    size_t n = 1;
    for (const auto& c : o.children()) n += countObjects(*c);
    return n;
}

}  // namespace

Row sceneLoadRow(const Settings& settings) {
    const std::filesystem::path file = std::filesystem::path(STAMPEDE_ASSETS_DIR) / kScene;
    std::unique_ptr<eng::HeadlessRuntime> rt;
    nlohmann::json parsed;
    size_t built = 0;
    bool loaded = true;
    // One failed load keeps `loaded` false and skips the loads after it. `rt` starts out null, so
    // the third function has to run before the first load.
    const Figure f = bench::alternate(
        settings.pairs, [&] { loaded = loaded && rt->runtime().loadScene(kScene); },
        [&] {
            // Opens and reads the file anew on each call, so reading counts towards the floor as
            // well as parsing.
            std::ifstream in(file, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            parsed = nlohmann::json::parse(text.str());
        },
        [&] {
            // Counts the previous load's scene before it is dropped; with no runtime or an empty
            // scene the earlier count stays.
            if (rt && !rt->runtime().scene().roots().empty()) {
                built = 0;
                for (const auto& root : rt->runtime().scene().roots()) built += countObjects(*root);
            }
            // Destroyed first, so that the old runtime is gone before freshGame clears the static
            // flags and builds the next one.
            rt.reset();
            rt = freshGame(1, false);
        });
    rt.reset();
    forgetGame();
    size_t inFile = 0;
    for (const auto& root : parsed["objects"]) inFile += countObjects(root);

    Row row;
    row.name = "scene load";
    row.game = milliseconds(f.game);
    row.floor = milliseconds(f.floor);
    row.figure = f;
    row.goal = "≤ 1.5 ×";
    row.met = loaded && f.ratio <= 1.5 && f.cpuRatio <= 1.5;
    row.check = loaded ? "the floor parses the file the game loads; " + std::to_string(inFile) +
                             " objects in it, " + std::to_string(built) + " in the loaded scene"
                       : "THE SCENE DOES NOT LOAD";
    return row;
}

}  // namespace bench
