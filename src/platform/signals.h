// The signal handling of a run. The stop signals (SIGINT, SIGTERM, SIGHUP) are only noted by
// their handlers; the run ends in ordinary code at the next point where it can end cleanly, with
// its files closed and the terminal put back. A closed standard output (SIGPIPE) becomes a
// failed write. The signals that end the process at once (SIGQUIT, SIGSEGV, SIGABRT and the
// like) put the terminal back before they take their course.
#pragma once

namespace karvex {

// Installs the handlers for the run, remembering those they replace. The stop signals are
// caught without SA_RESTART, so that a read waiting for an answer returns with EINTR and the
// signal can be acted on.
void InstallSignalHandling();

// Puts back the handlers that were in force before InstallSignalHandling. A stop signal
// noted before stays noted.
void RestoreSignalHandling();

// The number of the first stop signal received, or 0.
int PendingStopSignal();

// Ends the run as a break when a stop signal has been received (raises RunBreak).
void ActOnStopSignal();

}  // namespace karvex
