// The ends of a run: the message line of a failure, the break, and the exit code.
#pragma once

#include <string>

#include "driver/main_flow.h"
#include "driver/run_error.h"

namespace karvex {

// Exit codes of the process.
inline constexpr int ExitCompleted = 0;
inline constexpr int ExitEndedEarly = 1;
inline constexpr int ExitFailure = 2;
inline constexpr int ExitBreak = 130;  // 128 + the signal's number for other signals

// "<message> in module KARVEX   at address SSSS:OOOO" with CR LF before and after.
std::string FailureReport(ErrorCode code, CallSite site);

// Runs the main flow on the process's console and ends the run: returns the exit code.
int RunProgram();

}  // namespace karvex
