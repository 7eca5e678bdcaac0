#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace eng {

// The first bytes of a file (a picture's or a sound's header), its size and whether it is a
// regular file, taken in one open; bytes beyond the head are read from the file when asked.
class FileHead {
public:
    // Not blocking: a FIFO at the file's place must not stop the program at the open.
    static FileHead read(const std::filesystem::path& file, size_t headBytes);
    // How much of a file of this kind its size needs, by its extension.
    static size_t headBytesFor(const std::filesystem::path& file);

    const std::filesystem::path& file() const { return file_; }
    // Opened, and a regular file.
    bool readable() const { return regular_; }
    std::uint64_t size() const { return size_; }
    // Up to `bytes` from `at`; fewer at the end of the file.
    std::string read(std::uint64_t at, size_t bytes) const;

private:
    std::filesystem::path file_;
    bool regular_ = false;
    std::uint64_t size_ = 0;
    std::string head_;
};

}  // namespace eng
