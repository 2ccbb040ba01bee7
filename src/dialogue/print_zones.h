// The console dialogue's lower layer: print items laid out in zones and lines by the console's
// character rules, and the output written out. The answers are read above it (answer_input.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/console_device.h"

namespace karvex {

enum class Separator {
    SameLine,  // the next item follows directly
    NextZone,  // the start of the next 14-column print zone, or a new line
    EndLine,   // a new line
};

inline constexpr int PrintZoneWidth = 14;
// What a break leaves on the console.
inline constexpr std::string_view BreakText = "*Break*";

struct Console {
    ConsoleDevice device;        // where the characters go and the answers come from
    int position = 0;            // c: characters already written on the row, 0 to W (device.width)
    bool lastWasReturn = false;  // the previous input byte was a carriage return
};

// Sets the console up for the standard streams of the process. With givenInput the answers
// are read from it, as from a redirected standard input, and standard input is left alone.
void OpenConsole(Console& console, const std::string* givenInput = nullptr);

void PrintText(Console& console, std::string_view text, Separator separator);
void PrintNumber(Console& console, std::int16_t value, Separator separator);

// The number text: sign position, digits, one blank.
std::string NumberText(std::int16_t value);

void ClearScreen(Console& console);

// With standard output redirected and the keyboard on the terminal, the terminal is shown only
// the prompts and the answers: text that says why an answer is asked for again is shown there
// too, on a row of its own, before the question comes again. Does nothing otherwise (standard
// output then shows it).
void ShowOnTerminalToo(Console& console, std::string_view text);

// The start of a question whose rows come before its prompt: with standard output redirected
// and the keyboard on the terminal, the terminal is shown those rows (the question's text and
// its CD number) before the prompt's row when the answer is typed. Does nothing otherwise.
void BeginQuestion(Console& console);

// Writes out console output gathered so far; a stop signal received since ends the run.
void FlushConsole(Console& console);

// Writes out console output gathered so far, leaving a stop signal received since to the
// caller: the answer editor, which lets the next key read see it, so that it can place the
// cursor behind the answer before "*Break*" is written.
void FlushConsoleKeepingStop(Console& console);

// Redirected console output is written in blocks of at least this many bytes, except where
// FlushConsole writes out what has been gathered.
inline constexpr std::size_t RedirectedBlockSize = 8192;

// A point of progress of the run: on a terminal the output is written out at once, so the
// screen shows it; redirected, only once a block of RedirectedBlockSize is gathered. A stop
// signal received since is acted on, as FlushConsole does.
void FlushConsoleProgress(Console& console);

// Low-level character output by the console rules (used by the layers above and the editor).
void WriteCharacter(Console& console, unsigned char ch);
// A text by the character rules, without the fit step of PrintText: the glyphs between two
// bytes that act go out as one run.
void WriteCharacters(Console& console, std::string_view text);
// One character shown as its glyph (never acted on), first moving to a new row at W.
void WriteGlyph(Console& console, unsigned char ch);
void NewLine(Console& console);

}  // namespace karvex
