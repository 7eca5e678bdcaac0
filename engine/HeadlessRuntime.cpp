#include "engine/HeadlessRuntime.h"

#include <cstdlib>
#include <string>

#include "engine/Engine.h"
#include "engine/device/Device.h"

namespace eng {

namespace {

// Empty when no folder could be made.
std::filesystem::path makeTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "lane-stampede-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace

HeadlessRuntime::HeadlessRuntime(std::uint64_t seed, std::filesystem::path dataDir, std::string platform)
    : dataDir_(std::move(dataDir)) {
    if (dataDir_.empty()) {
        dataDir_ = makeTempDir();
        ownsDataDir_ = !dataDir_.empty();
        // Without a folder of its own it shares one, which it must then leave in place.
        if (!ownsDataDir_) dataDir_ = std::filesystem::temp_directory_path() / "lane-stampede";
    }
    RuntimeOptions options;
    options.assetsDir = STAMPEDE_ASSETS_DIR;
    options.dataDir = dataDir_;
    options.seed = seed;
    options.headless = true;
    options.echoLog = false;
    options.platform = std::move(platform);
    runtime_ = std::make_unique<Runtime>(options);
    runtime_->device().setNetworkOverride(true);
    installEngine(*runtime_);
}

HeadlessRuntime::~HeadlessRuntime() {
    runtime_.reset();
    if (!ownsDataDir_) return;
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

}  // namespace eng
