// Every end of the process puts the terminal back, once the run has changed it: a normal
// exit and an exception that nothing catches. For the host's terminal files.
#pragma once

namespace karvex {

// Registers RestoreTerminalModes (terminal.h) for the process's exit and for std::terminate.
// Returns true on the first call only, which is the one that registers.
bool RestoreAtExitAndTerminate();

}  // namespace karvex
