// A terminal the program draws on, and the cursor it has put there.
//
// Everything reaches the terminal through the few sequences written here: glyphs, line ends,
// cursor moves, clearing, the bell. No byte of a text ever goes to the terminal as it stands,
// so text from a file or the keyboard cannot act on the terminal.
#pragma once

#include <string>

namespace karvex {

struct TerminalScreen {
    int fd = -1;            // where the sequences are written; -1: they stay in pending
    int width = 80;         // the terminal's columns
    int rows = 25;          // rows of the screen: the terminal's, at most 25
    bool utf8 = false;      // glyphs written as UTF-8, else '?' for bytes outside 32 to 126
    bool ownsRows = false;  // the screen has been cleared: rows are its own, 1 at the top;
                            // before that they count from the row the cursor started on
    int row = 1;            // the cursor's row
    int column = 1;         // the cursor's column; width + 1 behind a glyph in the last column
    std::string pending;    // sequences gathered but not yet written
};

// The last row that output uses: the bottom of the scroll region, one above the screen's last
// row (a screen of fewer than 3 rows has no region and uses all of them).
int LastOutputRow(const TerminalScreen& screen);

// One byte's glyph at the cursor; the cursor moves behind it. From behind the last column it
// first moves to a new line.
void ScreenGlyph(TerminalScreen& screen, unsigned char byte);

// The cursor to column 1 of the next row; on the last output row the rows above it scroll up
// one row instead. Returns true when they scrolled.
bool ScreenNewLine(TerminalScreen& screen);

// The cursor to a row and column (column up to width + 1). On a screen that owns its rows the
// row is kept within the output rows.
void ScreenMoveTo(TerminalScreen& screen, int row, int column);

// Empties the whole terminal, sets the scroll region and puts the cursor to row 1, column 1.
void ScreenClear(TerminalScreen& screen);

// The cursor to row 1, column 1.
void ScreenHome(TerminalScreen& screen);

// Empties the output rows and puts the cursor to row 1, column 1.
void ScreenClearOutputRows(TerminalScreen& screen);

void ScreenBell(TerminalScreen& screen);

// Writes out what is pending. Returns 0, or the host's error when it refused the write (what
// was not written stays pending).
int ScreenFlush(TerminalScreen& screen);

}  // namespace karvex
