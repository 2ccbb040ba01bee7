#include "driver/main_flow.h"

#include "driver/dialogue.h"

namespace karvex {

RunOutcome RunMainFlow(RunState& run) {
    Console& console = run.console;

    // A. Start.
    ClearScreen(console);
    ClearScreen(console);
    run.cdNumber = 1;
    run.diskCount = AskDiskCount(console);

    for (;;) {
        // B. One CD.
        run.dirFilesPath = AskDirFilesPath(console, run.cdNumber);
        run.cdDrive = AskCdDrive(console, run.cdNumber);
        run.searchPattern = run.dirFilesPath + "DIR*        ";
        run.searchAttribute = 30;
        run.searchResult = 0;

        // D. After the DIR files of a CD.
        if (run.diskCount > run.cdNumber) {
            ++run.cdNumber;
            ClearScreen(console);
            continue;
        }
        break;
    }
    FlushConsole(console);
    return RunOutcome::Completed;
}

}  // namespace karvex
