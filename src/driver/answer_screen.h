// The answer typed at a terminal: keys read, the answer edited and kept on the screen as it
// changes, wrapped at the screen's width.
#pragma once

#include <cstddef>
#include <string>

#include "driver/answer_edit.h"
#include "driver/console.h"
#include "platform/terminal_screen.h"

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
// index, or behind the last one. Behind a character in the last column it stays on that row.
AnswerPlace PlaceOfCursor(int start, int width, std::size_t index, std::size_t length);

// The answer as it stands on the screen.
struct AnswerView {
    TerminalScreen& screen;
    int firstRow;       // the screen row of the answer's first row; above 1 once scrolled away
    int start;          // characters of the first row before the answer (0 to the width)
    int rowsMade = 1;   // rows of the answer made so far, the first one included
    std::string shown;  // the characters the answer's rows show
};

// The view of an answer that starts at the screen's cursor.
AnswerView StartAnswerView(TerminalScreen& screen);

// Brings the screen to the answer: the characters from the first change on are written again,
// blanks where the answer has become shorter; then the cursor goes to its place.
void RedrawAnswer(AnswerView& view, const AnswerEdit& edit);

// Reads one answer from the terminal on standard input, with the editing keys. When standard
// output is the terminal too, the answer is edited in place behind the prompt and the
// console's position ends behind it; otherwise the terminal shows the prompt's row and the
// answer while it is typed, and the answer is written to standard output when Enter ends it.
// Ctrl-C is a break and the end of the terminal's input a failure: neither returns.
std::string EditAnswerOnTerminal(Console& console);

}  // namespace karvex
