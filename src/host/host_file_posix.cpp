#include "host/host_file.h"

#include <string_view>

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>

#include "host/host_paths.h"
#include "host/host_retry.h"
#include "host/signals.h"

namespace karvex {
namespace {

// A read or an open that a signal interrupted is tried again, unless the signal is one that
// ends the run: then the call gives back HostStop, and its caller ends the run.
bool StopPending() {
    return PendingStopSignal() != 0;
}

int AccessFlags(HostAccess access) {
    switch (access) {
        case HostAccess::ReadOnly:
            return O_RDONLY;
        case HostAccess::WriteOnly:
            return O_WRONLY;
        case HostAccess::ReadWrite:
            return O_RDWR;
    }
    return O_RDONLY;
}

// Takes over a handle just opened: refuses a directory, and makes transfers wait again (the
// handle was opened without waiting so that a pipe or a device cannot hold up the open).
int Adopt(int fd, HostFile& file) {
    struct stat info {};
    if (RetryInterrupted(-1, [&] { return fstat(fd, &info); }) != 0) {
        const int error = errno;
        close(fd);
        return error;
    }
    if (S_ISDIR(info.st_mode)) {
        close(fd);
        return EISDIR;
    }
    // Transfers of a regular file never wait, whatever the flag says.
    if (!S_ISREG(info.st_mode)) {
        const int flags = fcntl(fd, F_GETFL);
        if (flags != -1)
            fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    file = HostFile{};
    file.fd = fd;
    file.regular = S_ISREG(info.st_mode);
    return 0;
}

int OpenWithFlags(const std::string& hostPath, int flags, HostFile& file) {
    for (;;) {
        const int fd = open(hostPath.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
        if (fd >= 0)
            return Adopt(fd, file);
        if (errno != EINTR)
            return errno;
        if (StopPending())
            return HostStop;
    }
}

}  // namespace

void DropHostHandle(int handle) {
    close(handle);
}

int OpenHostFile(const std::string& hostPath, HostAccess access, HostFile& file) {
    const int error = OpenWithFlags(hostPath, AccessFlags(access), file);
    if (error == 0)
        file.writeOnly = access == HostAccess::WriteOnly;
    return error;
}

int CreateHostFile(const std::string& hostPath, HostFile& file) {
    return OpenWithFlags(hostPath, O_WRONLY | O_CREAT, file);
}

int CreateNewHostFile(const std::string& hostPath, HostFile& file) {
    return OpenWithFlags(hostPath, O_WRONLY | O_CREAT | O_EXCL, file);
}

bool IsExistingEntryError(int hostError) {
    return hostError == EEXIST;
}

int ReadHostFile(HostFile& file, std::span<char> buffer, std::size_t& count) {
    count = 0;
    // Each read is a point where the run can end cleanly: a stop signal received since the
    // last one is given back here, so that a file that never ends (a device) or one that takes
    // long cannot hold up the end of the run.
    if (StopPending())
        return HostStop;
    for (;;) {
        const ssize_t n = read(file.fd, buffer.data(), buffer.size());
        if (n >= 0) {
            count = static_cast<std::size_t>(n);
            return 0;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A handle opened without waiting, and no status taken: a device or a pipe. Its
            // transfers wait from now on.
            const int error = errno;
            struct stat info {};
            if (RetryInterrupted(-1, [&] { return fstat(file.fd, &info); }) != 0 ||
                S_ISREG(info.st_mode))
                return error;
            file.regular = false;
            const int flags = fcntl(file.fd, F_GETFL);
            if (flags == -1 || fcntl(file.fd, F_SETFL, flags & ~O_NONBLOCK) == -1)
                return error;
            continue;
        }
        if (errno != EINTR) {
            const int error = errno;
            // What failed tells how the failure reads: a device's or a disk file's.
            struct stat info {};
            if (RetryInterrupted(-1, [&] { return fstat(file.fd, &info); }) == 0)
                file.regular = S_ISREG(info.st_mode);
            return error;
        }
        if (StopPending())
            return HostStop;
    }
}

int OpenHostFileReading(const HostDirectory* directory, const char* name, HostFile& file,
                        std::span<char> buffer, std::size_t& count, int& readError) {
    count = 0;
    readError = 0;
    const int at = directory != nullptr ? directory->fd : AT_FDCWD;
    int fd = -1;
    for (;;) {
        fd = openat(at, name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd >= 0)
            break;
        if (errno != EINTR)
            return errno;
        if (StopPending())
            return HostStop;
    }
    file = HostFile{};
    file.fd = fd;
    // A disk file until a read says otherwise: its status is taken only when a read fails or
    // would wait.
    file.regular = true;
    readError = ReadHostFile(file, buffer, count);
    if (readError == EISDIR) {
        // A directory opens on the host, but not under DOS.
        CloseHostFile(file);
        readError = 0;
        return EISDIR;
    }
    return 0;
}

int ReadHostFileAt(HostFile& file, std::uint64_t offset, std::span<char> buffer,
                   std::size_t& count) {
    count = 0;
    while (count < buffer.size()) {
        const ssize_t n = pread(file.fd, buffer.data() + count, buffer.size() - count,
                                static_cast<off_t>(offset + count));
        if (n == 0)
            return 0;
        if (n > 0) {
            count += static_cast<std::size_t>(n);
            continue;
        }
        if (errno != EINTR)
            return errno;
        if (StopPending())
            return HostStop;
    }
    return 0;
}

namespace {

// How often a wait for a stream that takes no output looks for a stop signal: the signal may
// come just before the wait begins, when it cannot interrupt it.
constexpr int StopCheckMilliseconds = 100;

// The limit of WriteAllToStream that there is none: the wait lasts until a stop signal.
constexpr int NoLimit = -1;

// The most a write to a stream that takes any write gives it at once.
constexpr std::size_t LargeStreamWrite = std::size_t{1} << 20;

// Writes to a stream only once it has room, and no more than a pipe then takes at once, so
// that the write never blocks past a stop signal or the limit.
int WriteAllToStream(int fd, std::span<const char> bytes, int waitMs, std::size_t& count) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    if (fd < 0 && !bytes.empty())
        return EBADF;  // poll would wait on it for ever
    // A disk file, or a device that is no terminal (/dev/null), takes a write of any size
    // without waiting: more than a pipe's share is written at once there. Only a text longer
    // than that share asks.
    std::size_t most = PIPE_BUF;
    if (bytes.size() - count > PIPE_BUF) {
        struct stat status {};
        if (fstat(fd, &status) == 0 &&
            (S_ISREG(status.st_mode) || (S_ISCHR(status.st_mode) && isatty(fd) == 0)))
            most = LargeStreamWrite;
    }
    while (count < bytes.size()) {
        int wait = StopCheckMilliseconds;
        if (waitMs >= 0) {
            const auto spent =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
            const long left = waitMs - static_cast<long>(spent.count());
            if (left <= 0)
                return HostTimedOut;
            wait = static_cast<int>(std::min<long>(left, wait));
        } else if (StopPending()) {
            return HostStop;
        }
        pollfd ready{fd, POLLOUT, 0};
        const int polled = poll(&ready, 1, wait);
        if (polled == 0 || (polled < 0 && errno == EINTR))
            continue;
        if (polled < 0)
            return errno;
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - count, most);
        const ssize_t n = write(fd, bytes.data() + count, chunk);
        if (n > 0) {
            count += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0)
            return ENOSPC;
        // A stream left non-blocking that has no room after all: the wait takes it up again.
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
            return errno;
    }
    return 0;
}

}  // namespace

// The one write loop of the program. An interrupted write to a file is always carried on, a
// stop signal too: what the lists were given reaches them, and a file's write does not wait
// for long.
int WriteAllBytes(int fd, std::span<const char> bytes, const std::uint64_t* offset,
                  std::size_t& count, StreamWait wait, int limitMs) {
    count = 0;
    if (offset == nullptr && wait != StreamWait::NotAStream)
        return WriteAllToStream(fd, bytes, wait == StreamWait::Limited ? limitMs : NoLimit, count);
    while (count < bytes.size()) {
        const ssize_t n = offset == nullptr ? write(fd, bytes.data() + count, bytes.size() - count)
                                            : pwrite(fd, bytes.data() + count, bytes.size() - count,
                                                     static_cast<off_t>(*offset + count));
        if (n > 0) {
            count += static_cast<std::size_t>(n);
            continue;
        }
        if (n == 0)
            return ENOSPC;
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

int CutHostFile(HostFile& file, std::uint64_t length) {
    if (!file.regular)
        return 0;
    while (ftruncate(file.fd, static_cast<off_t>(length)) != 0) {
        if (errno == EINVAL && (fcntl(file.fd, F_GETFL) & O_ACCMODE) == O_RDONLY)
            return EBADF;  // not open for writing, as a write to it reports
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

int HostFileLength(HostFile& file, std::uint64_t& length) {
    length = 0;
    struct stat info {};
    if (RetryInterrupted(-1, [&] { return fstat(file.fd, &info); }) != 0)
        return errno;
    if (S_ISREG(info.st_mode))
        length = static_cast<std::uint64_t>(info.st_size);
    return 0;
}

int CloseHostFile(HostFile& file) {
    if (file.fd < 0)
        return 0;
    int error = 0;
    if (file.syncAtClose && file.regular) {
        while (fsync(file.fd) != 0) {
            // A file system that cannot flush this file has nothing more to give it.
            if (errno == EINVAL || errno == EROFS || errno == ENOTSUP)
                break;
            if (errno != EINTR) {
                error = errno;
                break;
            }
        }
    }
    const int fd = std::exchange(file.fd, -1);
    // The handle is gone after close() whatever it answers; EINTR is no failure.
    if (close(fd) != 0 && errno != EINTR && error == 0)
        error = errno;
    return error;
}

std::string HostPathOfOpenFile(const HostFile& file) {
    struct stat held {};
    if (file.fd < 0 || RetryInterrupted(-1, [&] { return fstat(file.fd, &held); }) != 0)
        return {};
    // The descriptor's own name, where the host has one that leads to the same file.
    for (const char* folder : {"/dev/fd/", "/proc/self/fd/"}) {
        const std::string path = folder + std::to_string(file.fd);
        struct stat named {};
        if (RetryInterrupted(-1, [&] { return stat(path.c_str(), &named); }) == 0 &&
            named.st_dev == held.st_dev && named.st_ino == held.st_ino)
            return path;
    }
    return {};
}

namespace {

// The folder that holds a host path's last name.
std::string ParentFolderOf(std::string_view path) {
    while (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string(".")
           : slash == 0                    ? std::string("/")
                                           : std::string(path.substr(0, slash));
}

}  // namespace

int LockHostFile(HostFile& file) {
    return RetryInterrupted(-1, [&] { return flock(file.fd, LOCK_EX | LOCK_NB); }) == 0 ? 0 : errno;
}

int RemoveHostFile(const std::string& hostPath) {
    return RetryInterrupted(-1, [&] { return unlink(hostPath.c_str()); }) == 0 ? 0 : errno;
}

int RenameHostFileOver(const std::string& from, const std::string& to) {
    return RetryInterrupted(-1, [&] { return rename(from.c_str(), to.c_str()); }) == 0 ? 0 : errno;
}

int LinkHostFile(const std::string& existing, const std::string& newPath) {
    return RetryInterrupted(-1, [&] { return link(existing.c_str(), newPath.c_str()); }) == 0
               ? 0
               : errno;
}

int HostFileReplaceable(const std::string&) {
    return 0;
}

int TakeHostFileMode(HostFile& file, const std::string& modelPath) {
    struct stat model {};
    if (RetryInterrupted(-1, [&] { return stat(modelPath.c_str(), &model); }) != 0)
        return errno == ENOENT ? 0 : errno;
    if (geteuid() == 0 &&
        RetryInterrupted(-1, [&] { return fchown(file.fd, model.st_uid, model.st_gid); }) != 0)
        return errno;
    // The owner first: giving a file away clears its set-user and set-group bits.
    if (RetryInterrupted(-1, [&] { return fchmod(file.fd, model.st_mode & 07777); }) != 0)
        return errno;
    return 0;
}

int SyncHostDirectoryOf(const std::string& hostPath) {
    const std::string folder = ParentFolderOf(hostPath);
    const int fd = RetryInterrupted(
        -1, [&] { return open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (fd < 0)
        return errno;
    int error = RetryInterrupted(-1, [&] { return fsync(fd); }) == 0 ? 0 : errno;
    // A file system that cannot flush a directory has nothing to flush.
    if (error == EINVAL || error == EROFS)
        error = 0;
    close(fd);
    return error;
}

int SyncHostFile(HostFile& file) {
    while (fsync(file.fd) != 0) {
        // A file system that cannot flush this file has nothing more to give it.
        if (errno == EINVAL || errno == EROFS || errno == ENOTSUP)
            return 0;
        if (errno != EINTR)
            return errno;
    }
    return 0;
}

int HostFileWritable(const std::string& hostPath) {
    if (RetryInterrupted(
            -1, [&] { return faccessat(AT_FDCWD, hostPath.c_str(), W_OK, AT_EACCESS); }) == 0)
        return 0;
    return errno == ENOENT ? 0 : errno;
}

bool HostFileIsAt(const HostFile& file, const std::string& hostPath) {
    struct stat held {};
    struct stat named {};
    return RetryInterrupted(-1, [&] { return fstat(file.fd, &held); }) == 0 &&
           RetryInterrupted(-1, [&] { return lstat(hostPath.c_str(), &named); }) == 0 &&
           held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

int HostReplacedPath(const std::string& hostPath, std::string& replaced) {
    replaced = hostPath;
    struct stat status {};
    if (RetryInterrupted(-1, [&] { return lstat(hostPath.c_str(), &status); }) != 0)
        return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(status.st_mode))
        return 0;
    return HostRealPath(hostPath, replaced);
}

bool HostParentExists(const std::string& hostPath) {
    const std::string parent = ParentFolderOf(hostPath);
    struct stat info {};
    return RetryInterrupted(-1, [&] { return stat(parent.c_str(), &info); }) == 0 &&
           S_ISDIR(info.st_mode);
}

}  // namespace karvex
