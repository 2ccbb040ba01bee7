#include "console/console_device.h"

#include <algorithm>

#include "dos/cp437.h"
#include "host/console_host.h"
#include "host/host_errors.h"
#include "host/host_file.h"
#include "host/signals.h"
#include "host/terminal.h"

namespace karvex {
namespace {

// Whether output goes to the terminal through the screen's sequences.
bool DrawsScreen(const ConsoleDevice& device) {
    return device.outputIsTerminal && !device.plainTerminal;
}

// A line's end, CR LF, behind the bytes to write out: two bytes that rarely need more room.
void AppendLineEnd(std::string& bytes) {
    bytes.push_back('\r');
    bytes.push_back('\n');
}

// Redirected output: the row's glyphs gathered in pending since rowStart into rowText, before
// pending takes other bytes or loses some.
void TakeRowFromPending(ConsoleDevice& device) {
    if (device.outputIsTerminal)
        return;
    const std::size_t start = std::min(device.rowStart, device.pending.size());
    device.rowText.append(device.pending, start);
    device.rowStart = device.pending.size();
}

// A blank line on a plain terminal, in place of clearing it: the row is ended first when
// something stands on it.
void PlainBlankLine(ConsoleDevice& device) {
    if (!device.rowText.empty())
        AppendLineEnd(device.pending);
    AppendLineEnd(device.pending);
    device.rowText.clear();
    device.rowStart = device.pending.size();
}

}  // namespace

void OpenConsoleDevice(ConsoleDevice& device, bool readsInput) {
    device.inFd = readsInput ? 0 : -1;
    device.outFd = 1;
    const ConsoleStreams streams = FindConsoleStreams(readsInput);
    device.inputIsTerminal = streams.inputIsTerminal;
    device.outputIsTerminal = streams.outputIsTerminal;
    device.outputNeverWaits = streams.outputNeverWaits;
    device.utf8 = streams.utf8;
    // The terminal's modes first: whether a console carries out the screen's sequences
    // decides how the run draws on it.
    SetConsoleModes(streams);
    LayOutConsoleScreen(device);
}

void LayOutConsoleScreen(ConsoleDevice& device) {
    device.plainTerminal =
        (device.inputIsTerminal || device.outputIsTerminal) && !TerminalDrawsScreens();
    device.width = 80;
    device.rows = 25;
    TerminalScreen& screen = device.screen;
    screen = TerminalScreen{};
    screen.utf8 = device.utf8;
    screen.columnMoves = TerminalMovesToColumn();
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
}

void DeviceGlyph(ConsoleDevice& device, unsigned char ch) {
    if (DrawsScreen(device)) {
        ScreenGlyph(device.screen, ch);
        return;
    }
    if (device.plainTerminal && device.outputIsTerminal) {
        AppendGlyph(device.pending, ch, device.utf8);
        device.rowText.push_back(static_cast<char>(ch));
    } else {
        device.pending.push_back(static_cast<char>(ch));  // the row's rest, from rowStart on
    }
}

const std::string& DeviceRowText(ConsoleDevice& device) {
    TakeRowFromPending(device);
    return device.rowText;
}

void DeviceGlyphs(ConsoleDevice& device, std::string_view glyphs) {
    if (device.outputIsTerminal) {
        for (const char ch : glyphs)
            DeviceGlyph(device, static_cast<unsigned char>(ch));
        return;
    }
    device.pending.append(glyphs);  // the row's rest, from rowStart on
}

void DeviceNewLine(ConsoleDevice& device) {
    if (DrawsScreen(device)) {
        ScreenNewLine(device.screen);
        return;
    }
    if (device.gatherRows)
        device.gatheredRows.push_back(DeviceRowText(device));
    AppendLineEnd(device.pending);
    device.rowText.clear();
    device.rowStart = device.pending.size();
}

void DeviceReturn(ConsoleDevice& device) {
    device.pending.push_back('\r');
    device.rowText.clear();
    device.rowStart = device.pending.size();
}

void DeviceGatherRows(ConsoleDevice& device) {
    device.gatheredRows.clear();
    device.gatherRows = !device.outputIsTerminal && device.inputIsTerminal && device.screen.fd >= 0;
}

void DeviceShowGatheredRows(ConsoleDevice& device) {
    for (const std::string& row : device.gatheredRows) {
        for (const char ch : row)
            ScreenGlyph(device.screen, static_cast<unsigned char>(ch));
        ScreenNewLine(device.screen);
    }
    device.gatheredRows.clear();
    device.gatherRows = false;
}

void DeviceBell(ConsoleDevice& device) {
    if (DrawsScreen(device))
        ScreenBell(device.screen);
    else if (device.plainTerminal && device.outputIsTerminal)
        device.pending.push_back('\a');
}

void DeviceRubOut(ConsoleDevice& device) {
    TakeRowFromPending(device);
    AppendRubOut(device.pending, device.rowText, device.width, device.utf8);
    if (!device.rowText.empty())
        device.rowText.pop_back();
    device.rowStart = device.pending.size();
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
        TakeRowFromPending(device);
        device.pending.push_back(static_cast<char>(ch));
        if (ch == 11 || ch == 12)
            device.rowText.clear();
        device.rowStart = device.pending.size();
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

DosError DeviceFlush(ConsoleDevice& device) {
    // The screen's writes and the terminal's own: one that finds the terminal hung up is the
    // hang-up, as a read that finds it so is.
    int error = ScreenFlush(device.screen);
    if (error == 0 && device.outFd >= 0) {
        TakeRowFromPending(device);
        std::size_t done = 0;
        // A stream is written as it makes room, so that a stop signal is never waited past; a
        // disk file or the null device takes the whole block in one write.
        error = WriteAllBytes(
            device.outFd, device.pending, nullptr, done,
            device.outputNeverWaits ? StreamWait::NotAStream : StreamWait::AsLongAsItTakes);
        device.pending.erase(0, done);
        device.rowStart = device.pending.size();
        if (error != 0 && error != HostStop && device.outputIsTerminal)
            error = TerminalWriteError(error);
    }
    if (error == HostStop) {
        DosError stopped;
        stopped.stop = PendingStopSignal();
        return stopped;
    }
    return error == 0 ? DosError{} : MapHostError(error, HostOp::Write);
}

void DeviceFlushWithin(ConsoleDevice& device, int limitMs) {
    // A terminal that refuses the screen's bytes (one hung up) keeps nothing from redirected
    // output: the last words of the run still reach standard output.
    if (ScreenFlush(device.screen) != 0)
        device.screen.pending.clear();
    TakeRowFromPending(device);
    device.rowStart = 0;
    if (device.outFd < 0) {
        device.pending.clear();
        return;
    }
    std::size_t done = 0;
    WriteAllBytes(device.outFd, device.pending, nullptr, done, StreamWait::Limited, limitMs);
    device.pending.clear();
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

int DeviceReadByte(ConsoleDevice& device) {
    if (device.inPos >= device.inBuffer.size()) {
        device.inBuffer.clear();
        device.inPos = 0;
        if (device.inFd < 0 || device.inEnded)
            return -1;
        DeviceFlush(device);
        const InputRead read = ReadInputBytes(device.inFd, device.inBuffer);
        if (read == InputRead::Stop)
            return DeviceStop;
        if (read != InputRead::Read) {
            device.inEnded = true;
            return -1;
        }
    }
    return static_cast<unsigned char>(device.inBuffer[device.inPos++]);
}

bool DeviceKeysWaiting(const ConsoleDevice& device) {
    if (device.inPos < device.inBuffer.size())
        return true;
    if (!device.inputIsTerminal || device.inEnded || device.inFd < 0)
        return false;
    return TerminalBytesWaiting(device.inFd);
}

void DeviceGiveInput(ConsoleDevice& device, std::string_view bytes) {
    device.inBuffer.assign(bytes);
    device.inPos = 0;
}

void DeviceDiscardTypeAhead(ConsoleDevice& device) {
    device.inBuffer.clear();
    device.inPos = 0;
    if (device.inputIsTerminal && device.inFd >= 0)
        DiscardTypeAhead(device.inFd);
}

}  // namespace karvex
