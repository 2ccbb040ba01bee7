#include "platform/console_device.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/cp437.h"
#include "platform/signals.h"
#include "platform/terminal.h"

namespace karvex {
namespace {

// Whether output goes to the terminal through the screen's sequences.
bool DrawsScreen(const ConsoleDevice& device) {
    return device.outputIsTerminal && !device.plainTerminal;
}

// A blank line on a plain terminal, in place of clearing it: the row is ended first when
// something stands on it.
void PlainBlankLine(ConsoleDevice& device) {
    if (!device.rowText.empty())
        device.pending.append("\r\n");
    device.pending.append("\r\n");
    device.rowText.clear();
}

}  // namespace

void OpenConsoleDevice(ConsoleDevice& device) {
    device.inFd = 0;
    device.outFd = 1;
    device.inputIsTerminal = isatty(0) == 1;
    device.outputIsTerminal = isatty(1) == 1;
    device.utf8 = (device.inputIsTerminal || device.outputIsTerminal) && LocaleIsUtf8();
    device.plainTerminal =
        (device.inputIsTerminal || device.outputIsTerminal) && !TerminalDrawsScreens();
    device.width = 80;
    device.rows = 25;
    TerminalScreen& screen = device.screen;
    screen = TerminalScreen{};
    screen.utf8 = device.utf8;
    TerminalSize size;
    if (device.plainTerminal) {
        // Plain lines at the terminal's width; the answer is echoed on the terminal as typed.
        if (device.outputIsTerminal && ReadTerminalSize(1, size))
            device.width = size.columns;
        if (!device.outputIsTerminal && device.inputIsTerminal)
            screen.fd = TerminalWriteDescriptor(0);
        if (ReadTerminalSize(device.outputIsTerminal ? 1 : 0, size))
            screen.width = size.columns;
    } else if (device.outputIsTerminal) {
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
    if (DrawsScreen(device)) {
        ScreenGlyph(device.screen, ch);
        return;
    }
    if (device.plainTerminal && device.outputIsTerminal)
        AppendGlyph(device.pending, ch, device.utf8);
    else
        device.pending.push_back(static_cast<char>(ch));
    device.rowText.push_back(static_cast<char>(ch));
}

void DeviceNewLine(ConsoleDevice& device) {
    if (DrawsScreen(device)) {
        ScreenNewLine(device.screen);
        return;
    }
    device.pending.append("\r\n");
    device.rowText.clear();
}

void DeviceBell(ConsoleDevice& device) {
    if (DrawsScreen(device))
        ScreenBell(device.screen);
    else if (device.plainTerminal && device.outputIsTerminal)
        device.pending.push_back('\a');
}

void DeviceRubOut(ConsoleDevice& device) {
    device.pending.append("\b \b");
    if (!device.rowText.empty())
        device.rowText.pop_back();
}

void DeviceClear(ConsoleDevice& device) {
    if (DrawsScreen(device))
        ScreenClear(device.screen);
    else if (device.plainTerminal && device.outputIsTerminal)
        PlainBlankLine(device);
}

void DeviceControl(ConsoleDevice& device, unsigned char ch) {
    if (device.plainTerminal && device.outputIsTerminal) {
        // Only what needs no cursor movement: the bell, the clear as a blank line, a blank
        // for the move to the right.
        if (ch == 7)
            device.pending.push_back('\a');
        else if (ch == 12)
            PlainBlankLine(device);
        else if (ch == 28)
            DeviceGlyph(device, ' ');
        else if (ch == 11)
            device.rowText.clear();
        return;
    }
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
            // A signal that ends the run also ends the wait for an answer.
            if (AwaitInput(device.inFd, -1) == InputWait::Stopped)
                ActOnStopSignal();
            const ssize_t n = read(device.inFd, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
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

bool DeviceTakeScreenChange(ConsoleDevice& device) {
    const bool continued = TakeContinue();
    const bool resized = TakeResize();
    if (!continued && !resized)
        return false;
    if (continued)
        ReapplyTerminalModes();
    ++device.screenChanges;
    if (device.plainTerminal) {
        // Plain lines have nothing to draw again; only the width follows the terminal.
        TerminalSize size;
        if (resized && device.outputIsTerminal && ReadTerminalSize(1, size))
            device.width = size.columns;
        if (resized && !device.outputIsTerminal && ReadTerminalSize(0, size))
            device.screen.width = size.columns;
        return true;
    }
    TerminalScreen& screen = device.screen;
    TerminalSize size;
    if (resized && screen.fd >= 0 && ReadTerminalSize(device.outputIsTerminal ? 1 : 0, size)) {
        if (device.outputIsTerminal) {
            device.width = size.columns;
            device.rows = size.rows > 0 && size.rows < 25 ? size.rows : 25;
            device.rowsDropped += ScreenResize(screen, device.width, device.rows);
        } else {
            ScreenResize(screen, size.columns, 25);
        }
    } else if (continued) {
        ScreenRepaint(screen);
    }
    return true;
}

void DeviceDiscardTypeAhead(ConsoleDevice& device) {
    device.inBuffer.clear();
    device.inPos = 0;
    if (device.inputIsTerminal && device.inFd >= 0)
        DiscardTypeAhead(device.inFd);
}

}  // namespace karvex
