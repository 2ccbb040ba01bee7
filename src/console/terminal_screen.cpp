#include "console/terminal_screen.h"

#include "host/host_file.h"

#include <algorithm>

#include "dos/cp437.h"
#include "host/terminal.h"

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

// ESC [ row ; column H: a move that does not depend on where the cursor stands.
void AppendPlace(std::string& out, int row, int column) {
    out += "\x1b[";
    AppendNumber(out, row);
    out.push_back(';');
    AppendNumber(out, column);
    out.push_back('H');
}

// The rows the screen shows, all blank, at the screen's size.
void BlankShown(TerminalScreen& screen) {
    screen.shown.assign(static_cast<std::size_t>(std::max(screen.rows, 1)),
                        std::string(static_cast<std::size_t>(std::max(screen.width, 1)), ' '));
}

void BlankShownRows(TerminalScreen& screen, int first, int last) {
    for (int row = std::max(first, 1); row <= last && row <= static_cast<int>(screen.shown.size());
         ++row)
        screen.shown[static_cast<std::size_t>(row - 1)].assign(screen.shown[0].size(), ' ');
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
    if (!screen.ownsRows)
        BlankShown(screen);
    screen.ownsRows = true;
}

// A new line begins at the cursor: nothing of it written yet.
void StartLine(TerminalScreen& screen) {
    screen.line.clear();
    screen.lineWraps = 0;
}

// The cursor to column 1 of the next row, scrolling from the last output row.
bool NextRow(TerminalScreen& screen);

}  // namespace

int LastOutputRow(const TerminalScreen& screen) {
    return HasScrollRegion(screen) ? screen.rows - 1 : screen.rows;
}

void ScreenGlyph(TerminalScreen& screen, unsigned char byte) {
    if (screen.column > screen.width) {
        NextRow(screen);
        ++screen.lineWraps;
    }
    screen.line.push_back(static_cast<char>(byte));
    AppendGlyph(screen.pending, byte, screen.utf8);
    if (screen.ownsRows && screen.row >= 1 && screen.row <= static_cast<int>(screen.shown.size()))
        screen.shown[static_cast<std::size_t>(screen.row - 1)].at(
            static_cast<std::size_t>(screen.column - 1)) = static_cast<char>(byte);
    ++screen.column;
}

bool ScreenNewLine(TerminalScreen& screen) {
    StartLine(screen);
    return NextRow(screen);
}

namespace {

bool NextRow(TerminalScreen& screen) {
    screen.pending += "\r\n";
    screen.column = 1;
    if (screen.ownsRows && screen.row >= LastOutputRow(screen)) {
        screen.row = LastOutputRow(screen);
        // The output rows move up by one; the last of them is blank.
        const auto last = static_cast<std::size_t>(screen.row);
        if (last <= screen.shown.size()) {
            screen.shown.erase(screen.shown.begin());
            screen.shown.insert(screen.shown.begin() + static_cast<long>(last) - 1,
                                std::string(screen.shown[0].size(), ' '));
        }
        return true;
    }
    ++screen.row;
    return false;
}

}  // namespace

void ScreenMoveTo(TerminalScreen& screen, int row, int column) {
    if (screen.ownsRows)
        row = std::clamp(row, 1, LastOutputRow(screen));
    column = std::clamp(column, 1, screen.width + 1);
    if (row < screen.row)
        AppendSequence(screen.pending, screen.row - row, 'A');
    else if (row > screen.row)
        AppendSequence(screen.pending, row - screen.row, 'B');
    // A cursor behind the last column stands on it until the next glyph takes a new line.
    if (column != screen.column) {
        const int target = std::min(column, screen.width);
        if (screen.columnMoves) {
            AppendSequence(screen.pending, target, 'G');
        } else {
            screen.pending.push_back('\r');
            if (target > 1)
                AppendSequence(screen.pending, target - 1, 'C');
        }
    }
    screen.row = row;
    screen.column = column;
    StartLine(screen);
}

void ScreenClear(TerminalScreen& screen) {
    StartLine(screen);
    TakeRows(screen);
    screen.pending += "\x1b[H\x1b[2J";
    BlankShown(screen);
    screen.row = 1;
    screen.column = 1;
}

void ScreenHome(TerminalScreen& screen) {
    StartLine(screen);
    if (!screen.ownsRows)
        TakeRows(screen);
    screen.pending += "\x1b[H";
    screen.row = 1;
    screen.column = 1;
}

