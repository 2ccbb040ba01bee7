/*
 * Carries the run's output either to the terminal's screen functions or, when standard output is
 * not a terminal, to a byte buffer. Glyphs, line ends and control codes are routed by
 * outputIsTerminal. Off a terminal, bytes gather in pending, and rowText holds the characters of
 * the row being built. Nothing in pending reaches the descriptor until one of the two flushes
 * runs.
 */
#include "platform/console_device.h"

#include <algorithm>

#include "platform/host_errors.h"
#include "platform/host_file.h"
#include "platform/signals.h"
#include "platform/terminal.h"

namespace karvex {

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
    // The line end is CR LF on every host, and rowText starts over because it covers one row only.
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
        // Codes 11 and 12, home and clear on a terminal, also start a new row here, though the
        // byte itself still goes out.
        if (ch == 11 || ch == 12)
            device.rowText.clear();
        return;
    }
    TerminalScreen& screen = device.screen;
    // Without rows of its own the screen sets no lower bound: the limit is one past the current
    // row, so code 31 can move down. Otherwise the move stops at the last output row.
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

DosError DeviceFlush(ConsoleDevice& device) {
    // A screen failure returns before pending is touched.
    if (const int error = ScreenFlush(device.screen); error != 0)
        return MapHostError(error, HostOp::Write);
    if (device.outFd < 0)
        return DosError{};
    std::size_t done = 0;
    const int error = WriteAllBytes(device.outFd, device.pending, nullptr, done, AsLongAsItTakes);
    // Only what was written is dropped: if 10 of 30 bytes went out before a stop or an error, the
    // other 20 wait for the next flush.
    device.pending.erase(0, done);
    if (error == HostStopped) {
        DosError stopped;
        stopped.stop = PendingStopSignal();
        return stopped;
    }
    return error == 0 ? DosError{} : MapHostError(error, HostOp::Write);
}

void DeviceFlushWithin(ConsoleDevice& device, int limitMs) {
    if (ScreenFlush(device.screen) != 0 || device.outFd < 0) {
        device.pending.clear();
        return;
    }
    std::size_t done = 0;
    WriteAllBytes(device.outFd, device.pending, nullptr, done, limitMs);
    // Whatever the time limit left unwritten is given up, not kept for a later flush.
    device.pending.clear();
}

}  // namespace karvex
