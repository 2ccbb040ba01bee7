// The signal handling of a run. The stop signals (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1,
// SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU: every signal whose default action ends the
// process without a fault of the program) are only noted by their handlers; the run ends in
// ordinary code at the next point where it can end cleanly, with its files closed and the
// terminal put back. One that is ignored when the run starts (nohup) stays ignored. A closed
// standard output (SIGPIPE) and a file grown to the size limit (SIGXFSZ) become failed
// writes. The signals that end the process at once (SIGSEGV, SIGABRT and the like) put the
// terminal back before they take their course. A resize of the terminal (SIGWINCH) and a
// continue after a stop (SIGCONT) are noted for the console to act on; a stop from outside
// (SIGTSTP) puts the terminal back before the process stops.
#pragma once

#include <span>

namespace karvex {

// The stop signals of this host by number, as InstallSignalHandling catches them; none on a
// host whose stop events are no signals (Windows).
std::span<const int> StopSignalNumbers();

// Installs the handlers for the run, remembering those they replace. The stop signals are
// caught without SA_RESTART, so that a read waiting for an answer returns with EINTR and the
// signal can be acted on.
void InstallSignalHandling();

// Puts back the handlers that were in force before InstallSignalHandling. A stop signal
// noted before stays noted.
void RestoreSignalHandling();

// Holds every stop signal back from now to the end of the process: one that comes later is
// neither noted nor acted on, and the process ends as its run decides. A stop signal noted
// before stays noted (PendingStopSignal): the caller looks at it after this call.
void HoldStopSignalsToTheEnd();

// The number of the first stop signal received, or 0.
int PendingStopSignal();

// The number of the first stop signal received, or 0, and the signal counted as acted on:
// PendingStopSignal gives 0 until the next one. The caller ends the run as a break.
int TakeStopSignal();

// Notes that the terminal has hung up: a read of it in raw mode found its end or failed, which
// no key can make. The run then ends as SIGHUP ends it, whether or not that signal came.
void NoteHangUp();

// The number of the quit signal (SIGQUIT), whose end Ctrl-\ typed at an answer gives.
int QuitSignalNumber();

// Whether a signal number is the interrupt signal (Ctrl-C, SIGINT), sent from the keyboard.
bool IsInterruptSignal(int signalNumber);

enum class InputWait {
    Ready,     // fd has something to read (or its end, or an error, for read to report)
    TimedOut,  // nothing came within the time given
    Stop,      // a stop signal has been received
    Redraw,    // (AwaitInputOrScreenChange only) a resize or a continue has been noted
};

// Waits until fd can be read, up to timeoutMs milliseconds (a negative time: for as long as it
// takes), or until a stop signal is received. A signal that arrives just before the wait
// begins still ends it: the check and the wait are one step, so a blocking read that follows
// a Ready never sleeps through a signal that came before it.
InputWait AwaitInput(int fd, int timeoutMs);

// AwaitInput that also ends when a resize or a continue after a stop has been noted and not
// yet taken (TakeResize, TakeContinue).
InputWait AwaitInputOrScreenChange(int fd, int timeoutMs);

// Whether the terminal has been resized since the last call (SIGWINCH).
bool TakeResize();

// Whether the process has continued after a stop since the last call (SIGCONT).
bool TakeContinue();

}  // namespace karvex
