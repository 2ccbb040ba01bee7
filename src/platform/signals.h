// The signals that end a run (SIGINT, SIGTERM, SIGHUP). Their handlers only note the signal;
// the run ends in ordinary code at the next point where it can end cleanly.
#pragma once

namespace karvex {

// Installs the handlers, without SA_RESTART, so that a read waiting for an answer returns
// with EINTR and the signal can be acted on.
void InstallStopSignals();

// The number of the first stop signal received, or 0.
int PendingStopSignal();

// Ends the run as a break when a stop signal has been received (raises RunBreak).
void ActOnStopSignal();

}  // namespace karvex
