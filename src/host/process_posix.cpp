#include "host/process.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>

#include "host/host_file.h"
#include "host/signals.h"

namespace karvex {
namespace {

// The pause before the type-ahead is emptied: long enough that a key typed as the message
// appears is not taken for the answer to it.
constexpr long PauseNanoseconds = 333'000'000;

// How long the bytes after a key's first byte may take to arrive (a terminal sends an arrow
// key's escape sequence at once).
constexpr int KeyRestMilliseconds = 50;

// Sleeps for the pause; a stop signal cuts it short. Returns false when it did.
bool Pause() {
    timespec left{0, PauseNanoseconds};
    while (nanosleep(&left, &left) != 0) {
        if (errno != EINTR || PendingStopSignal() != 0)
            return false;
    }
    return true;
}

// Reads and drops what follows a key's first byte while more of it keeps arriving.
void SwallowKeyRest(int inFd) {
    pollfd ready{inFd, POLLIN, 0};
    char rest[64];
    while (poll(&ready, 1, KeyRestMilliseconds) == 1 && (ready.revents & POLLIN) != 0) {
        if (read(inFd, rest, sizeof rest) <= 0)
            break;
    }
}

bool standardOutputWasClosed = false;

}  // namespace

void OpenClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor is the closed one: 0, 1 and 2 are looked at in order.
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            dup2(opened, fd);
            close(opened);
        }
        if (fd == 1)
            standardOutputWasClosed = true;
    }
}

bool StandardOutputWasClosed() {
    return standardOutputWasClosed;
}

std::string_view DocumentationPlace() {
    return "man karvex";
}

std::string EmptyFileCommand(std::string_view file) {
    return ": > " + std::string(file);
}

std::string LicensePlace() {
    // The program's own file, as the kernel names it, then up from its bin folder.
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length > 0) {
        std::string folder(self, static_cast<std::size_t>(length));
        folder.erase(folder.find_last_of('/') + 1);
        const std::string copyright = folder + "../share/doc/karvex/copyright";
        char resolved[4096];
        if (access(copyright.c_str(), R_OK) == 0 && realpath(copyright.c_str(), resolved))
            return resolved;
    }
    return "the LICENSE file of its source";
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

void WaitForKey(int inFd, int outFd, std::string_view prompt) {
    // One key, not shown, whatever the terminal's line discipline was: no line editing, no
    // echo, and Ctrl-C, Ctrl-S and the like count as keys.
    termios found{};
    termios quiet{};
    const bool haveModes = tcgetattr(inFd, &found) == 0;
    if (haveModes) {
        quiet = found;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
        quiet.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
        quiet.c_cc[VMIN] = 1;
        quiet.c_cc[VTIME] = 0;
        tcsetattr(inFd, TCSANOW, &quiet);
    }
    if (Pause()) {
        tcflush(inFd, TCIFLUSH);
        char key = 0;
        ssize_t n = 0;
        for (;;) {
            const InputWait wait = AwaitInputOrScreenChange(inFd, -1);
            if (wait == InputWait::Redraw) {
                // Continued after a stop, which put the shell's modes back: the wait's again,
                // and its prompt shown again below what the shell wrote.
                TakeResize();
                if (TakeContinue()) {
                    if (haveModes)
                        tcsetattr(inFd, TCSANOW, &quiet);
                    WriteStraight(outFd, "\r\n");
                    WriteStraight(outFd, prompt);
                }
                continue;
            }
            if (wait != InputWait::Ready)
                break;
            n = read(inFd, &key, 1);
            if (n >= 0 || errno != EINTR)
                break;
        }
        if (n == 1) {
            SwallowKeyRest(inFd);
            tcflush(inFd, TCIFLUSH);
        }
    }
    if (haveModes)
        tcsetattr(inFd, TCSANOW, &found);
}

}  // namespace karvex
