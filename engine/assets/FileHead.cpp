#include "engine/assets/FileHead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <system_error>

namespace eng {

namespace {

// Up to `bytes` of the open file from `at`: fewer at its end or on a failed read.
std::string readAt(int fd, std::uint64_t at, size_t bytes) {
    std::string out(bytes, '\0');
    size_t got = 0;
    while (got < out.size()) {
        const ssize_t n = ::pread(fd, out.data() + got, out.size() - got, static_cast<off_t>(at + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    out.resize(got);
    return out;
}

// The next `needle` in the text at or after `from`, or nullptr.
const char* find(const char* from, const std::string& text, const std::string& needle) {
    const size_t left = static_cast<size_t>(text.data() + text.size() - from);
    return static_cast<const char*>(::memmem(from, left, needle.data(), needle.size()));
}

int openForReading(const std::filesystem::path& file) {
    return ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

// The start of the string whose closing quote is at `close`, or npos if it holds an escape or
// is not a string at all (the quote is the text's first character).
size_t stringStart(const std::string& text, size_t close) {
    const size_t open = close == 0 ? std::string::npos : text.rfind('"', close - 1);
    if (open == std::string::npos) return open;
    const bool escaped = std::memchr(text.data() + open, '\\', close - open) != nullptr;
    return escaped ? std::string::npos : open + 1;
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
    const std::uint64_t left = at < size_ ? size_ - at : 0;
    const size_t wanted = static_cast<size_t>(std::min<std::uint64_t>(bytes, left));
    if (at + wanted <= head_.size()) return head_.substr(static_cast<size_t>(at), wanted);
    const int fd = openForReading(file_);
    if (fd < 0) return {};
    std::string out = readAt(fd, at, wanted);
    ::close(fd);
    return out;
}

HeadPrefetch::~HeadPrefetch() { clear(); }

void HeadPrefetch::start(std::shared_ptr<const std::string> text, std::vector<std::string> extensions,
                         FileOf fileOf, int readers) {
    clear();
    try {
        lister_ = std::thread([this, text = std::move(text), extensions = std::move(extensions),
                               fileOf = std::move(fileOf),
                               readers] { listAndRead(*text, extensions, fileOf, std::max(readers, 1)); });
    } catch (const std::system_error&) {
    }
}

void HeadPrefetch::listAndRead(const std::string& text, const std::vector<std::string>& extensions,
                               const FileOf& fileOf, int readers) {
    for (std::string& path : namedFiles(text, extensions)) {
        std::optional<std::filesystem::path> file = fileOf(path);
        entries_.push_back({std::move(path), std::move(file), {}, false});
    }
    byPath_.resize(entries_.size());
    for (size_t i = 0; i < byPath_.size(); ++i) byPath_[i] = i;
    std::sort(byPath_.begin(), byPath_.end(),
              [this](size_t a, size_t b) { return entries_[a].path < entries_[b].path; });
    read_ = std::make_unique<std::atomic<bool>[]>(entries_.size());
    listed_ = true;
    const size_t shares = static_cast<size_t>(readers);
    size_t started = 1;
    try {
        for (; started < shares; ++started)
            readers_.emplace_back([this, started, shares] { readShare(started, shares); });
    } catch (const std::system_error&) {
    }
    readShare(0, shares);
    for (size_t share = started; share < shares; ++share) readShare(share, shares);  // no thread for it
}

void HeadPrefetch::readShare(size_t first, size_t step) {
    for (size_t i = first; i < entries_.size() && !stop_; i += step) {
        if (const auto& file = entries_[i].file)
            entries_[i].head = FileHead::read(*file, FileHead::headBytesFor(*file));
        read_[i] = true;
    }
}

std::optional<FileHead> HeadPrefetch::take(const std::string& path) {
    if (!listed_) return std::nullopt;
    const auto found =
        std::lower_bound(byPath_.begin(), byPath_.end(), path,
                         [this](size_t i, const std::string& p) { return entries_[i].path < p; });
    if (found == byPath_.end() || !read_[*found]) return std::nullopt;
    Entry& entry = entries_[*found];
    if (entry.path != path || !entry.file || entry.taken) return std::nullopt;
    entry.taken = true;
    return std::move(entry.head);
}

void HeadPrefetch::clear() {
    stop_ = true;
    if (lister_.joinable()) lister_.join();
    for (std::thread& reader : readers_) reader.join();
    readers_.clear();
    entries_.clear();
    byPath_.clear();
    read_.reset();
    listed_ = false;
    stop_ = false;
}

std::vector<std::string> namedFiles(const std::string& text, const std::vector<std::string>& extensions) {
    std::vector<std::pair<size_t, std::string>> found;  // where it stands, the path
    for (const std::string& extension : extensions) {
        const std::string ending = extension + '"';
        for (const char* at = text.data(); (at = find(at, text, ending)) != nullptr; ++at) {
            const size_t close = static_cast<size_t>(at - text.data()) + extension.size();
            const size_t start = stringStart(text, close);
            if (start != std::string::npos) found.emplace_back(start, text.substr(start, close - start));
        }
    }
    std::sort(found.begin(), found.end());
    std::set<std::string> seen;
    std::vector<std::string> paths;
    for (auto& [at, path] : found)
        if (seen.insert(path).second) paths.push_back(std::move(path));
    return paths;
}

}  // namespace eng
