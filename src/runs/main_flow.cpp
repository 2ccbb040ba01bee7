#include "runs/main_flow.h"

#include <algorithm>

#include "boardfiles/board_lists.h"
#include "boardfiles/list_replacement.h"
#include "dialogue/dialogue.h"
#include "dirservices/directory_exists.h"
#include "dirservices/entry_search.h"
#include "dos/call_sites.h"
#include "dos/cp437.h"
#include "dos/dos_errors.h"
#include "dos/dos_text.h"
#include "dos/messages.h"
#include "dosview/dos_fs.h"
#include "dosview/held_directories.h"
#include "host/process.h"
#include "host/terminal.h"

namespace karvex {
namespace {

// The progress line is taken off the terminal however the CD's DIR files end, so that no
// question, report or warning is written behind it.
struct ProgressLineScope {
    RunProgress& progress;
    explicit ProgressLineScope(RunProgress& shown) : progress(shown) {}
    ~ProgressLineScope() { EraseProgress(progress); }
    ProgressLineScope(const ProgressLineScope&) = delete;
    ProgressLineScope& operator=(const ProgressLineScope&) = delete;
};

// A search that failed at its start for another reason than finding nothing (the CD cannot be
// read there, access is refused) ends the run as one without DIR files does; standard error
// tells what the failure was, which the two lines on the screen do not.
void NoteSearchFailure(const RunState& run) {
    const std::int16_t result = run.searchResult;
    if (result == DosFileNotFound || result == DosPathNotFound || result == DosNoMoreFiles)
        return;
    std::string line = "CD " + std::to_string(run.cdNumber) + ", path ";
    for (const char ch : run.dirFilesPath)
        AppendGlyph(line, static_cast<unsigned char>(ch), LocaleIsUtf8());
    line += ": the search for DIR files failed: " + SearchResultMeaning(result);
    WriteToErrorStream(MessageLine(line));
}

}  // namespace

RunOutcome RunMainFlow(RunState& run) {
    Console& console = run.console;
    const HeldWorkingDirectoryScope workingDirectory;

    // Start: both list files opened, the number of CDs asked for.
    ClearScreen(console);
    if (run.files.allOrNothing)
        PrepareAllOrNothingLists(run.files);
    else
        FinishKilledReplacement(run.files);
    OpenDownloadPathList(run.files);
    OpenDirList(run.files);
    ClearScreen(console);
    run.cdNumber = 1;
    run.diskCount = AskDiskCount(console);

    for (;;) {
        // One CD: where its DIR files lie and which drive it has.
        run.dirFilesPath = AskDirFilesPath(console, run.cdNumber);
        // The path as the board names it: a component typed by its host name where the board
        // knows the entry by another name (PCBoardFiles, PCBOAR~1) becomes the board's name,
        // so that the search, the opens and the records all use the board's names. The check
        // and the search below take the resolution made here and resolve nothing again: that
        // of the path as typed or, where the board's form differs from it, that of the board's
        // form, the name the DIR files are opened by (of two entries whose names differ in case
        // only, it may find the other).
        ResolvedPath resolved = ResolveDosPath(run.dirFilesPath);
        run.dirFilesBeyondBoard = Succeeded(resolved.error) && resolved.beyondBoard;
        run.dirFilesNameNotes = Succeeded(resolved.error) ? resolved.notes : 0;
        run.dirFilesShadowing =
            Succeeded(resolved.error) ? resolved.shadowing : std::vector<std::string>();
        if (Succeeded(resolved.error) && !resolved.renamed.empty()) {
            run.dirFilesPath = BoardFormOf(run.dirFilesPath, resolved);
            resolved = ResolveDosPath(run.dirFilesPath);
        }
        // At the keyboard a path that is no directory to enter is asked for again, so that
        // a typing error does not end a run of many CDs. A path so long that the search
        // could not hold "DIR*" behind it counts as wrong too.
        const bool searchable = run.dirFilesPath.size() + 4 <= MaxPathLength;
        if (console.device.inputIsTerminal &&
            (!searchable || DirectoryExistsValue(run.dirFilesPath, resolved) == 0)) {
            constexpr std::string_view Reason = "Incorrect drive and path to PCBoard DIR files";
            PrintText(console, Reason, Separator::EndLine);
            ShowOnTerminalToo(console, Reason);
            continue;
        }
        run.cdDrive = AskCdDrive(console, run.cdNumber);
        // The last answer is in: what is typed from here on is the next program's.
        if (run.cdNumber >= run.diskCount)
            EndAnswers();
        run.searchPattern = run.dirFilesPath + "DIR*        ";
        run.searchAttribute = 30;
        run.searchResult = 0;
        if (searchable) {
            FindFirstEntry(run.searchPattern, run.searchAttribute, run.searchResult,
                           run.dirFilesPath, resolved);
        } else {
            run.searchResult = DosPathNotFound;  // the search would look for a cut name
        }
        if (run.searchResult != 0) {
            // No DIR files: the run ends early, without a summary.
            ShowNoDirFiles(console);
            // The list files are closed with the lines and records of the CDs before.
            CloseDownloadPathList(run.files, sites::CloseDownloadPathListAtEarlyEnd);
            run.files.dirListLength = DirListLength(run.files.dirList);
            CloseDirList(run.files, sites::CloseDirListAtEarlyEnd);
            FlushConsole(console);
            NoteSearchFailure(run);
            return RunOutcome::EndedEarly;
        }

        // One DIR file per entry the search yields.
        const ProgressLineScope progressLine{run.progress};
        BeginCdProgress(run.progress, run.cdNumber,
                        run.progress.lineShown ? EntriesLeftInSearch() : std::nullopt);
        do {
            run.entryName.resize(12);
            std::fill(run.entryName.begin(), run.entryName.end(), ' ');
            GetEntryName(run.entryName, run.nameLength);
            const bool entryBeyondBoard = EntryBeyondBoard();
            const auto nameNotes =
                static_cast<std::uint8_t>(run.dirFilesNameNotes | EntryNameNotes());
            ShowEntryName(console, run.entryName, run.nameLength);
            // The search moves on before the DIR file is touched; its result is looked at
            // only when the DIR file is done.
            FindNextEntry(run.searchResult);
            // The DIR file's header, its line and record in the lists, and its echo while
            // the DIR file is still open.
            ReadDirFileHeader(run.files, run.dirFilesPath, run.entryName, run.cdDrive, run.record,
                              run.downloadPath);
            WriteDownloadPathLine(run.files, run.downloadPath);
            AppendDirListRecord(run.files, run.record);
            ++run.recordsWritten;
            if (IsOwnSummaryName(run.entryName))
                run.readBack.push_back({run.cdNumber, run.dirFilesPath,
                                        std::string(WithoutTrailingBlanks(run.entryName)),
                                        run.recordsWritten});
            CountDirFileRead(run.progress);
            TallyRecord(run.cutPaths, run.cdNumber, run.dirFilesPath, run.entryName,
                        run.downloadPath, run.dirFilesBeyondBoard || entryBeyondBoard,
                        FieldText(run.record.description), nameNotes);
            for (const std::string& shadowing : run.dirFilesShadowing)
                TallyShadowing(run.cutPaths, shadowing);
            TallyShadowing(run.cutPaths, EntryShadowing());
            ShowRecord(console, run.record);
            CloseDirFile(run.files);
        } while (run.searchResult == 0);
        // A search that stopped before its end (a host failure reading the CD) has not
        // given every DIR file: that is the failure it is, not the end of the CD's DIR files.
        if (run.searchResult != DosNoMoreFiles)
            RaiseRunError(SearchFailure(run.searchResult), sites::FindNextDirFile);
        // DIR or DIRG among the CD's DIR files: summaries of an earlier run when the DIR-file
        // path is the board folder itself. Asked only then, the search being over.
        if (run.readBack.size() > run.readBackChecked) {
            if (!IsBoardFolder(run.dirFilesPath))
                run.readBack.resize(run.readBackChecked);
            run.readBackChecked = run.readBack.size();
        }

        // After the DIR files of a CD: the next CD, or the summary.
        if (run.diskCount > run.cdNumber) {
            ++run.cdNumber;
            ClearScreen(console);
            continue;
        }
        break;
    }

    // The summary and the normal end: the screen keeps the last CD's lines.
    WriteDirectorySummary(run.files, run.record);
    run.summaryWritten = true;
    FlushConsole(console);
    return RunOutcome::Completed;
}

}  // namespace karvex
