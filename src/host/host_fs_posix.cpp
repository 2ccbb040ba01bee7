/*
 * Answers questions about host entries, directories, the clock and the working directory with
 * POSIX calls, handing failures back as errno values. Calls that a signal may interrupt go through
 * RetryInterrupted, and errno is read straight after, before another call can change it. The
 * status queries, by path, by open folder or by descriptor, end in one Fill, so an entry has the
 * same identity and times whichever way it was reached. A listing can leave its directory open,
 * and that descriptor then serves later lookups by name and status queries.
 */
#include "host/host_fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <ctime>
#include <string_view>

#include "host/host_paths.h"
#include "host/host_retry.h"

namespace karvex {
namespace {

// macOS names the nanosecond time fields differently from the other POSIX hosts, here and in
// ChangedTime.
timespec ModifiedTime(const struct stat& status) {
#if defined(__APPLE__)
    return status.st_mtimespec;
#else
    return status.st_mtim;
#endif
}

timespec ChangedTime(const struct stat& status) {
#if defined(__APPLE__)
    return status.st_ctimespec;
#else
    return status.st_ctim;
#endif
}

void Fill(const struct stat& status, HostEntryInfo& info) {
    info.directory = S_ISDIR(status.st_mode);
    info.regular = S_ISREG(status.st_mode);
    info.symbolicLink = S_ISLNK(status.st_mode);
    info.ownerMayWrite = (status.st_mode & S_IWUSR) != 0;
    // A negative size would turn into a huge one in the unsigned cast, so it counts as 0.
    info.size = status.st_size < 0 ? 0 : static_cast<std::uint64_t>(status.st_size);
    info.device = static_cast<std::uint64_t>(status.st_dev);
    info.inode = static_cast<std::uint64_t>(status.st_ino);
    const timespec modified = ModifiedTime(status);
    info.modifiedSeconds = modified.tv_sec;
    info.modifiedNanoseconds = modified.tv_nsec;
    const timespec changed = ChangedTime(status);
    info.changedSeconds = changed.tv_sec;
    info.changedNanoseconds = changed.tv_nsec;
}

HostEntryKind KindOf(const dirent& entry) {
#if defined(DT_REG) && defined(DT_DIR)
    if (entry.d_type == DT_REG)
        return HostEntryKind::File;
    if (entry.d_type == DT_DIR)
        return HostEntryKind::Directory;
#endif
    (void)entry;
    // Symbolic links, other special entries and file systems that give no type all end here, so
    // the caller must ask for the status to learn more.
    return HostEntryKind::Unknown;
}

}  // namespace

// On failure info keeps what it held, as Fill runs only after a successful call.
int HostEntryStatus(const std::string& path, bool followLinks, HostEntryInfo& info) {
    struct stat status {};
    if (RetryInterrupted(-1, [&] {
            return followLinks ? stat(path.c_str(), &status) : lstat(path.c_str(), &status);
        }) != 0)
        return errno;
    Fill(status, info);
    return 0;
}

int HostEntryStatusIn(const HostDirectory* folder, const std::string& folderPath,
                      std::string_view name, bool followLinks, HostEntryInfo& info) {
    // One name looked up in the folder, not every folder of its path again.
    std::array<char, NAME_MAX + 1> terminated;
    // The joined path takes over where the open folder cannot serve. A slash must not reach
    // fstatat: with "/etc" it would ignore the folder altogether. The size check also guards the
    // buffer, which has room for NAME_MAX bytes and the terminating zero.
    if (folder == nullptr || folder->fd < 0 || name.empty() || name.size() > NAME_MAX ||
        name.find('/') != std::string_view::npos)
        return HostEntryStatus(JoinHostPath(folderPath, name), followLinks, info);
    *std::copy(name.begin(), name.end(), terminated.begin()) = '\0';
    struct stat status {};
    if (RetryInterrupted(-1, [&] {
            return fstatat(folder->fd, terminated.data(), &status,
                           followLinks ? 0 : AT_SYMLINK_NOFOLLOW);
        }) != 0)
        return errno;
    Fill(status, info);
    return 0;
}

// ENOTDIR, a file standing where a folder is needed, does not count here, unlike in
// IsMissingPathError.
bool IsMissingEntryError(int hostError) {
    return hostError == ENOENT;
}

// AT_EACCESS asks for the effective user and group, the ones that a real access would be judged
// by.
int HostDirectoryEnterable(const std::string& path) {
    const int result =
        RetryInterrupted(-1, [&] { return faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS); });
    return result == 0 ? 0 : errno;
}

