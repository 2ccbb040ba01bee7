// The answer shown on a terminal that draws a screen: kept on the screen as it changes,
// wrapped at the screen's width, laid out again when the terminal's size changes.
#pragma once

#include <cstddef>
#include <string>

#include "console/terminal_screen.h"
#include "dialogue/answer_edit.h"
#include "dialogue/print_zones.h"

namespace karvex {

// Where something of the answer stands: the row counted from the answer's first row (0 up)
// and the column (1 up; width + 1 behind a character in the last column).
struct AnswerPlace {
    int row = 0;
    int column = 1;
};

// The place of the answer's character at index, the answer starting behind start characters
// of its first row (start 0 to width; at width the first character takes the next row).
AnswerPlace PlaceOfCharacter(int start, int width, std::size_t index);

// The place of the cursor at index in an answer of length characters: on the character at
// index, or behind the last one. Behind a character in the last column it stays on that row
// (the console's position then is the width).
AnswerPlace PlaceOfCursor(int start, int width, std::size_t index, std::size_t length);

// Where the cursor is shown while the answer is typed: as PlaceOfCursor, except that an
// insertion point just past the last column is shown at the start of the next row, as line
// editors show it, so that it is never taken for the last character.
AnswerPlace PlaceOfShownCursor(int start, int width, std::size_t index, std::size_t length);

// The answer as it stands on the screen.
struct AnswerView {
    TerminalScreen& screen;
    int firstRow;        // the screen row of the answer's first row; above 1 once scrolled away
    int start;           // characters of the first row before the answer (0 to the width)
    int rowsMade = 1;    // rows of the answer made so far, the first one included
    std::string shown;   // the characters the answer's rows show (those on rows below the
                         // screen's last row are not shown and not held here)
    std::string prefix;  // what the first row shows before the answer (the prompt's part)
    std::string prompt;  // the whole line before the answer, over the rows it wrapped onto
    int promptRows = 0;  // the rows above the answer's first one that the prompt takes
    int width = 80;      // the screen's width the rows were laid out for
};

// The view of an answer that starts at the screen's cursor.
AnswerView StartAnswerView(TerminalScreen& screen);

// Brings the screen to the answer: the characters from the first change on are written again,
// blanks where the answer has become shorter; then the cursor goes to its shown place. The
// cursor's row always stays on the screen: when it would be above the screen's first row,
// the answer is drawn again with the cursor's row at the top, and characters are written only
// down to the row at which the cursor's row would scroll away.
void RedrawAnswer(AnswerView& view, const AnswerEdit& edit);

// Lays the answer out again after the screen's width has changed and it has dropped
// rowsDropped rows from its top: from the prompt's first row on (the screen's first row when
// it has scrolled off) the rows are emptied and the whole prompt and the answer are written
// again at the new width, so that a prompt wrapped at a narrow width is one row again and an
// answer whose first row had scrolled away comes back when there is room. On a terminal that
// shows only the answer (standard output redirected) the answer stays on its own rows.
void RelayoutAnswer(AnswerView& view, const AnswerEdit& edit, int rowsDropped);

// The cursor behind the answer's last character as the console counts it (behind a character
// in the last column: on that row), for what follows the answer.
void PlaceBehindAnswer(AnswerView& view, const AnswerEdit& edit);

// The answer on the screen while it is typed. When standard output is the terminal, the
// answer is edited in place behind the prompt and the console's position ends behind it;
// otherwise the terminal is shown the prompt's row, then the answer.
struct ScreenAnswer {
    Console& console;
    AnswerView view;
    unsigned changesSeen;  // the device's resizes and continues the layout has followed
    int droppedSeen;
};

ScreenAnswer StartScreenAnswer(Console& console);

// Every editing key (ApplyKey).
KeyEffect ApplyAnswerKey(ScreenAnswer& screen, AnswerEdit& edit, const Key& key);

// The screen is brought up to date only when no key is waiting (ShowWhileIdle).
inline void ShowKeyTaken(ScreenAnswer&, const AnswerEdit&) {}

// Brings the screen to the answer once the keys that have arrived are taken: a resize or a
// continue taken first lays the answer out again.
void ShowWhileIdle(ScreenAnswer& screen, const AnswerEdit& edit);

// Whether a resize or a continue was taken since the answer was laid out (while its output
// was written out): it is laid out again before anything else.
bool ChangedWhileFlushing(const ScreenAnswer& screen);

// The cursor behind the answer's last character, the console's position following it when
// standard output is the terminal.
void PutCursorBehind(ScreenAnswer& screen, const AnswerEdit& edit);

void RingAnswerBell(ScreenAnswer& screen);

// Ctrl-L: the whole screen drawn again from what it shows, then the prompt's part of the
// answer's first row and the answer from their beginning.
void RedrawEverything(ScreenAnswer& screen, const AnswerEdit& edit);

}  // namespace karvex
