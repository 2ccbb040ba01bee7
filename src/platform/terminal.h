// The controlling terminal's modes: saved at start, raw while the program runs on a terminal,
// put back at every end of a run.
#pragma once

namespace karvex {

// Saves the modes of the terminal on fd (standard input); does nothing when it is none.
void SaveTerminalModes(int fd);

// Puts the saved modes back and resets the screen settings the program changed. Safe to call
// more than once and from a signal handler (it only uses async-signal-safe calls).
void RestoreTerminalModes();

}  // namespace karvex
