/*
 * Reads the start of a file together with its size and kind, and later serves small reads from
 * that head where it can. A file that cannot be opened or is not a regular one gives an empty,
 * unreadable head.
 */
#include "engine/assets/FileHead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace eng {

namespace {

// Up to `bytes` of the open file from `at`: fewer at its end or on a failed read.
std::string readAt(int fd, std::uint64_t at, size_t bytes) {
    std::string out(bytes, '\0');
    size_t got = 0;
    while (got < out.size()) {
        // One call may return fewer bytes than asked for, so the loop goes on from where it
        // stopped.
        const ssize_t n = ::pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(at + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    return out;
}

int openForReading(const std::filesystem::path& file) {
    return ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

}  // namespace

FileHead FileHead::read(const std::filesystem::path& file, size_t headBytes) {
    FileHead head;
    head.file_ = file;
    const int fd = openForReading(file);
    if (fd < 0) return head;
    struct stat st {};
    head.regular_ = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (head.regular_) {
        head.size_ = static_cast<std::uint64_t>(st.st_size);
        head.head_ = readAt(fd, 0, static_cast<size_t>(std::min<std::uint64_t>(headBytes, head.size_)));
    }
    ::close(fd);
    return head;
}

size_t FileHead::headBytesFor(const std::filesystem::path& file) {
    const std::filesystem::path extension = file.extension();
    if (extension == ".png") return 24;   // signature and IHDR
    if (extension == ".wav") return 128;  // RIFF header, format and data chunk headers
    return 1024;                          // an SVG's opening tag
}

std::string FileHead::read(std::uint64_t at, size_t bytes) const {
    // A start at or past the end leaves nothing to read; a bare subtraction would wrap to a huge
    // count.
    const std::uint64_t left = at < size_ ? size_ - at : 0;
    const size_t wanted = static_cast<size_t>(std::min<std::uint64_t>(bytes, left));
    // Only a range wholly inside the head is served from it: with a head of 24 bytes, 8 bytes from
    // 16 need no open, 9 do if the file has them.
    if (at + wanted <= head_.size()) return head_.substr(static_cast<size_t>(at), wanted);
    const int fd = openForReading(file_);
    if (fd < 0) return {};
    std::string out = readAt(fd, at, wanted);
    ::close(fd);
    return out;
}

}  // namespace eng
