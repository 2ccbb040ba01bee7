// The answer shown on a terminal that cannot draw a screen (TERM dumb or unset): a line whose
// cursor only goes forward. Characters are shown as they are typed and taken back with
// backspaces; nothing but glyphs, line ends, backspaces and the bell reaches the terminal.
#pragma once

#include <string>

#include "dialogue/answer_edit.h"
#include "dialogue/print_zones.h"

namespace karvex {

// The row on which the answer is shown.
struct PlainAnswer {
    Console& console;
    bool onOutput;       // the row is standard output's own (else the terminal's, apart from it)
    int answered = 0;    // characters of the answer on that row
    std::string shown;   // the answer as the terminal has been shown it
    std::string prompt;  // what the row showed before the answer (the prompt's part)
    std::string row;     // what the terminal's current row shows
    unsigned changesSeen = 0;  // the device's resizes and continues the row has followed
};

// The answer's row: when standard output is the terminal, the row the prompt stands on;
// otherwise the terminal is shown the prompt's row first, and the answer follows it.
PlainAnswer StartPlainAnswer(Console& console);

// The keys of an answer whose cursor stays behind it (ApplyLineKey).
KeyEffect ApplyAnswerKey(PlainAnswer& plain, AnswerEdit& edit, const Key& key);

// Shows what a key did to the answer: characters appended are shown; characters taken back are
// rubbed out, and when the change reaches back beyond the row, the cursor's row is written
// again in place with the end of what is left of the answer, since the cursor cannot go up:
// no new row is opened.
void ShowKeyTaken(PlainAnswer& plain, const AnswerEdit& edit);

// The row shows every key as it is taken; a resize or a continue taken while no key comes has
// the cursor's row written again in place, at the new width, with the end of the answer, so
// that the row the terminal shows and the one the program counts are one again.
void ShowWhileIdle(PlainAnswer& plain, const AnswerEdit& edit);
bool ChangedWhileFlushing(const PlainAnswer& plain);

// The cursor already stands behind the answer.
inline void PutCursorBehind(PlainAnswer&, const AnswerEdit&) {}

void RingAnswerBell(PlainAnswer& plain);

// Ctrl-L: the cursor cannot go up, so the prompt's part and the answer are shown again on a
// row of their own.
void RedrawEverything(PlainAnswer& plain, const AnswerEdit& edit);

}  // namespace karvex
