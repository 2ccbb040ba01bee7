#include "platform/console_device.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/process.h"
#include "platform/signals.h"
#include "platform/terminal.h"

namespace karvex {

void OpenConsoleDevice(ConsoleDevice& device) {
    device.inFd = 0;
    device.outFd = 1;
    device.inputIsTerminal = isatty(0) == 1;
    device.outputIsTerminal = isatty(1) == 1;
    device.utf8 = (device.inputIsTerminal || device.outputIsTerminal) && LocaleIsUtf8();
    device.width = 80;
    device.rows = 25;
    TerminalScreen& screen = device.screen;
    screen = TerminalScreen{};
    screen.utf8 = device.utf8;
    TerminalSize size;
    if (device.outputIsTerminal) {
        screen.fd = 1;
        if (ReadTerminalSize(1, size)) {
            device.width = size.columns;
            if (size.rows > 0 && size.rows < 25)
                device.rows = size.rows;
        }
        screen.width = device.width;
        screen.rows = device.rows;
    } else if (device.inputIsTerminal) {
        // Output goes elsewhere; the terminal shows only the answers while they are typed.
        screen.fd = TerminalWriteDescriptor(0);
        if (ReadTerminalSize(0, size))
            screen.width = size.columns;
        screen.rows = 25;
    }
    if (device.inputIsTerminal) {
        SaveTerminalModes(0);
        EnterRawMode();
    } else if (device.outputIsTerminal) {
        SaveTerminalModes(1);
        EnterQuietMode();
    }
}

void DeviceGlyph(ConsoleDevice& device, unsigned char ch) {
    if (device.outputIsTerminal) {
        ScreenGlyph(device.screen, ch);
        return;
    }
    device.pending.push_back(static_cast<char>(ch));
    device.rowText.push_back(static_cast<char>(ch));
}

void DeviceNewLine(ConsoleDevice& device) {
    if (device.outputIsTerminal) {
        ScreenNewLine(device.screen);
        return;
    }
    device.pending.append("\r\n");
    device.rowText.clear();
}

void DeviceBell(ConsoleDevice& device) {
    if (device.outputIsTerminal)
        ScreenBell(device.screen);
}

void DeviceClear(ConsoleDevice& device) {
    if (device.outputIsTerminal)
        ScreenClear(device.screen);
}

void DeviceControl(ConsoleDevice& device, unsigned char ch) {
    if (!device.outputIsTerminal) {
        device.pending.push_back(static_cast<char>(ch));
        if (ch == 11 || ch == 12)
            device.rowText.clear();
        return;
    }
    TerminalScreen& screen = device.screen;
    const int lastRow = screen.ownsRows ? LastOutputRow(screen) : screen.row + 1;
    switch (ch) {
        case 7:
            ScreenBell(screen);
            break;
        case 11:
            ScreenHome(screen);
            break;
        case 12:
            ScreenClearOutputRows(screen);
            break;
        case 28:
            ScreenMoveTo(screen, screen.row, screen.column + 1);
            break;
        case 29:
            ScreenMoveTo(screen, screen.row, std::max(1, screen.column - 1));
            break;
        case 30:
            ScreenMoveTo(screen, std::max(1, screen.row - 1), screen.column);
            break;
        case 31:
            ScreenMoveTo(screen, std::min(lastRow, screen.row + 1), screen.column);
            break;
        default:
            break;
    }
}

bool DeviceFlush(ConsoleDevice& device) {
    if (!ScreenFlush(device.screen))
        return false;
    if (device.outFd < 0)
        return true;
    std::size_t done = 0;
    const StreamWrite outcome = WriteToStream(device.outFd, device.pending, -1, done);
    device.pending.erase(0, done);
    if (outcome == StreamWrite::Stopped)
        errno = EINTR;
    return outcome == StreamWrite::Written;
}

void DeviceFlushWithin(ConsoleDevice& device, int limitMs) {
    if (!ScreenFlush(device.screen) || device.outFd < 0) {
        device.pending.clear();
        return;
    }
    std::size_t done = 0;
    WriteToStream(device.outFd, device.pending, limitMs, done);
    device.pending.clear();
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
                ActOnStopSignal();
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
