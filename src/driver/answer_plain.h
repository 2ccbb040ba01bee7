// The answer typed at a terminal that cannot draw a screen (TERM dumb or unset): shown as it
// is typed, with the keys that need no cursor movement.
#pragma once

#include <string>

#include "driver/console.h"

namespace karvex {

// Reads one answer from the terminal on standard input: characters are appended, Backspace
// takes the last one back, Esc the whole answer, Enter ends it; every other editing key is
// refused with the bell. Nothing but glyphs, line ends, backspaces and the bell reaches the
// terminal. When standard output is the terminal the answer is part of its lines; otherwise
// the terminal shows the prompt's row and the answer, and the answer is written to standard
// output when Enter ends it. Ctrl-C is a break and the end of the terminal's input a failure:
// neither returns.
std::string EditAnswerOnPlainTerminal(Console& console);

}  // namespace karvex
