// The answers of the console dialogue: a line typed, read and, when it cannot be used, asked
// for again. At a terminal the answer editor reads it (answer_editor.h); redirected, it is read
// byte by byte here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "dialogue/print_zones.h"

namespace karvex {

std::string InputText(Console& console, std::string_view prompt, bool questionMark);
std::int16_t InputInteger(Console& console, std::string_view prompt, bool questionMark);

// Reads one typed line of 0 to 255 characters. A break or the end of input ends the run.
std::string ReadAnswerLine(Console& console);

}  // namespace karvex
