/*
 * Writes messages to stderr and holds the recent ones in memory, in one list that is trimmed from
 * the front as it grows. One lock covers every write and read of that list, and handedOver_ marks
 * how much of it takeLines has already returned.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace eng {

void Log::info(const std::string& text) { write(false, text); }

void Log::error(const std::string& text) { write(true, text); }

void Log::write(bool error, const std::string& text) {
    std::lock_guard lock(mutex_);
    if (echo_) std::fprintf(stderr, "%s%s\n", error ? "error: " : "", text.c_str());
    if (kept_ == 0) return;
    // A long session keeps only its recent lines; the oldest half goes at once, so that writing
    // stays cheap.
    if (all_.size() >= kept_) dropOldest(all_.size() - kept_ / 2);
    all_.push_back({error, text});
}

void Log::keepRecent(size_t lines) {
    std::lock_guard lock(mutex_);
    kept_ = lines;
    if (all_.size() > kept_) dropOldest(all_.size() - kept_);
    if (kept_ == 0) all_.shrink_to_fit();
}

void Log::dropOldest(size_t count) {
    all_.erase(all_.begin(), all_.begin() + static_cast<long>(count));
    // The mark counts from the front, so it moves back with the erased lines: at 12000 with 10000
    // dropped it becomes 2000. It stops at 0 when lines not yet handed over were dropped too.
    handedOver_ = handedOver_ > count ? handedOver_ - count : 0;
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
