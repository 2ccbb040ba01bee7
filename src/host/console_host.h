// The console's host calls: which standard streams are terminals, the terminal's modes for a
// run, and the bytes and keys of standard input read as they come. The console device
// (console/console_device.h) is built on these; they take descriptors and buffers only.
#pragma once

#include <string>

#include "host/keys.h"

namespace karvex {

// What the host tells about the standard streams of the process.
struct ConsoleStreams {
    bool inputIsTerminal = false;   // standard input is a terminal
    bool outputIsTerminal = false;  // standard output is a terminal
    // Standard output is a disk file or the null device: it takes each block at once, with no
    // wait for room.
    bool outputNeverWaits = false;
    bool utf8 = false;  // the terminal speaks UTF-8 (the console shows every glyph as Unicode)
};

// Finds out which of the standard streams 0 and 1 are terminals. readsInput false: standard
// input is left alone and counts as no terminal.
ConsoleStreams FindConsoleStreams(bool readsInput);

// Whether standard error is a terminal (on Windows, the console): where a line of progress can
// be drawn and redrawn in place.
bool StandardErrorIsTerminal();

// Saves the terminal's modes and sets those of a run (terminal.h): raw mode when standard
// input is a terminal. Otherwise the run asks nothing at the keyboard and no mode is changed,
// except on a console that needs its output mode set to draw (Windows: quiet mode).
void SetConsoleModes(const ConsoleStreams& streams);

enum class InputRead {
    Read,           // bytes appended
    KeyGiven,       // (ReadTerminalInput only) a key given, no bytes appended
    Ended,          // the end of input, or an error
    Stop,           // a stop signal came first
    ScreenChanged,  // (ReadTerminalInput only) a resize or a continue came first
};

// Waits for standard input on fd and appends what one read gives to bytes. A stream left
// non-blocking is waited on when it has nothing yet; a stop signal ends the wait.
InputRead ReadInputBytes(int fd, std::string& bytes);

// Waits for the terminal on fd and reads what it sends next, one byte, appended to bytes, so
// that no byte beyond the key being read is taken from the terminal; or, on a console that
// sends key events, one key in key (bytes then stay as they were). A stop signal
// ends the wait, and so do a resize and a continue after a stop.
InputRead ReadTerminalInput(int fd, std::string& bytes, Key& key);

// Whether more bytes of a key come at the terminal on fd within milliseconds: the rest of an
// escape sequence or of a UTF-8 character. False on a console that sends whole keys.
bool MoreKeyBytesWithin(int fd, int milliseconds);

// Whether the terminal on fd holds bytes not yet read, without waiting: the keys typed ahead
// of the one being read. False on a console that sends key events, whose waiting events may
// be no key at all (a key's release).
bool TerminalBytesWaiting(int fd);

// Whether input arrives at fd within milliseconds; an interrupted wait counts as arriving.
bool InputArrivesWithin(int fd, int milliseconds);

}  // namespace karvex
