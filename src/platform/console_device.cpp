#include "platform/console_device.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include "platform/signals.h"

namespace karvex {

void OpenConsoleDevice(ConsoleDevice& device) {
    device.inFd = 0;
    device.outFd = 1;
    device.inputIsTerminal = isatty(0) == 1;
    device.outputIsTerminal = isatty(1) == 1;
    device.width = 80;
    device.rows = 25;
    if (device.outputIsTerminal) {
        winsize size{};
        if (ioctl(1, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
            device.width = size.ws_col;
            if (size.ws_row > 0 && size.ws_row < 25)
                device.rows = size.ws_row;
        }
    }
}

void DeviceGlyph(ConsoleDevice& device, unsigned char ch) {
    device.pending.push_back(static_cast<char>(ch));
}

void DeviceNewLine(ConsoleDevice& device) {
    device.pending.append("\r\n");
}

void DeviceBell(ConsoleDevice& device) {
    if (device.outputIsTerminal)
        device.pending.push_back('\a');
}

void DeviceClear(ConsoleDevice& device) {
    if (device.outputIsTerminal)
        device.pending.append("\x1b[H\x1b[2J");
}

void DeviceControl(ConsoleDevice& device, unsigned char ch) {
    device.pending.push_back(static_cast<char>(ch));
}

bool DeviceFlush(ConsoleDevice& device) {
    if (device.outFd < 0)
        return true;
    std::size_t done = 0;
    while (done < device.pending.size()) {
        const ssize_t n =
            write(device.outFd, device.pending.data() + done, device.pending.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            device.pending.erase(0, done);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    device.pending.clear();
    return true;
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
            const ssize_t n = read(device.inFd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) {
                // A signal that ends the run also ends the wait for an answer.
                ActOnStopSignal();
                continue;
            }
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

}  // namespace karvex