void ScreenClearOutputRows(TerminalScreen& screen) {
    StartLine(screen);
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
    BlankShownRows(screen, 1, LastOutputRow(screen));
    screen.row = 1;
    screen.column = 1;
}

void ScreenBell(TerminalScreen& screen) {
    screen.pending.push_back('\a');
}

void ScreenReturn(TerminalScreen& screen) {
    screen.pending.push_back('\r');
    screen.column = 1;
    StartLine(screen);
}

void AppendRubOut(std::string& out, std::string_view row, int width, bool utf8) {
    if (row.empty() || static_cast<int>(row.size()) < width) {
        out += "\b \b";
        return;
    }
    const std::string_view kept = row.substr(0, row.size() - 1);
    for (int pass = 0; pass < 2; ++pass) {
        out.push_back('\r');
        for (const char ch : kept)
            AppendGlyph(out, static_cast<unsigned char>(ch), utf8);
        if (pass == 0)
            out.push_back(' ');
    }
}

void ScreenRubOut(TerminalScreen& screen, std::string_view row) {
    AppendRubOut(screen.pending, row, screen.width, screen.utf8);
    --screen.column;
    if (!screen.line.empty())
        screen.line.pop_back();
}

void ScreenEraseFrom(TerminalScreen& screen, int row) {
    StartLine(screen);
    if (!screen.ownsRows) {
        ScreenMoveTo(screen, row, 1);
        screen.pending += "\x1b[J";
        return;
    }
    row = std::clamp(row, 1, LastOutputRow(screen));
    AppendPlace(screen.pending, row, 1);
    screen.pending += "\x1b[J";
    BlankShownRows(screen, row, static_cast<int>(screen.shown.size()));
    screen.row = row;
    screen.column = 1;
}

void ScreenRepaint(TerminalScreen& screen) {
    if (!screen.ownsRows)
        return;
    TakeRows(screen);
    screen.pending += "\x1b[H\x1b[2J";
    for (int row = 1; row <= static_cast<int>(screen.shown.size()); ++row) {
        const std::string& text = screen.shown[static_cast<std::size_t>(row - 1)];
        const std::string_view seen =
            std::string_view(text).substr(0, static_cast<std::size_t>(screen.width));
        const std::size_t used = seen.find_last_not_of(' ');
        if (used == std::string::npos)
            continue;
        AppendPlace(screen.pending, row, 1);
        for (std::size_t i = 0; i <= used; ++i)
            AppendGlyph(screen.pending, static_cast<unsigned char>(text[i]), screen.utf8);
    }
    // A cursor behind the last column stands on it until the next glyph takes a new line.
    AppendPlace(screen.pending, screen.row, std::min(screen.column, screen.width));
}

int ScreenResize(TerminalScreen& screen, int columns, int rows) {
    screen.width = std::max(columns, 1);
    screen.rows = std::clamp(rows, 1, 25);
    screen.column = std::min(screen.column, screen.width + 1);
    if (!screen.ownsRows)
        return 0;
    // Rows keep what they hold beyond a narrower width: widened again, they show it whole.
    for (std::string& text : screen.shown) {
        if (text.size() < static_cast<std::size_t>(screen.width))
            text.resize(static_cast<std::size_t>(screen.width), ' ');
    }
    int dropped = 0;
    if (screen.row > LastOutputRow(screen)) {
        dropped = screen.row - LastOutputRow(screen);
        screen.shown.erase(
            screen.shown.begin(),
            screen.shown.begin() + std::min<long>(dropped, static_cast<long>(screen.shown.size())));
        screen.row = LastOutputRow(screen);
    }
    screen.shown.resize(static_cast<std::size_t>(screen.rows),
                        std::string(static_cast<std::size_t>(screen.width), ' '));
    // Output never stands on the row below the output rows.
    if (HasScrollRegion(screen))
        BlankShownRows(screen, screen.rows, screen.rows);
    ScreenRepaint(screen);
    return dropped;
}

int ScreenFlush(TerminalScreen& screen) {
    if (screen.fd < 0)
        return 0;
    std::size_t done = 0;
    const int error = WriteAllBytes(screen.fd, screen.pending, nullptr, done);
    screen.pending.erase(0, done);
    return error != 0 ? TerminalWriteError(error) : 0;
}

}  // namespace karvex
