#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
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

// Heads of the asset files a text names, found and read on helper threads while the caller
// parses the text: the first lists them, then it and the others read their share in turn.
class HeadPrefetch {
public:
    // The file of an asset path, or nothing where the path may not be opened.
    using FileOf = std::function<std::optional<std::filesystem::path>(const std::string& path)>;

    HeadPrefetch() = default;
    ~HeadPrefetch();
    HeadPrefetch(const HeadPrefetch&) = delete;
    HeadPrefetch& operator=(const HeadPrefetch&) = delete;

    // The files named with one of `extensions` (".svg"), in the order the text names them, read
    // by up to `readers` threads. Without a thread to spare, nothing is read ahead and every
    // look-up misses.
    void start(std::shared_ptr<const std::string> text, std::vector<std::string> extensions, FileOf fileOf,
               int readers = 1);
    // The head read for the asset path, once, if a helper has read it by now: never waits.
    std::optional<FileHead> take(const std::string& path);
    // Stops the helpers after the files they read, and forgets what was not taken.
    void clear();

private:
    struct Entry {
        std::string path;
        std::optional<std::filesystem::path> file;
        FileHead head;
        bool taken = false;  // by the caller's thread only
    };
    // On the first helper: the list, then the other readers, then its share of the heads.
    void listAndRead(const std::string& text, const std::vector<std::string>& extensions,
                     const FileOf& fileOf, int readers);
    // Entries `first`, `first + step`, ...
    void readShare(size_t first, size_t step);

    std::thread lister_;
    std::vector<std::thread> readers_;  // started by the lister, joined after it
    std::atomic<bool> stop_{false};
    // The lister fills `entries_`, `byPath_` and `read_` before it sets `listed_`; a reader writes
    // entries_[i].head before it sets read_[i], and neither touches them after that.
    std::vector<Entry> entries_;
    std::vector<size_t> byPath_;  // indexes of entries_, sorted by path
    std::unique_ptr<std::atomic<bool>[]> read_;
    std::atomic<bool> listed_{false};
};

// The asset paths a JSON text names as plain strings ending in one of `extensions` (".svg"),
// each once, in the order they first stand: what a scene's sprites and clips will ask for. A
// string with escapes is left out.
std::vector<std::string> namedFiles(const std::string& text, const std::vector<std::string>& extensions);

}  // namespace eng
