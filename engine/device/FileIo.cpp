#include "engine/device/FileIo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace eng {

namespace fs = std::filesystem;

namespace {

const std::string temporaryMark = ".tmp-";
// mkstemp's part of a temporary's name: six letters or digits.
constexpr size_t uniquePartLength = 6;
// As many links as the kernel follows in one path before it gives up with ELOOP.
constexpr int maxLinkHops = 40;

std::string lastError() { return std::strerror(errno); }

fs::path folderOf(const fs::path& file) {
    const fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

Result<void> writeAll(int fd, const std::string& contents) {
    size_t done = 0;
    while (done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Failure{"write failed: " + lastError()};
        done += static_cast<size_t>(n);
    }
    return {};
}

// Makes the rename itself durable. Some file systems cannot sync a folder; that is no failure.
Result<void> syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Failure{"cannot open folder " + folder.string() + ": " + lastError()};
    const bool synced = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    const std::string error = synced ? "" : "folder sync failed: " + lastError();
    ::close(fd);
    if (!synced) return Failure{error};
    return {};
}

// Everything after the temporary is created: on failure the caller removes it.
Result<void> fillAndRename(int fd, const std::string& temporary, const fs::path& file,
                           const std::string& contents) {
    Result<void> written = writeAll(fd, contents);
    if (written && ::fsync(fd) != 0) written = Failure{"sync failed: " + lastError()};
    if (::close(fd) != 0 && written) written = Failure{"close failed: " + lastError()};
    if (!written) return written;
    // The temporary's random name stays out of the message: the same cause gives the same words.
    if (::rename(temporary.c_str(), file.c_str()) != 0)
        return Failure{"cannot rename a temporary file to " + file.string() + ": " + lastError()};
    return {};
}

bool isOwnTemporary(const std::string& name, const std::string& prefix) {
    if (name.size() != prefix.size() + uniquePartLength || !name.starts_with(prefix)) return false;
    return std::all_of(name.begin() + static_cast<long>(prefix.size()), name.end(),
                       [](unsigned char c) { return std::isalnum(c) != 0; });
}

std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISLNK(mode)) return "a symbolic link";
    return "not a regular file";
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

Result<std::optional<std::string>> readTextFileIfPresent(const fs::path& file) {
    // Not blocking: a FIFO or a device at the file's place must not stop the program at the open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::optional<std::string>();
        return Failure{"cannot open: " + lastError()};
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Failure{"not a regular file"};
    }
    // Read straight into the text, in one call for a file that does not grow meanwhile.
    std::string text(static_cast<size_t>(info.st_size) + 1, '\0');
    std::string error;
    size_t got = 0;
    for (;;) {
        if (got == text.size()) text.resize(text.size() * 2);
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = "cannot read: " + lastError();
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    text.resize(got);
    ::close(fd);
    if (!error.empty()) return Failure{error};
    return std::optional<std::string>(std::move(text));
}

Result<std::string> readTextFile(const fs::path& file) {
    Result<std::optional<std::string>> read = readTextFileIfPresent(file);
    if (!read) return Failure{read.error()};
    if (!read.value()) return Failure{"file not found"};
    return std::move(*read.value());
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

Result<void> writeFile(const fs::path& file, const std::string& contents) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Failure{"cannot open " + file.string() + ": " + lastError()};
    Result<void> written = writeAll(fd, contents);
    // A regular file is flushed so that a full disk shows here; a device or a pipe cannot be.
    struct stat info {};
    if (written && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::fsync(fd) != 0)
        written = Failure{"sync failed: " + lastError()};
    if (::close(fd) != 0 && written) written = Failure{"close failed: " + lastError()};
    if (!written) return Failure{"cannot write " + file.string() + ": " + written.error()};
    return {};
}

std::optional<std::string> irregularKind(const fs::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return std::nullopt;
    return kindOf(info.st_mode);
}

Result<void> writeFileAtomically(const fs::path& given, const std::string& contents) {
    const fs::path file = followLinks(given);
    // A rename would put a regular file in the place of a device or a pipe (as root, /dev/null).
    if (const std::optional<std::string> kind = irregularKind(file))
        return Failure{file.string() + " is " + *kind + ", not a regular file; it is left as it is"};
    const fs::path folder = folderOf(file);
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return Failure{"cannot create folder " + folder.string() + ": " + ec.message()};
    removeStaleTemporaries(file);

    std::string temporary = (folder / (file.filename().string() + temporaryMark + "XXXXXX")).string();
    const int fd = ::mkstemp(temporary.data());
    if (fd < 0) return Failure{"cannot create a temporary file in " + folder.string() + ": " + lastError()};
    if (Result<void> renamed = fillAndRename(fd, temporary, file, contents); !renamed) {
        ::unlink(temporary.c_str());
        return renamed;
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
        if (isOwnTemporary(path.filename().string(), prefix) && it->is_regular_file(removeError) &&
            fs::remove(path, removeError))
            removed.push_back(path);
    }
    return removed;
}

Result<fs::path> moveAsideUnique(const fs::path& file, const std::string& suffix) {
    for (int n = 0; n < 10000; ++n) {
        fs::path to = file;
        to += suffix + (n == 0 ? "" : "-" + std::to_string(n));
        if (renameNoReplace(file, to)) return to;
        if (errno != EEXIST) return Failure{"cannot rename to " + to.string() + ": " + lastError()};
    }
    return Failure{"no free name left for " + file.string() + suffix};
}

}  // namespace eng
