#include "platform/process.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>

#include "platform/signals.h"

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

// How often a wait for a stream that takes no output looks for a stop signal: the signal may
// come just before the wait begins, when it cannot interrupt it.
constexpr int StopCheckMilliseconds = 100;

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

StreamWrite WriteToStream(int fd, std::string_view bytes, int limitMs, std::size_t& done) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    done = 0;
    if (fd < 0 && !bytes.empty()) {
        errno = EBADF;  // poll would wait on it for ever
        return StreamWrite::Refused;
    }
    while (done < bytes.size()) {
        int wait = StopCheckMilliseconds;
        if (limitMs >= 0) {
            const auto spent =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
            const long left = limitMs - static_cast<long>(spent.count());
            if (left <= 0)
                return StreamWrite::TimedOut;
            wait = static_cast<int>(std::min<long>(left, wait));
        } else if (PendingStopSignal() != 0) {
            return StreamWrite::Stopped;
        }
        // The write is made only once the stream has room, and no larger than a pipe takes
        // at once then, so that it never blocks past a stop signal or the limit.
        pollfd ready{fd, POLLOUT, 0};
        const int polled = poll(&ready, 1, wait);
        if (polled == 0 || (polled < 0 && errno == EINTR))
            continue;
        if (polled < 0)
            return StreamWrite::Refused;
        const std::size_t chunk = std::min<std::size_t>(bytes.size() - done, PIPE_BUF);
        const ssize_t n = write(fd, bytes.data() + done, chunk);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (n == 0)
            errno = ENOSPC;
        return StreamWrite::Refused;
    }
    return StreamWrite::Written;
}

bool WriteStraight(int fd, std::string_view bytes) {
    std::size_t done = 0;
    const int limit = PendingStopSignal() != 0 ? EndingWriteMilliseconds : -1;
    return WriteToStream(fd, bytes, limit, done) == StreamWrite::Written;
}

void WaitForKey(int inFd) {
    // One key, not shown, whatever the terminal's line discipline was: no line editing, no
    // echo, and Ctrl-C, Ctrl-S and the like count as keys.
    termios found{};
    const bool haveModes = tcgetattr(inFd, &found) == 0;
    if (haveModes) {
        termios quiet = found;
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
        while (AwaitInput(inFd, -1) == InputWait::Ready) {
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
