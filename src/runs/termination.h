// The ends of a run: the message line of a failure, the break, the normal end, and the exit
// code of each.
//
// A failing operation never returns to its caller: it raises its failure (RaiseRunError,
// RaiseBreak), and RunProgram (run_program.h), at the top of the run, ends the run with the
// report below and gives main the exit code. Every end goes the same way: console output written
// out, the message (if any), all files closed with their buffered output, the key wait on the
// console after a failure or a break, the terminal and the signal handling put back.
#pragma once

#include <string>
#include <string_view>

#include "dos/run_error.h"
#include "runs/main_flow.h"

namespace karvex {

// Exit codes of the process.
inline constexpr int ExitCompleted = 0;
inline constexpr int ExitEndedEarly = 1;
inline constexpr int ExitFailure = 2;
inline constexpr int ExitBreak = 130;         // Ctrl-C at an answer, or SIGINT
inline constexpr int ExitSignalOffset = 128;  // + the signal's number for the other signals

// The failure number of a fault of the program itself (an exception of no known kind). It has
// no message text of its own, so its line reads "Unprintable error".
inline constexpr auto RunFaultCode = static_cast<ErrorCode>(51);

// The module name of the message line: KARVEX and two blanks.
inline constexpr std::string_view ModuleName = "KARVEX  ";

// CR LF, "<message> in module KARVEX   at address SSSS:OOOO", CR LF.
std::string FailureReport(ErrorCode code, CallSite site);

// The end after a failure: the message line on standard output, then the end of every run.
// A failure while a file's last output is written out gives one more message line with the
// same location. Returns the exit code, ExitFailure.
int ReportRunError(RunState& run, ErrorCode code, CallSite site);

// The end after a break: signalNumber 0 for Ctrl-C read at an answer ("*Break*" already
// written by the console dialogue), else the stop signal received (then "*Break*" is written
// here). The key wait follows a break by Ctrl-C or SIGINT, not one by SIGTERM or SIGHUP, whose
// sender is not at the keyboard. Returns 130 for Ctrl-C and SIGINT, 128 + n for signal n, or
// ExitFailure when closing a file failed.
int ReportBreak(RunState& run, int signalNumber);

// The end after the main flow: writes nothing of its own, closes all files (a failure then is
// reported as any other) and returns ExitCompleted or ExitEndedEarly.
int EndRun(RunState& run, RunOutcome outcome);

}  // namespace karvex
