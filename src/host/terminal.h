// The controlling terminal's modes: saved at start, raw while the program runs on a terminal,
// put back at every end of a run; and the few facts about the terminal the screen needs.
#pragma once

#include <string>

namespace karvex {

// Saves the modes of the terminal on fd (standard input); does nothing when it is none.
void SaveTerminalModes(int fd);

// Raw mode on the terminal whose modes were saved: no echo, no line discipline, no output
// translation, 8-bit input. The signal keys stay on (Ctrl-C arrives as SIGINT) except while an
// answer is typed (SetAnswerTyping), and so does the input translation. From here on every end
// of the process puts the modes back: a normal exit and an exception that nothing catches
// included. False when the terminal refused the modes.
bool EnterRawMode();

// Whether the terminal is in raw mode now: a read of it that finds its end or fails is then a
// hang-up, since no key typed in raw mode ends the input.
bool TerminalInRawMode();

// Only echo switched off on the terminal whose modes were saved: for a terminal that shows the
// run's output but is not read (standard input redirected), so that keys typed at it do not
// disturb the screen. Ctrl-C still arrives as SIGINT.
bool EnterQuietMode();

// While an answer is typed the signal keys are off, so that Ctrl-C is read as the byte 3, and
// keys come as typed (carriage return as itself); between answers the signal keys are on (and
// after the last answer the terminal's own input translation is in force, EndAnswers). Does
// nothing outside raw mode.
void SetAnswerTyping(bool typing);

// The signal keys off for as long as it lives: for the time an answer is typed.
struct AnswerTypingScope {
    AnswerTypingScope() { SetAnswerTyping(true); }
    ~AnswerTypingScope() { SetAnswerTyping(false); }
    AnswerTypingScope(const AnswerTypingScope&) = delete;
    AnswerTypingScope& operator=(const AnswerTypingScope&) = delete;
};

// After the last answer has been read. Until then raw mode stores carriage return and line
// feed as typed, so that a CR LF pair typed ahead (a paste with Windows line ends) is one Enter
// and never two answers; from here on the terminal's own input translation (carriage return to
// line feed, as a rule) is in force between answers, so that a line typed while the run ends
// reaches the next program's line reader as a line. Does nothing outside raw mode.
void EndAnswers();

// Notes that the program has set a scroll region on the terminal on fd; every end of the run
// resets it, leaving the cursor where it stands.
void NoteScrollRegion(int fd);

// Puts the saved modes back, when the program changed them, and resets the scroll region the
// program set. Input typed and not yet read stays for whoever reads the terminal next. Safe to
// call more than once and from a signal handler (it only uses async-signal-safe calls).
void RestoreTerminalModes();

// For a stop of the process: the saved modes back and the scroll region reset, as the
// restore does, but the program's modes are kept in mind for ReapplyTerminalModes.
// Async-signal-safe.
void PutTerminalBackForStop();

// After a continue: the modes the program had set are set again (the scroll region is the
// screen's to set again). Does nothing when the program has set none.
void ReapplyTerminalModes();

// Empties the type-ahead of the terminal on fd (bytes typed but not yet read).
void DiscardTypeAhead(int fd);

// The size of the terminal on fd; false when it cannot be had.
struct TerminalSize {
    int columns = 0;
    int rows = 0;
};
bool ReadTerminalSize(int fd, TerminalSize& size);

// Whether the terminal can draw a screen: false when TERM is unset, empty, "dumb" or
// "unknown", for which no cursor move, scroll region or clear may be written.
bool TerminalDrawsScreens();

// Whether the terminal moves its cursor to a column by CSI n G; false for TERM=vt100 and the
// other DEC names, whose cursor is moved by the moves a VT100 has (carriage return, CSI n C).
bool TerminalMovesToColumn();

// Whether the locale's character set is UTF-8 (LC_ALL, LC_CTYPE, LANG).
bool LocaleIsUtf8();

// The name of the locale's character set as the host gives it ("ANSI_X3.4-1968",
// "ISO-8859-1"), for a message that names it.
std::string LocaleCharacterSet();

// A descriptor on which the terminal on fd can be written: fd itself when it is open for
// writing, else the terminal opened again by its name (kept open for the rest of the run);
// -1 when neither works.
int TerminalWriteDescriptor(int fd);

// The error of a failed write to the terminal as the run takes it: a write that fails because
// the terminal's other end is gone (a window or a link closed, whether a SIGHUP came or not)
// is a hang-up, noted as NoteHangUp notes it, and gives HostStop; any other error is given
// back as it is.
int TerminalWriteError(int error);

}  // namespace karvex
