// The answer typed at a terminal: one loop that reads the keys, applies them to the answer
// (answer_edit.h) and has the answer shown by one of two renderers: on a terminal that draws a
// screen, the answer edited in place with every editing key (answer_screen.h); on a terminal
// that cannot draw one, a line whose cursor only goes forward (answer_plain.h).
#pragma once

#include <string>

#include "dialogue/print_zones.h"

namespace karvex {

// Reads one answer from the terminal on standard input. When standard output is the terminal
// too, the answer is shown in its place behind the prompt; otherwise the terminal shows the
// prompt's row and the answer while it is typed, and the answer is written to standard output
// when Enter ends it. A refused key rings the bell, once for all the refused keys that come
// together. Ctrl-C is a break and the end of the terminal's input a failure: neither returns.
std::string EditAnswerAtTerminal(Console& console);

}  // namespace karvex
