#include "runs/termination.h"

#include <cstdio>
#include <optional>

#include "boardfiles/list_replacement.h"
#include "dialogue/run_stop.h"
#include "dos/call_sites.h"
#include "dos/dos_text.h"
#include "dos/messages.h"
#include "host/process.h"
#include "host/signals.h"
#include "host/terminal.h"

namespace karvex {
namespace {

constexpr std::string_view KeyWaitPrompt = "Hit any key to return to system";
constexpr std::string_view LineEnd = "\r\n";

// Each call of CloseAllFiles closes at least the file whose failure it gives back, and the run
// has four files: the fifth call at the latest finds nothing left to fail.
constexpr int MostCloseCalls = 5;

// A line of this module goes to standard output directly, past the console's zones and
// buffer. When standard output cannot take it (a closed pipe, a full disk), it goes to
// standard error, so that a failure is never silent.
void WriteReportLine(const ConsoleDevice& device, std::string_view line) {
    if (StandardOutputWasClosed() || !WriteStraight(device.outFd, line))
        WriteToErrorStream(line);
}

// Writes out what the console still holds, so that the report follows it. Output that cannot
// be written is dropped: the failure being reported may be that very write. Once a stop
// signal has come, the console gets a short while only.
void WriteOutConsole(Console& console) {
    if (!Succeeded(DeviceFlush(console.device))) {
        if (PendingStopSignal() != 0)
            DeviceFlushWithin(console.device, EndingWriteMilliseconds);
        console.device.pending.clear();
    }
}

// Closes every file still open. A failure while a file's last output is written out gives one
// more message line with the given location; the other files are closed all the same.
// Returns whether such a failure was reported.
bool CloseFilesReporting(RunState& run, CallSite site) {
    bool failed = false;
    for (int call = 0; call < MostCloseCalls; ++call) {
        const std::optional<ErrorCode> failure = CloseAllFiles(run.files);
        if (!failure)
            break;
        WriteReportLine(run.console.device, FailureReport(*failure, site));
        failed = true;
    }
    return failed;
}

// "Hit any key to return to system" and the wait for a key, when both standard streams are
// the terminal.
void KeyWait(const ConsoleDevice& device) {
    if (!device.inputIsTerminal || !device.outputIsTerminal)
        return;
    WriteStraight(device.outFd, LineEnd);
    WriteStraight(device.outFd, KeyWaitPrompt);
    WaitForKey(device.inFd, device.outFd, KeyWaitPrompt);
    WriteStraight(device.outFd, LineEnd);
}

// On a terminal, an end without a key wait leaves the cursor at the start of a row, so that
// what the shell writes next does not run on from the program's last row.
void EndRow(const Console& console) {
    if (console.device.outputIsTerminal && console.position > 0)
        WriteStraight(console.device.outFd, LineEnd);
}

// The last step of every end.
void PutBackSystemState() {
    RestoreTerminalModes();
    RestoreSignalHandling();
}

}  // namespace

std::string FailureReport(ErrorCode code, CallSite site) {
    char location[10];
    std::snprintf(location, sizeof location, "%04X:%04X", site.module, site.offset);
    std::string line(LineEnd);
    line += ErrorMessage(static_cast<std::uint16_t>(code));
    line += " in ";
    line += "module ";
    line += ModuleName;
    line += " at address ";
    line += location;
    line += LineEnd;
    return line;
}

int ReportRunError(RunState& run, ErrorCode code, CallSite site) {
    WriteOutConsole(run.console);
    WriteReportLine(run.console.device, FailureReport(code, site));
    CloseFilesReporting(run, site);
    KeyWait(run.console.device);
    PutBackSystemState();
    return ExitFailure;
}

int ReportBreak(RunState& run, int signalNumber) {
    if (signalNumber != 0) {
        for (const char ch : BreakText)
            WriteCharacter(run.console, static_cast<unsigned char>(ch));
        // The signal may have come while the console did not take its output (a pipe that
        // nobody reads): what is left gets a short while, so that the files are closed.
        DeviceFlushWithin(run.console.device, EndingWriteMilliseconds);
    }
    WriteOutConsole(run.console);
    const bool closeFailed = CloseFilesReporting(run, sites::CloseAtEnd);
    const bool atTheKeyboard = signalNumber == 0 || IsInterruptSignal(signalNumber);
    if (atTheKeyboard && run.console.device.inputIsTerminal &&
        run.console.device.outputIsTerminal) {
        KeyWait(run.console.device);
    } else if (!closeFailed) {
        EndRow(run.console);
    }
    PutBackSystemState();
    if (closeFailed)
        return ExitFailure;
    return atTheKeyboard ? ExitBreak : ExitSignalOffset + signalNumber;
}

int EndRun(RunState& run, RunOutcome outcome) {
    if (const DosError error = DeviceFlush(run.console.device); !Succeeded(error)) {
        // A stop signal that came while the output waited ends the run as a break.
        if (error.stop != 0)
            ActOnStopSignal();
        return ReportRunError(run, ErrorCode::DeviceIoError, sites::WriteConsole);
    }
    if (CloseFilesReporting(run, sites::CloseAtEnd)) {
        KeyWait(run.console.device);
        PutBackSystemState();
        return ExitFailure;
    }
    if (outcome == RunOutcome::Completed && run.files.allOrNothing) {
        // From here on a stop signal no longer ends the run: the lists go in place and the
        // run ends as completed. One that came before leaves the old lists and ends the run
        // as the stop it is.
        HoldStopSignalsToTheEnd();
        if (PendingStopSignal() != 0)
            return ReportBreak(run, TakeStopSignal());
        if (const auto failure = PutListsInPlace(run.files)) {
            WriteReportLine(run.console.device,
                            FailureReport(failure->code, sites::PutListsInPlace));
            // The message names no file: which one would not be replaced goes to standard
            // error, and what the board has now.
            WriteToErrorStream(MessageLine(Joined(
                {failure->boardName, " could not be replaced",
                 failure->othersReplaced
                     ? "; the lists before it are new still: the next --atomic run puts the old "
                       "ones back"
                     : "; the board's lists are as they were"})));
            KeyWait(run.console.device);
            PutBackSystemState();
            return ExitFailure;
        }
    }
    EndRow(run.console);
    PutBackSystemState();
    return outcome == RunOutcome::Completed ? ExitCompleted : ExitEndedEarly;
}

}  // namespace karvex
