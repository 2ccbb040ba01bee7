// The start of a run: the host set up for it, the command line's options taken into the run's
// state, the main flow run, and every way it can end turned into its report and exit code.
#pragma once

#include "setup/command_line.h"

namespace karvex {

// Runs the main flow on the process's console with the command line's options and ends the
// run: returns the exit code.
int RunProgram(const CommandLine& options);

}  // namespace karvex
