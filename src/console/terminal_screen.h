// A terminal the program draws on, and the cursor it has put there.
//
// Everything reaches the terminal through the few sequences written here: glyphs, line ends,
// cursor moves, clearing, the bell. No byte of a text ever goes to the terminal as it stands,
// so text from a file or the keyboard cannot act on the terminal.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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
    // The code page 437 bytes the screen's rows show, once it owns its rows: rows of at least
    // width bytes, blanks where nothing stands, so that the screen can be drawn again after a
    // stop. A row keeps what it held at a greater width, so that widening shows it whole.
    std::vector<std::string> shown;
    // The glyphs written since the cursor last went to the start of a row otherwise than by
    // wrapping (the line the cursor is on, over the rows it has wrapped onto), and the number
    // of rows it has wrapped onto: what lays a prompt out again at another width.
    std::string line;
    int lineWraps = 0;
    // The terminal moves its cursor to a column (CSI n G); else a column is reached by a
    // carriage return and a move forward (CSI n C), as on a VT100.
    bool columnMoves = true;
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

// The cursor to column 1 of its row.
void ScreenReturn(TerminalScreen& screen);

// On a terminal that draws no screen, whose cursor only goes forward: the glyph before the
// cursor taken back (backspace, blank, backspace); row is what the cursor's row shows. Behind a
// glyph in the last column, where a terminal of the DEC kind keeps its cursor on that column,
// a backspace would go to the column before it: the row is written again instead, with a
// blank in its last column, and once more without it, which leaves the cursor there.
void ScreenRubOut(TerminalScreen& screen, std::string_view row);

// The same rule for bytes written out: appends to out what takes back the last glyph of row,
// which is written as AppendGlyph writes it.
void AppendRubOut(std::string& out, std::string_view row, int width, bool utf8);

// Empties the rows from row on to the last output row and puts the cursor to its column 1, by
// a move that does not depend on where the terminal's cursor stands. On a screen that does not
// own its rows: the rest of the cursor's row and the rows below it.
void ScreenEraseFrom(TerminalScreen& screen, int row);

// Draws the whole screen again as it stands: the scroll region set, every row written from
// what it shows, the cursor put back. For a terminal whose contents are unknown (after a stop
// and continue, after a resize). Does nothing on a screen that does not own its rows.
void ScreenRepaint(TerminalScreen& screen);

// Takes a new size of the terminal: the screen's width and rows follow it, the rows cut or
// filled with blanks; when the cursor's row is no longer an output row, the top rows are
// dropped so that it is the last one. Then draws the screen again. Returns the number of rows
// dropped.
int ScreenResize(TerminalScreen& screen, int columns, int rows);

// Writes out what is pending. Returns 0, or the host's error when it refused the write (what
// was not written stays pending).
int ScreenFlush(TerminalScreen& screen);

}  // namespace karvex
