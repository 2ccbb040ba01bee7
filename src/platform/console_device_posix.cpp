// The console device's side that talks to the host: which standard streams are terminals,
// and reading standard input.
#include "platform/console_device.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/signals.h"
#include "platform/terminal.h"

namespace karvex {

void OpenConsoleDevice(ConsoleDevice& device, bool readsInput) {
    device.inFd = readsInput ? 0 : -1;
    device.outFd = 1;
    device.inputIsTerminal = readsInput && isatty(0) == 1;
    device.outputIsTerminal = isatty(1) == 1;
    struct stat output {};
    struct stat null {};
    device.outputNeverWaits =
        fstat(1, &output) == 0 &&
        (S_ISREG(output.st_mode) ||
         (S_ISCHR(output.st_mode) && !device.outputIsTerminal && stat("/dev/null", &null) == 0 &&
          S_ISCHR(null.st_mode) && null.st_rdev == output.st_rdev));
    device.utf8 = (device.inputIsTerminal || device.outputIsTerminal) && LocaleIsUtf8();
    LayOutConsoleScreen(device);
    if (device.inputIsTerminal) {
        SaveTerminalModes(0);
        EnterRawMode();
    } else if (device.outputIsTerminal) {
        SaveTerminalModes(1);
        EnterQuietMode();
    }
}

int DeviceReadByte(ConsoleDevice& device) {
    if (device.inPos >= device.inBuffer.size()) {
        device.inBuffer.clear();
        device.inPos = 0;
        if (device.inFd < 0 || device.inEnded)
            return -1;
        DeviceFlush(device);
        char chunk[4096];
        for (;;) {
            // A signal that ends the run also ends the wait for an answer.
            if (AwaitInput(device.inFd, -1) == InputWait::Stopped)
                return DeviceStopped;
            const ssize_t n = read(device.inFd, chunk, sizeof chunk);
            // A stream left non-blocking has nothing yet: the wait above takes it up again.
            if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
                continue;
            if (n <= 0) {
                device.inEnded = true;
                return -1;
            }
            device.inBuffer.assign(chunk, static_cast<std::size_t>(n));
            break;
        }
    }
    return static_cast<unsigned char>(device.inBuffer[device.inPos++]);
}

void DeviceDiscardTypeAhead(ConsoleDevice& device) {
    device.inBuffer.clear();
    device.inPos = 0;
    if (device.inputIsTerminal && device.inFd >= 0)
        DiscardTypeAhead(device.inFd);
}

}  // namespace karvex
