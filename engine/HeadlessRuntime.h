#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/Runtime.h"

namespace eng {

// A runtime with no window and no sound: every engine module, a fixed seed, a manual clock, its own
// temporary data folder (removed afterwards) and a simulated device whose network is reachable
// until told otherwise. Game tests and the automation driver run the real scene on it.
class HeadlessRuntime {
public:
    explicit HeadlessRuntime(std::uint64_t seed = 1, std::filesystem::path dataDir = {});
    ~HeadlessRuntime();
    HeadlessRuntime(const HeadlessRuntime&) = delete;
    HeadlessRuntime& operator=(const HeadlessRuntime&) = delete;

    Runtime& runtime() { return *runtime_; }
    Runtime* operator->() { return runtime_.get(); }
    const std::filesystem::path& dataDir() const { return dataDir_; }

    void runFrames(long long n) { runtime_->runFrames(n); }
    void runSeconds(double seconds) { runtime_->runSeconds(seconds); }

private:
    std::filesystem::path dataDir_;
    bool ownsDataDir_ = false;
    std::unique_ptr<Runtime> runtime_;
};

}  // namespace eng
