#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace eng {

// The first bytes of a file (a picture's or a sound's header), its size and whether it is a
// regular file, taken in one open; bytes beyond the head are read from the file when asked.
class FileHead {
public:
    // Not blocking: a FIFO at the file's place must not stop the program at the open.
    static FileHead read(const std::filesystem::path& file, size_t headBytes);
    // How much of a file of this kind its size needs, by its extension.
    static size_t headBytesFor(const std::filesystem::path& file);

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

// Heads of the asset files a text names, found and read on a helper thread while the caller
// parses the text.
class HeadPrefetch {
public:
    // The file of an asset path, or nothing where the path may not be opened.
    using FileOf = std::function<std::optional<std::filesystem::path>(const std::string& path)>;

    HeadPrefetch() = default;
    ~HeadPrefetch();
    HeadPrefetch(const HeadPrefetch&) = delete;
    HeadPrefetch& operator=(const HeadPrefetch&) = delete;

    // The files named with one of `extensions` (".svg"). Without a thread to spare, nothing is
    // read ahead and every look-up misses.
    void start(std::shared_ptr<const std::string> text, std::vector<std::string> extensions, FileOf fileOf);
    // The head read for the asset path, once, if the helper is through with all it reads.
    std::optional<FileHead> take(const std::string& path);
    // Stops the helper after the file it reads, and forgets what was not taken.
    void clear();

private:
    void collect();

    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> finished_{false};
    std::vector<std::pair<std::string, FileHead>> read_;  // by the helper, until it is joined
    std::map<std::string, FileHead> ready_;
};

// The asset paths a JSON text names as plain strings ending in one of `extensions` (".svg"):
// what a scene's sprites and clips will ask for. A string with escapes is left out.
std::vector<std::string> namedFiles(const std::string& text, const std::vector<std::string>& extensions);

}  // namespace eng