int ListHostDirectory(const std::string& path,
                      const std::function<void(std::string_view, HostEntryKind)>& take,
                      HostEntryInfo& directory, bool& haveInfo, bool& opened, HostDirectory* held) {
    haveInfo = false;
    // O_DIRECTORY makes the open itself fail on anything but a directory.
    const int fd = RetryInterrupted(
        -1, [&] { return open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    // Once fdopendir succeeds, the stream owns fd and closedir closes it; until then fd must be
    // closed by hand.
    DIR* handle = fd < 0 ? nullptr : RetryInterrupted<DIR*>(nullptr, [&] { return fdopendir(fd); });
    opened = handle != nullptr;
    if (handle == nullptr) {
        // Saved first, since close may set errno itself.
        const int error = errno;
        if (fd >= 0)
            close(fd);
        return error;
    }
    struct stat status {};
    // Asked of the descriptor, so the status belongs to the directory being listed even if the
    // path is renamed meanwhile.
    if (RetryInterrupted(-1, [&] { return fstat(fd, &status); }) == 0) {
        Fill(status, directory);
        haveInfo = true;
    }
    for (;;) {
        const dirent* entry = RetryInterrupted<dirent*>(nullptr, [&] { return readdir(handle); });
        if (entry == nullptr) {
            // A null entry means the end or a failure, and errno 0 is taken as the end.
            const int error = errno;
            // The caller gets a duplicate because closedir closes fd itself. Should dup fail, held
            // carries -1, and HostEntryStatusIn then goes by path.
            if (error == 0 && held != nullptr)
                *held = HostDirectory{dup(fd)};
            closedir(handle);
            return error;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // The name lies in the stream's own storage and may be overwritten by the next readdir, so
        // take must copy what it keeps.
        take(name, KindOf(*entry));
    }
}

bool HostPathTakesName(std::size_t pathLength) {
    // The 1 is for the separator, and the strict comparison leaves room for the terminating zero,
    // which PATH_MAX includes. With limits of 255 and 4096, a path of 3839 bytes passes and one of
    // 3840 does not.
    return pathLength + NAME_MAX + 1 < PATH_MAX;
}

int HostDirectoryStatus(const HostDirectory& directory, HostEntryInfo& info) {
    struct stat status {};
    if (RetryInterrupted(-1, [&] { return fstat(directory.fd, &status); }) != 0)
        return errno;
    Fill(status, info);
    return 0;
}

void HostClock(std::int64_t& seconds, std::int64_t& nanoseconds) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    seconds = now.tv_sec;
    nanoseconds = now.tv_nsec;
}

int HostWorkingDirectory(std::string& path) {
    std::vector<char> buffer(256);
    for (;;) {
        if (RetryInterrupted<char*>(
                nullptr, [&] { return getcwd(buffer.data(), buffer.size()); }) != nullptr) {
            path = buffer.data();
            return 0;
        }
        if (errno != ERANGE)
            return errno;
        // ERANGE means only that the buffer was too small: a path of 300 bytes fails at 256 and
        // fits at 512.
        buffer.resize(buffer.size() * 2);
    }
}

bool HostLocalTime(std::int64_t seconds, CalendarTime& local) {
    std::tm fields{};
    const std::time_t hostSeconds = static_cast<std::time_t>(seconds);
    // Casting back shows whether time_t could hold the value; with 32 bits, 4294967301 would
    // otherwise pass as 5.
    if (static_cast<std::int64_t>(hostSeconds) != seconds ||
        localtime_r(&hostSeconds, &fields) == nullptr)
        return false;
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    local = CalendarTime{fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                         fields.tm_hour,        fields.tm_min,     fields.tm_sec};
    return true;
}

}  // namespace karvex
