#include "runs/run_program.h"

#include <new>
#include <string>

#include "boardfiles/list_replacement.h"
#include "dialogue/run_stop.h"
#include "dos/call_sites.h"
#include "dos/dos_text.h"
#include "dos/messages.h"
#include "dos/run_error.h"
#include "host/process.h"
#include "host/signals.h"
#include "host/terminal.h"
#include "runs/main_flow.h"
#include "runs/termination.h"
#include "setup/cd_answers.h"

namespace karvex {
namespace {

// The warnings about cut paths, on standard error. A warning that cannot be written is lost:
// the run has ended already.
void WriteCutPathWarnings(const RunState& run) {
    const std::string warnings = NameDependenceNotes(run.cutPaths, LocaleIsUtf8()) +
                                 CutPathWarnings(run.cutPaths, LocaleIsUtf8());
    if (!warnings.empty())
        WriteToErrorStream(warnings);
}

// The warnings of what the board will misread in the lists the run leaves: its own summaries
// read back as DIR files, a DIR.LST that ends in a part record, and, beside a summary written,
// DIR<digits> files that callers of those security levels see in place of DIR. An
// all-or-nothing run that did not complete leaves the board's lists as they were: nothing to
// say of them.
void WriteBoardFolderWarnings(const RunState& run, int exitCode) {
    if (run.files.allOrNothing && exitCode != ExitCompleted)
        return;
    std::string warnings =
        ReadBackWarnings(std::span(run.readBack).first(run.readBackChecked), LocaleIsUtf8());
    if (run.files.dirListLength)
        warnings += PartRecordWarning(*run.files.dirListLength);
    if (run.summaryWritten && exitCode == ExitCompleted)
        warnings += SecurityLevelWarning(SecurityLevelSummaries());
    if (!warnings.empty())
        WriteToErrorStream(warnings);
}

}  // namespace

int RunProgram(const CommandLine& options) {
    // Start-up: the signal handling and the terminal's modes first, so that no end, however
    // early, leaves the terminal changed; then the console detection. From its first change
    // on, the terminal layer also puts the terminal back at exit and on std::terminate.
    // Before all of it, closed standard streams are opened, so that no file takes their place.
    OpenClosedStandardStreams();
    InstallSignalHandling();
    SaveTerminalModes(0);
    RunState run;
    run.files.advertLine = options.advert;
    run.files.emptyDirListAtFirstRecord = options.fresh;
    run.files.allOrNothing = options.atomic;
    run.files.writeGraphicsSummary = options.graphics;
    run.files.sortByte = options.sort.value_or(0);
    // Answers given as --cd options are read as a redirected standard input would be.
    const std::string givenAnswers = CdAnswerBytes(options.cds);
    OpenConsole(run.console, options.cds.empty() ? nullptr : &givenAnswers);
    StartProgress(run.progress, run.console.device.outputIsTerminal, options.summary);
    int exitCode = ExitFailure;
    try {
        exitCode = EndRun(run, RunMainFlow(run));
    } catch (const RunFailure& failure) {
        // A stop request that ended an operation below the runs becomes the break here.
        if (failure.code == ErrorCode::Stop) {
            exitCode = ReportBreak(run, TakeStopSignal());
        } else {
            exitCode = ReportRunError(run, failure.code, failure.site);
            // The journal of the lists' replacement is locked by the run that is writing them.
            if (failure.site.module == sites::RemoveLeftTemporaries.module &&
                failure.site.offset == sites::RemoveLeftTemporaries.offset &&
                failure.code == ErrorCode::PermissionDenied)
                WriteToErrorStream(
                    MessageLine("another run is writing this folder's lists (its journal "
                                "KARVEX.JNL is locked); nothing was changed"));
        }
    } catch (const RunBreak& brk) {
        exitCode = ReportBreak(run, brk.signalNumber);
    } catch (const std::bad_alloc&) {
        exitCode = ReportRunError(run, ErrorCode::OutOfMemory, sites::RunOutOfMemory);
    } catch (...) {
        exitCode = ReportRunError(run, RunFaultCode, sites::RunFault);
    }
    // An all-or-nothing run that did not end well leaves the board's lists as they were: its
    // temporary lists go (a run that ended well has put them in place already).
    if (const std::string left = DiscardTemporaryLists(run.files); !left.empty())
        WriteToErrorStream(WarningLine(
            Joined({left, " could not be removed; the next --atomic run removes them"})));
    if (!run.files.replacementNote.empty())
        WriteToErrorStream(run.files.replacementNote);
    // The paths that DIR.LST cut, whatever ended the run: after the terminal is put back, on
    // standard error, so that they never disturb the screen or the redirected dialogue.
    WriteCutPathWarnings(run);
    WriteBoardFolderWarnings(run, exitCode);
    EndProgress(run.progress);
    return exitCode;
}

}  // namespace karvex
