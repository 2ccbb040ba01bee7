// The host stand-in for the PC screen and keyboard, and for redirected standard streams.
//
// The console dialogue decides what happens to each character (zones, wrap, control
// characters); this layer only carries it out: on a terminal through the sequences it writes
// itself (terminal_screen.h), on redirected standard output as plain bytes with CR LF line
// ends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/terminal_screen.h"
#include "dos/dos_errors.h"

namespace karvex {

struct ConsoleDevice {
    int inFd = 0;                   // standard input; -1: only inBuffer, then end of input
    int outFd = 1;                  // standard output; -1: output stays in pending (tests)
    bool inputIsTerminal = false;   // standard input is a terminal
    bool outputIsTerminal = false;  // standard output is a terminal
    // Standard output is a disk file or the null device: it takes each block at once, with no
    // wait for room.
    bool outputNeverWaits = false;
    bool utf8 = false;  // the terminal speaks UTF-8 (the locale's character set)
    // The terminal cannot draw a screen (TERM dumb or unset): it gets plain lines as
    // redirected output does, glyphs as the locale shows them, and no escape sequence.
    bool plainTerminal = false;
    int width = 80;  // columns of the screen, 80 when redirected
    int rows = 25;   // rows of the screen (at most 25)
    // The terminal drawn on: standard output when it is a terminal; otherwise, when standard
    // input is one, that terminal, on which an answer is shown while it is typed.
    TerminalScreen screen;
    std::string pending;  // output to redirected standard output, not yet written
    // What output has on its current row (the prompt). Redirected, the row's glyphs from
    // pending[rowStart] on are the rest of it, taken into rowText when it is asked for
    // (DeviceRowText) or before pending changes otherwise: the echo appends each run once.
    std::string rowText;
    std::size_t rowStart = 0;
    std::string inBuffer;   // input read ahead from inFd
    std::size_t inPos = 0;  // next unread byte of inBuffer
    bool inEnded = false;   // inFd has reported its end
    // Resizes and continues taken so far, and the rows the resizes dropped from the top of the
    // screen altogether: an answer being typed compares them to lay itself out again.
    unsigned screenChanges = 0;
    int rowsDropped = 0;
    // The rows of a question that redirected output has ended since the question began (its
    // text, the CD number), for the terminal to show before the answer; gathered only while
    // gatherRows is set.
    std::vector<std::string> gatheredRows;
    bool gatherRows = false;
};

// Fills in the device for the standard streams of the process. On a terminal it enters raw
// mode (terminal.h); every end of the run puts the terminal back. readsInput false: standard
// input is left alone (the answers were given otherwise, into inBuffer) and counts as no
// terminal.
void OpenConsoleDevice(ConsoleDevice& device, bool readsInput = true);

// Sets the width, the rows and the screen from what the host found out about the standard
// streams (which are terminals, whether the terminal draws screens, the glyph form): the
// part of opening the console that is the same on every host.
void LayOutConsoleScreen(ConsoleDevice& device);

// What output has on its current row.
const std::string& DeviceRowText(ConsoleDevice& device);

// One character shown as its glyph at the cursor (never acted on as a control character).
void DeviceGlyph(ConsoleDevice& device, unsigned char ch);
// A run of glyphs, as DeviceGlyph shows each; the caller keeps them within the row.
void DeviceGlyphs(ConsoleDevice& device, std::string_view glyphs);
// The cursor to column 1 of the next row, scrolling the screen from its last output row.
void DeviceNewLine(ConsoleDevice& device);
// On a plain terminal: the cursor to the start of its row by a carriage return, the row's text
// forgotten (what is written next stands over it).
void DeviceReturn(ConsoleDevice& device);
// The beep of the answer editor: on the terminal only, never part of redirected output.
void DeviceBell(ConsoleDevice& device);
// On a plain terminal: the last character of the row taken back (backspace, blank,
// backspace).
void DeviceRubOut(ConsoleDevice& device);
// The screen emptied and the cursor to row 1, column 1; nothing on redirected output.
void DeviceClear(ConsoleDevice& device);
// The control characters of a text: 7 (bell), 11 (home), 12 (clear), 28 to 31 (cursor right,
// left, up, down): on a terminal they act; redirected output receives them as they stand.
void DeviceControl(ConsoleDevice& device, unsigned char ch);

// Writes out what is pending, waiting for a stream that does not take it yet (a pipe whose reader
// does not read, a stream left non-blocking). The error tells why the host refused the write, or
// has stop set when a stop signal came while the stream would not take it; what was not written
// stays pending.
DosError DeviceFlush(ConsoleDevice& device);

// Writes out what is pending within limitMs milliseconds at most and drops what the stream did
// not take by then: the last output of a run that a signal ends.
void DeviceFlushWithin(ConsoleDevice& device, int limitMs);

// What DeviceReadByte gives when a stop signal ended the wait for input: the caller ends the
// run.
inline constexpr int DeviceStop = -2;

// The next byte of standard input, -1 at its end, or DeviceStop. Output is written out
// first. A stream left non-blocking is waited on when it has nothing yet.
int DeviceReadByte(ConsoleDevice& device);

// Acts on a resize of the terminal and on a continue after a stop, when one has come since
// the last call: after a continue the terminal's modes are set again and the screen is drawn
// again; after a resize the width W and the rows follow the terminal's new size (redirected
// output keeps 80) and the screen is drawn again at that size. Returns whether either came.
bool DeviceTakeScreenChange(ConsoleDevice& device);

// Whether keys typed wait to be taken: bytes read ahead, or bytes the terminal on standard
// input holds (the keys of the answer are taken from it one by one). Nothing is read to find
// out.
bool DeviceKeysWaiting(const ConsoleDevice& device);

// Gives the device the bytes of the answers as the input read ahead, in place of any not yet
// taken: answers given otherwise than on standard input.
void DeviceGiveInput(ConsoleDevice& device, std::string_view bytes);

// With standard output redirected and the answers typed at the terminal: from here on the rows
// that redirected output ends are gathered, so that the terminal shows them before the answer
// (DeviceShowGatheredRows). Does nothing otherwise.
void DeviceGatherRows(ConsoleDevice& device);

// Shows the rows gathered since DeviceGatherRows on the terminal, each on a row of its own, and
// ends the gathering.
void DeviceShowGatheredRows(ConsoleDevice& device);

// Empties the type-ahead: bytes read ahead and bytes typed at the terminal but not yet read.
void DeviceDiscardTypeAhead(ConsoleDevice& device);

}  // namespace karvex
