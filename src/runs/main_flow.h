// The main flow of a run: the questions, the loop over the CDs of the set, and the lists.
#pragma once

#include <cstdint>
#include <string>

#include "boardfiles/dir_list_record.h"
#include "boardfiles/run_files.h"
#include "dialogue/print_zones.h"
#include "runs/board_folder.h"
#include "runs/cut_paths.h"
#include "runs/run_progress.h"

namespace karvex {

// How a run ended without a failure.
enum class RunOutcome {
    Completed,   // every CD done, summary written
    EndedEarly,  // a CD had no DIR files
};

// The state of one run, held by the main flow from start to end.
struct RunState {
    Console console;             // the screen, the keyboard and their redirections
    std::int16_t cdNumber = 1;   // the CD being processed, counted from 1
    std::int16_t diskCount = 1;  // CDs in the set; below 2 means one CD
    std::string dirFilesPath;    // this CD's DIR-file path as entered, ending in a backslash
    std::string cdDrive;         // this CD's drive as entered, ending in a colon
    std::string searchPattern;   // dirFilesPath followed by "DIR*" and eight blanks
    std::int16_t searchAttribute = 30;
    std::int16_t searchResult = 0;
    std::string entryName;               // the current entry's name, blank-filled to 12 characters
    std::int16_t nameLength = 0;         // characters of the name in entryName
    std::string downloadPath;            // the current DIR file's download path
    DirListRecord record{};              // the run's one record, all zero at start
    RunFiles files;                      // the files open in the run, closed at every end
    std::vector<CutPathTally> cutPaths;  // per CD, the records whose paths DIR.LST cut
    bool dirFilesBeyondBoard = false;  // the CD's DIR-file path holds a name the board cannot open
    std::vector<std::string> dirFilesShadowing;  // ... entries shown by its names, never opened
    std::uint8_t dirFilesNameNotes = 0;          // ... names that depend on the emulator (NameNote)
    RunProgress progress;              // the progress line and the run's totals on standard error
    std::uint32_t recordsWritten = 0;  // DIR.LST records written by the run
    // The run's own summaries (DIR, DIRG) that a CD's search gave as DIR files; those before
    // readBackChecked are of CDs whose DIR-file path is the board folder.
    std::vector<SummaryReadBack> readBack;
    std::size_t readBackChecked = 0;
    bool summaryWritten = false;  // the run wrote DIR (and DIRG)
};

// Runs the whole dialogue and the lists on a console that has been opened: the start, each CD
// and its DIR files, and the summary or the early end. A failure or a break raises
// RunFailure or RunBreak; otherwise the result says how the run ended.
RunOutcome RunMainFlow(RunState& run);

}  // namespace karvex
