#include "engine/device/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace eng {

namespace fs = std::filesystem;

namespace {

const std::string temporaryMark = ".tmp-";
// As many links as the kernel follows in one path before it gives up with ELOOP.
constexpr int maxLinkHops = 40;

std::string lastError() { return std::strerror(errno); }

fs::path folderOf(const fs::path& file) {
    const fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

std::string writeAll(int fd, const std::string& contents) {
    size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return "write failed: " + lastError();
        done += static_cast<size_t>(n);
    }
    return "";
}

// Makes the rename itself durable. Some file systems cannot sync a folder; that is no failure.
std::string syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return "cannot open folder " + folder.string() + ": " + lastError();
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    const std::string error = synced ? "" : "folder sync failed: " + lastError();
    ::close(fd);
    return error;
}

// Everything after the temporary is created: on failure the caller removes it.
std::string fillAndRename(int fd, const std::string& temporary, const fs::path& file,
                          const std::string& contents) {
    std::string error = writeAll(fd, contents);
    if (error.empty() && ::fsync(fd) != 0) error = "sync failed: " + lastError();
    if (::close(fd) != 0 && error.empty()) error = "close failed: " + lastError();
    if (!error.empty()) return error;
    if (::rename(temporary.c_str(), file.c_str()) != 0)
        return "cannot rename " + temporary + " to " + file.string() + ": " + lastError();
    return "";
}

bool renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // The file system cannot refuse to replace by itself: look first (one thread owns the store).
    std::error_code ec;
    if (fs::exists(fs::symlink_status(to, ec))) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

FileText readTextFile(const fs::path& file) {
    FileText result;
    // Not blocking: a FIFO or a device at the file's place must not stop the program at the open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        result.missing = errno == ENOENT || errno == ENOTDIR;
        result.error = result.missing ? "file not found" : "cannot open: " + lastError();
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.error = "not a regular file";
        ::close(fd);
        return result;
    }
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) result.error = "cannot read: " + lastError();
        if (n <= 0) break;
        result.text.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!result.error.empty()) result.text.clear();
    return result;
}

fs::path followLinks(const fs::path& file) {
    fs::path at = file;
    for (int hops = 0; hops < maxLinkHops; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(at, ec))) return at;
        const fs::path target = fs::read_symlink(at, ec);
        if (ec) return at;
        at = target.is_absolute() ? target : folderOf(at) / target;
    }
    return at;
}

std::string writeFile(const fs::path& file, const std::string& contents) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot open " + file.string() + ": " + lastError();
    std::string error = writeAll(fd, contents);
    // A regular file is flushed so that a full disk shows here; a device or a pipe cannot be.
    struct stat info {};
    if (error.empty() && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::fsync(fd) != 0)
        error = "sync failed: " + lastError();
    if (::close(fd) != 0 && error.empty()) error = "close failed: " + lastError();
    return error.empty() ? "" : "cannot write " + file.string() + ": " + error;
}

std::string writeFileAtomically(const fs::path& given, const std::string& contents) {
    const fs::path file = followLinks(given);
    const fs::path folder = folderOf(file);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return "cannot create folder " + folder.string() + ": " + ec.message();

    std::string temporary = (folder / (file.filename().string() + temporaryMark + "XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return "cannot create a temporary file in " + folder.string() + ": " + lastError();
    const std::string error = fillAndRename(fd, temporary, file, contents);
    if (!error.empty()) {
        ::unlink(temporary.c_str());
        return error;
    }
    return syncFolder(folder);
}

std::vector<fs::path> removeStaleTemporaries(const fs::path& file) {
    const std::string prefix = file.filename().string() + temporaryMark;
    std::vector<fs::path> removed;
    std::error_code ec;
    // Stepped by hand: the range-for form throws on a read error.
    for (fs::directory_iterator it(folderOf(file), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path path = it->path();
        std::error_code removeError;
        if (path.filename().string().starts_with(prefix) && fs::remove(path, removeError))
            removed.push_back(path);
    }
    return removed;
}

MovedFile moveAsideUnique(const fs::path& file, const std::string& suffix) {
    for (int n = 0; n < 10000; ++n) {
        fs::path to = file;
        to += suffix + (n == 0 ? "" : "-" + std::to_string(n));
        if (renameNoReplace(file, to)) return {to, ""};
        if (errno != EEXIST) return {{}, "cannot rename to " + to.string() + ": " + lastError()};
    }
    return {{}, "no free name left for " + file.string() + suffix};
}

}  // namespace eng
