/*
 * Handles host paths as text, asks the host about folders, and reads whole files under a size
 * limit. The joining, holding and splitting functions work on the characters alone and never touch
 * the file system, so links and ".." must be resolved beforehand, as HostRealPath does. Both file
 * readers share ReadWhole, which opens or takes over a descriptor, checks what it refers to and
 * only then lets ReadToEnd fill the text.
 */
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "dos/dos_names.h"
#include "host/host_paths.h"
#include "host/host_retry.h"

namespace karvex {
namespace {

std::string_view WithoutTrailingSlashes(std::string_view folder) {
    // Stops at one character, so "/a//" becomes "/a" while "//" stays the root "/".
    while (folder.size() > 1 && folder.back() == '/')
        folder.remove_suffix(1);
    return folder;
}

}  // namespace

std::vector<HostDrive> HostDrives() {
    return {HostDrive{'C', "/"}};
}

bool HostPathIsAbsolute(std::string_view path) {
    return path.starts_with('/');
}

std::string JoinHostPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // A folder that ends in a slash gets no second one: "/" and "x" give "/x". An empty folder
    // gives "/x" too.
    if (path.empty() || path.back() != '/')
        path.push_back('/');
    path.append(name);
    return path;
}

bool HostFolderHolds(std::string_view folder, std::string_view path) {
    folder = WithoutTrailingSlashes(folder);
    // The root needs its own case, as its slash is already part of the folder and the test below
    // would look for another one.
    if (folder == "/")
        return path.starts_with('/');
    // The byte after the folder must be a slash, so "/a/b" holds "/a/b/c" but not "/a/bc".
    return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

std::vector<std::string> HostComponentsBelow(std::string_view folder, std::string_view path) {
    folder = WithoutTrailingSlashes(folder);
    // Clamped to the path's length, because substr throws when it starts beyond the end.
    const std::string_view rest =
        path.substr(std::min(folder == "/" ? 0 : folder.size(), path.size()));
    std::vector<std::string> components;
    for (const std::string_view component : SplitComponentsAt(rest, "/"))
        components.emplace_back(component);
    return components;
}

std::string HostFolderOf(std::string_view path) {
    // "/etc" gives "/", "a/b" gives "a", and "b" alone gives ".".
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string_view::npos)
        return ".";
    if (slash == 0)
        return "/";
    return std::string(path.substr(0, slash));
}

std::string HostHomeFolder() {
    // An empty HOME counts as unset, and the user database is asked instead.
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return home;
    if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr)
        return entry->pw_dir;
    return {};
}

int HostRealPath(const std::string& path, std::string& real) {
    // realpath writes up to PATH_MAX bytes into a buffer it is given; real changes only on
    // success.
    char resolved[PATH_MAX];
    if (RetryInterrupted<char*>(nullptr, [&] { return realpath(path.c_str(), resolved); }) ==
        nullptr)
        return errno;
    real = resolved;
    return 0;
}

int HostFolderReadable(const std::string& path) {
    // Listing needs read permission and entering needs search permission, so both are asked at
    // once, for the effective user.
    const int result = RetryInterrupted(
        -1, [&] { return faccessat(AT_FDCWD, path.c_str(), R_OK | X_OK, AT_EACCESS); });
    return result == 0 ? 0 : errno;
}

// ENOTDIR arises when a component on the way is a file, as in "/a/file/x".
bool IsMissingPathError(int hostError) {
    return hostError == ENOENT || hostError == ENOTDIR;
}

std::string HostErrorText(int hostError) {
    return std::strerror(hostError);
}

namespace {

// Reads fd to its end into file.text, at most limit bytes.
void ReadToEnd(int fd, std::size_t limit, HostTextFile& file) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            file.error = errno;
            break;
        }
        if (n == 0)
            break;
        file.text.append(buffer, static_cast<std::size_t>(n));
        // Checked after each block, so the text may pass the limit by up to one buffer before
        // reading stops. This also ends a device that never runs dry. Exactly limit bytes are
        // still accepted.
        if (file.text.size() > limit) {
            file.tooLarge = true;
            break;
        }
    }
    // A partial text is never handed out: the caller gets the whole file or none of it.
    if (file.error != 0 || file.tooLarge)
        file.text.clear();
}

// Reads the file at path, or fd itself when it is given (>= 0); streams only when asked.
HostTextFile ReadWhole(const std::string& path, int given, std::size_t limit, bool streams) {
    HostTextFile file;
    // Opened without waiting, so that a FIFO without a writer or a device cannot hold the
    // open up, when only a regular file is read; a stream given as such is waited for.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | (streams ? 0 : O_NONBLOCK);
    const int fd =
        given >= 0 ? given : RetryInterrupted(-1, [&] { return open(path.c_str(), flags); });
    if (fd < 0) {
        file.error = errno;
        return file;
    }
    // The open descriptor is checked, not the path, so the thing examined is the thing read.
    struct stat status {};
    if (RetryInterrupted(-1, [&] { return fstat(fd, &status); }) != 0) {
        file.error = errno;
    } else if (S_ISDIR(status.st_mode)) {
        file.isFolder = true;
    } else if (!S_ISREG(status.st_mode) && !streams) {
        file.notRegular = true;
    } else {
        ReadToEnd(fd, limit, file);
    }
    // Only a descriptor opened here is closed; a given one, such as standard input, stays open for
    // its owner.
    if (given < 0)
        close(fd);
    return file;
}

}  // namespace

HostTextFile ReadHostTextFile(const std::string& path, std::size_t limit) {
    return ReadWhole(path, -1, limit, false);
}

HostTextFile ReadHostInputFile(const std::string& path, std::size_t limit) {
    // A file really named "-" can be reached as "./-". Folders are refused here too, since streams
    // lifts only the regular-file rule.
    return ReadWhole(path, path == "-" ? STDIN_FILENO : -1, limit, true);
}

}  // namespace karvex
