#include "platform/terminal_screen.h"

#include "platform/host_file.h"

#include <algorithm>

#include "platform/cp437.h"
#include "platform/terminal.h"

namespace karvex {
namespace {

void AppendNumber(std::string& out, int value) {
    out += std::to_string(value);
}

// A control sequence introducer, a number and the final byte: ESC [ n X.
void AppendSequence(std::string& out, int value, char final) {
    out += "\x1b[";
    AppendNumber(out, value);
    out.push_back(final);
}

bool HasScrollRegion(const TerminalScreen& screen) {
    return screen.rows >= 3;
}

// From here on the rows are the screen's own: the scroll region is set over the output rows.
// Setting it moves the cursor to row 1, column 1.
void TakeRows(TerminalScreen& screen) {
    if (HasScrollRegion(screen)) {
        screen.pending += "\x1b[1;";
        AppendNumber(screen.pending, LastOutputRow(screen));
        screen.pending += "r";
        if (screen.fd >= 0)
            NoteScrollRegion(screen.fd);
    }
    screen.ownsRows = true;
}

}  // namespace

int LastOutputRow(const TerminalScreen& screen) {
    return HasScrollRegion(screen) ? screen.rows - 1 : screen.rows;
}

void ScreenGlyph(TerminalScreen& screen, unsigned char byte) {
    if (screen.column > screen.width)
        ScreenNewLine(screen);
    AppendGlyph(screen.pending, byte, screen.utf8);
    ++screen.column;
}

bool ScreenNewLine(TerminalScreen& screen) {
    screen.pending += "\r\n";
    screen.column = 1;
    if (screen.ownsRows && screen.row >= LastOutputRow(screen)) {
        screen.row = LastOutputRow(screen);
        return true;
    }
    ++screen.row;
    return false;
}

void ScreenMoveTo(TerminalScreen& screen, int row, int column) {
    if (screen.ownsRows)
        row = std::clamp(row, 1, LastOutputRow(screen));
    column = std::clamp(column, 1, screen.width + 1);
    if (row < screen.row)
        AppendSequence(screen.pending, screen.row - row, 'A');
    else if (row > screen.row)
        AppendSequence(screen.pending, row - screen.row, 'B');
    // A cursor behind the last column stands on it until the next glyph takes a new line.
    if (column != screen.column)
        AppendSequence(screen.pending, std::min(column, screen.width), 'G');
    screen.row = row;
    screen.column = column;
}

void ScreenClear(TerminalScreen& screen) {
    TakeRows(screen);
    screen.pending += "\x1b[H\x1b[2J";
    screen.row = 1;
    screen.column = 1;
}

void ScreenHome(TerminalScreen& screen) {
    if (!screen.ownsRows)
        TakeRows(screen);
    screen.pending += "\x1b[H";
    screen.row = 1;
    screen.column = 1;
}

void ScreenClearOutputRows(TerminalScreen& screen) {
    if (!screen.ownsRows) {
        ScreenClear(screen);
        return;
    }
    // Erase from the top to the end of the last output row; the row below stays as it is.
    screen.pending += "\x1b[";
    AppendNumber(screen.pending, LastOutputRow(screen));
    screen.pending += ";";
    AppendNumber(screen.pending, screen.width);
    screen.pending += "H\x1b[1J\x1b[H";
    screen.row = 1;
    screen.column = 1;
}

void ScreenBell(TerminalScreen& screen) {
    screen.pending.push_back('\a');
}

int ScreenFlush(TerminalScreen& screen) {
    if (screen.fd < 0)
        return 0;
    std::size_t done = 0;
    const int error = WriteAllBytes(screen.fd, screen.pending, nullptr, done);
    screen.pending.erase(0, done);
    return error;
}

}  // namespace karvex
