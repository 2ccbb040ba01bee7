#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/host_file.h"
#include "host/host_replace.h"
#include "host/signals.h"

namespace karvex {
namespace {

// The path whose entry is to be replaced: a symbolic link's target, so that the link stays.
std::string EntryToReplace(const std::string& hostPath) {
    struct stat status {};
    if (lstat(hostPath.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
        return hostPath;
    char resolved[PATH_MAX];
    if (realpath(hostPath.c_str(), resolved) == nullptr)
        return hostPath;
    return resolved;
}

// The permission bits a file created now would have: 0666 less the file creation mask.
mode_t CreationMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The stop signals held back while the temporary file exists, so that none ends the process
// between its making and its rename or removal and leaves it behind; one that came meanwhile
// acts when the scope ends, the file then being in place or gone.
struct StopSignalsHeld {
    sigset_t previous{};
    StopSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (const int signal : StopSignalNumbers())
            sigaddset(&held, signal);
        sigprocmask(SIG_BLOCK, &held, &previous);
    }
    ~StopSignalsHeld() { sigprocmask(SIG_SETMASK, &previous, nullptr); }
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;
};

}  // namespace

int ReplaceHostFile(const std::string& hostPath, std::span<const char> bytes) {
    const std::string target = EntryToReplace(hostPath);
    struct stat old {};
    const mode_t mode = stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : CreationMode();

    const StopSignalsHeld stopSignalsHeld;
    std::string name = target + ".karvex-XXXXXX";
    std::vector<char> pattern(name.begin(), name.end());
    pattern.push_back('\0');
    int fd = -1;
    do {
        fd = mkstemp(pattern.data());
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    name.assign(pattern.data());
    HostFile file;
    file.fd = fd;
    file.regular = true;
    file.syncAtClose = true;

    int error = 0;
    std::size_t count = 0;
    if (fchmod(fd, mode) != 0) {
        error = errno;
    } else {
        error = WriteAllBytes(fd, bytes, nullptr, count);
    }
    // The close flushes the file to stable storage before the rename makes it the file.
    if (const int closeError = CloseHostFile(file); error == 0)
        error = closeError;
    if (error == 0)
        error = RenameHostFileOver(name, target);
    if (error != 0)
        RemoveHostFile(name);
    return error;
}

}  // namespace karvex
