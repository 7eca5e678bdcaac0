#include "engine/core/Log.h"

#include <cstdio>

namespace eng {

void Log::info(const std::string& text) { write(false, text); }

void Log::error(const std::string& text) { write(true, text); }

void Log::write(bool error, const std::string& text) {
    std::lock_guard lock(mutex_);
    // A long session keeps only its recent lines; the oldest half goes at once, so that writing
    // stays cheap.
    if (all_.size() >= kKeptLines) {
        const size_t dropped = all_.size() / 2;
        all_.erase(all_.begin(), all_.begin() + static_cast<long>(dropped));
        handedOver_ = handedOver_ > dropped ? handedOver_ - dropped : 0;
    }
    all_.push_back({error, text});
    if (echo_) std::fprintf(stderr, "%s%s\n", error ? "error: " : "", text.c_str());
}

std::vector<Log::Line> Log::takeLines() {
    std::lock_guard lock(mutex_);
    std::vector<Line> fresh(all_.begin() + static_cast<long>(handedOver_), all_.end());
    handedOver_ = all_.size();
    return fresh;
}

std::vector<Log::Line> Log::lines() const {
    std::lock_guard lock(mutex_);
    return all_;
}

bool Log::contains(const std::string& fragment) const {
    std::lock_guard lock(mutex_);
    for (const Line& line : all_)
        if (line.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace eng
