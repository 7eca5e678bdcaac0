/*
 * Opens the file and tries the lock once; the descriptor stays open only while the lock is held,
 * and closing it gives the lock up.
 */
#include "engine/device/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace eng {

FileLock::FileLock(const std::filesystem::path& file) {
    // A symbolic link as the last path component fails here, leaving state_ at Unavailable.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd_ < 0) {
        error_ = "cannot open " + file.string() + ": " + std::strerror(errno);
        return;
    }
    int locked = 0;
    do locked = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked == 0) {
        state_ = State::Held;
        return;
    }
    const bool busy = errno == EWOULDBLOCK;
    state_ = busy ? State::HeldElsewhere : State::Unavailable;
    error_ = busy ? file.string() + " is locked by another process"
                  : "cannot lock " + file.string() + ": " + std::strerror(errno);
    ::close(fd_);
    // Keeps the destructor from closing a descriptor number that may since have been reused.
    fd_ = -1;
}

FileLock::~FileLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace eng
