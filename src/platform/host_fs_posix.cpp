/*
 * Answers questions about host directories, entries, paths and time through POSIX calls. Calls
 * that a signal can interrupt go through RetryInterrupted, which leaves errno as the last try set
 * it, so it can be returned directly afterwards. Functions with an int result give 0 or that
 * errno. Entry details from a path and from an open directory pass through the same conversion, so
 * both are filled alike.
 */
#include "platform/host_fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string_view>

#include "platform/host_retry.h"

namespace karvex {
namespace {

timespec ModifiedTime(const struct stat& status) {
#if defined(__APPLE__)
    return status.st_mtimespec;
#else
    return status.st_mtim;
#endif
}

void Fill(const struct stat& status, HostEntryInfo& info) {
    info.directory = S_ISDIR(status.st_mode);
    info.regular = S_ISREG(status.st_mode);
    // Can be true only for a status taken with lstat, because stat and fstat never describe the
    // link itself.
    info.symbolicLink = S_ISLNK(status.st_mode);
    info.ownerMayWrite = (status.st_mode & S_IWUSR) != 0;
    // A negative size would turn into a huge unsigned number, so it counts as 0.
    info.size = status.st_size < 0 ? 0 : static_cast<std::uint64_t>(status.st_size);
    info.device = static_cast<std::uint64_t>(status.st_dev);
    info.inode = static_cast<std::uint64_t>(status.st_ino);
    const timespec modified = ModifiedTime(status);
    info.modifiedSeconds = modified.tv_sec;
    info.modifiedNanoseconds = modified.tv_nsec;
}

}  // namespace

// On failure info keeps its former contents.
int HostEntryStatus(const std::string& path, bool followLinks, HostEntryInfo& info) {
    struct stat status {};
    if (RetryInterrupted(-1, [&] {
            return followLinks ? stat(path.c_str(), &status) : lstat(path.c_str(), &status);
        }) != 0)
        return errno;
    Fill(status, info);
    return 0;
}

bool IsMissingEntryError(int hostError) {
    return hostError == ENOENT;
}

// AT_EACCESS checks against the effective user and group; plain access would use the real ones.
int HostDirectoryEnterable(const std::string& path) {
    const int result =
        RetryInterrupted(-1, [&] { return faccessat(AT_FDCWD, path.c_str(), X_OK, AT_EACCESS); });
    return result == 0 ? 0 : errno;
}

// Names are appended without clearing the vector, and those read before an error stay in it.
// opened tells a directory that could not be opened from one that failed while being read.
int ListHostDirectory(const std::string& path, std::vector<std::string>& names,
                      HostEntryInfo& directory, bool& haveInfo, bool& opened) {
    haveInfo = false;
    DIR* handle = RetryInterrupted<DIR*>(nullptr, [&] { return opendir(path.c_str()); });
    opened = handle != nullptr;
    if (handle == nullptr)
        return errno;
    struct stat status {};
    // Asking the open handle describes the very directory being listed, even if the path is
    // renamed meanwhile. A failure here only leaves haveInfo false.
    if (RetryInterrupted(-1, [&] { return fstat(dirfd(handle), &status); }) == 0) {
        Fill(status, directory);
        haveInfo = true;
    }
    for (;;) {
        const dirent* entry = RetryInterrupted<dirent*>(nullptr, [&] { return readdir(handle); });
        if (entry == nullptr) {
            // Null with errno still 0 is the normal end, so this returns 0 then. It is saved first
            // because closedir may change errno.
            const int error = errno;
            closedir(handle);
            return error;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        names.emplace_back(name);
    }
}

bool HostPathTakesName(std::size_t pathLength) {
    // The 1 is for the separator, and the strict comparison leaves room for the terminating null.
    // With limits of 255 and 4096, a path of 3839 bytes passes (4095) and one of 3840 does not.
    return pathLength + NAME_MAX + 1 < PATH_MAX;
}

std::int64_t HostClockSeconds() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec;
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
        // ERANGE means the path did not fit, so the next try has twice the room: 256, 512, 1024
        // bytes.
        buffer.resize(buffer.size() * 2);
    }
}

bool HostLocalTime(std::int64_t seconds, CalendarTime& local) {
    std::tm fields{};
    const std::time_t hostSeconds = static_cast<std::time_t>(seconds);
    // The round trip catches seconds that a narrower time_t cannot hold. When this fails, local is
    // not changed.
    if (static_cast<std::int64_t>(hostSeconds) != seconds ||
        localtime_r(&hostSeconds, &fields) == nullptr)
        return false;
    // tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
    local = CalendarTime{fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
                         fields.tm_hour,        fields.tm_min,     fields.tm_sec};
    return true;
}

}  // namespace karvex
