#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "Assets/Scripts/GameClasses.h"
#include "engine/Engine.h"
#include "engine/Runtime.h"

// What the fuzz targets share: a scratch folder for the process, and a runtime on an Assets
// folder with the game's classes registered.
namespace fuzz {

// Made once per process, removed at its end.
inline const std::filesystem::path& scratch() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "stampede-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) __builtin_trap();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(scratch(), ec);
        });
        return std::filesystem::path(pattern);
    }();
    return folder;
}

inline std::unique_ptr<eng::Runtime> gameRuntime(const std::filesystem::path& assets) {
    eng::RuntimeOptions options;
    options.assetsDir = assets;
    options.dataDir = scratch() / "data";
    options.seed = 1;
    options.headless = true;
    options.echoLog = false;
    auto runtime = std::make_unique<eng::Runtime>(options);
    eng::installEngine(*runtime);
    registerGameClasses(runtime->registry());
    return runtime;
}

inline std::string text(const std::uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
