// The console's host calls that find out about the standard streams and read standard input.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/console_host.h"
#include "host/signals.h"
#include "host/terminal.h"

namespace karvex {

ConsoleStreams FindConsoleStreams(bool readsInput) {
    ConsoleStreams streams;
    streams.inputIsTerminal = readsInput && isatty(0) == 1;
    streams.outputIsTerminal = isatty(1) == 1;
    struct stat output {};
    struct stat null {};
    streams.outputNeverWaits =
        fstat(1, &output) == 0 &&
        (S_ISREG(output.st_mode) ||
         (S_ISCHR(output.st_mode) && !streams.outputIsTerminal && stat("/dev/null", &null) == 0 &&
          S_ISCHR(null.st_mode) && null.st_rdev == output.st_rdev));
    streams.utf8 = (streams.inputIsTerminal || streams.outputIsTerminal) && LocaleIsUtf8();
    return streams;
}

bool StandardErrorIsTerminal() {
    return isatty(2) == 1;
}

void SetConsoleModes(const ConsoleStreams& streams) {
    // Only a run that reads its answers at the terminal changes its modes: one that asks
    // nothing there leaves them alone, so that it runs in the background of a shell (a change
    // of modes would stop it there).
    if (streams.inputIsTerminal) {
        SaveTerminalModes(0);
        EnterRawMode();
    }
}

InputRead ReadInputBytes(int fd, std::string& bytes) {
    char chunk[4096];
    for (;;) {
        // A signal that ends the run also ends the wait for an answer.
        if (AwaitInput(fd, -1) == InputWait::Stop)
            return InputRead::Stop;
        const ssize_t n = read(fd, chunk, sizeof chunk);
        // A stream left non-blocking has nothing yet: the wait above takes it up again.
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (n <= 0)
            return InputRead::Ended;
        bytes.append(chunk, static_cast<std::size_t>(n));
        return InputRead::Read;
    }
}

}  // namespace karvex
