// The terminal's bytes read as they come, for the console's key decoding.
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "host/console_host.h"
#include "host/signals.h"
#include "host/terminal.h"

namespace karvex {

bool MoreKeyBytesWithin(int fd, int milliseconds) {
    if (fd < 0)
        return false;
    pollfd wanted{fd, POLLIN, 0};
    for (;;) {
        const int ready = poll(&wanted, 1, milliseconds);
        if (ready >= 0)
            return ready > 0;
        if (errno != EINTR || PendingStopSignal() != 0)
            return true;  // let the read report the trouble, or the stop
    }
}

InputRead ReadTerminalInput(int fd, std::string& bytes, Key&) {
    // One byte at a time: what the terminal holds beyond the key being read stays there, for
    // the next answer or, after the last one, for the next program that reads the terminal.
    char byte = 0;
    for (;;) {
        // A stop signal received just before the read must not wait for the next key.
        const InputWait wait = AwaitInputOrScreenChange(fd, -1);
        if (wait == InputWait::Stop)
            return InputRead::Stop;
        if (wait == InputWait::Redraw)
            return InputRead::ScreenChanged;
        const ssize_t n = read(fd, &byte, 1);
        if (n > 0) {
            bytes.push_back(byte);
            return InputRead::Read;
        }
        if (n < 0 && errno == EINTR) {
            // A signal that ends the run also ends the wait for a key.
            if (PendingStopSignal() != 0)
                return InputRead::Stop;
            continue;
        }
        // In raw mode no key ends the input: its end, or an error of the terminal, is the
        // terminal's other end gone (a window or a link closed), whether a SIGHUP came or not.
        if ((n == 0 || errno == EIO) && TerminalInRawMode()) {
            NoteHangUp();
            return InputRead::Stop;
        }
        return InputRead::Ended;
    }
}

bool TerminalBytesWaiting(int fd) {
    pollfd wanted{fd, POLLIN, 0};
    return poll(&wanted, 1, 0) > 0;
}

bool InputArrivesWithin(int fd, int milliseconds) {
    pollfd wanted{fd, POLLIN, 0};
    return poll(&wanted, 1, milliseconds) != 0;
}

}  // namespace karvex
