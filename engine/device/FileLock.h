#pragma once

#include <filesystem>
#include <string>

namespace eng {

// An advisory lock held on a file for the life of this object: the way two copies of the game on
// one data folder learn of each other. The kernel lets go of it when the process ends, however it
// ends, so a crash or a kill never leaves a stale lock behind.
class FileLock {
public:
    enum class State { Held, HeldElsewhere, Unavailable };

    // Creates `file` if missing and tries once, without waiting, to lock it.
    explicit FileLock(const std::filesystem::path& file);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    State state() const { return state_; }
    // Why the lock is not held (empty when it is).
    const std::string& error() const { return error_; }

private:
    int fd_ = -1;
    State state_ = State::Unavailable;
    std::string error_;
};

}  // namespace eng
