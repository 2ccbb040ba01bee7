// The failure locations of the run: one per call site that can fail.
//
// A failure's message line ends in its location, SSSS:OOOO, four upper-case hexadecimal digits
// each. SSSS is the number of the module that made the failing call, OOOO the number of the
// call site within that module. The numbers name the call site, not a place in the machine
// code, so they are the same in every build and on every host, and a reported line tells which
// operation failed:
//
// - each module has one number, given out below in order and never reused;
// - each call site that can fail has one constant here, numbered from 0001 upwards within its
//   module in the order the numbers were given out; a new site takes the next free number of
//   its module, and a site that goes away leaves its number unused;
// - two call sites never share a location, even when they fail the same way;
// - the manual page lists every location with the operation it names (a test checks it
//   against AllCallSites).
#pragma once

#include "dos/run_error.h"

namespace karvex::sites {

// Module numbers.
inline constexpr std::uint16_t MainFlow = 0x0001;
inline constexpr std::uint16_t Dialogue = 0x0002;
inline constexpr std::uint16_t BoardFiles = 0x0003;
inline constexpr std::uint16_t Termination = 0x0004;
inline constexpr std::uint16_t AllOrNothing = 0x0005;
inline constexpr std::uint16_t DirMaker = 0x0006;

// Console dialogue: reading an answer.
inline constexpr CallSite ReadAnswer{Dialogue, 0x0001};
// Console dialogue: writing to the screen or standard output.
inline constexpr CallSite WriteConsole{Dialogue, 0x0002};

// Termination: closing the files still open at an end that no failure caused (the normal end,
// a break).
inline constexpr CallSite CloseAtEnd{Termination, 0x0001};
// Termination: memory ran out outside any file or console operation.
inline constexpr CallSite RunOutOfMemory{Termination, 0x0002};
// Termination: the run was ended by a fault of the program itself, not by a named failure.
inline constexpr CallSite RunFault{Termination, 0x0003};

// Main flow: closing the list files after a CD without DIR files.
inline constexpr CallSite CloseDownloadPathListAtEarlyEnd{MainFlow, 0x0001};
inline constexpr CallSite CloseDirListAtEarlyEnd{MainFlow, 0x0002};
// Main flow: moving the search on to the next DIR file (a result other than its end).
inline constexpr CallSite FindNextDirFile{MainFlow, 0x0003};

// Board list files: the download path list.
inline constexpr CallSite OpenDownloadPathListAtStart{BoardFiles, 0x0001};
inline constexpr CallSite WriteDownloadPathListBlock{BoardFiles, 0x0002};
// Board list files: the directory list.
inline constexpr CallSite OpenDirListAtStart{BoardFiles, 0x0003};
inline constexpr CallSite AppendDirListRecordWrite{BoardFiles, 0x0004};
// Board list files: the DIR file of the current pass.
inline constexpr CallSite OpenDirFile{BoardFiles, 0x0005};
inline constexpr CallSite ReadDirFileLine1{BoardFiles, 0x0006};
inline constexpr CallSite ReadDirFileLine2{BoardFiles, 0x0007};
inline constexpr CallSite ReadDirFileLine3{BoardFiles, 0x0008};
inline constexpr CallSite CloseDirFileHandle{BoardFiles, 0x0009};
// Board list files: the directory summary.
inline constexpr CallSite SummaryCloseListFiles{BoardFiles, 0x000A};
inline constexpr CallSite SummaryReopenDirList{BoardFiles, 0x000B};
inline constexpr CallSite SummaryOpenFile{BoardFiles, 0x000C};
inline constexpr CallSite SummaryWriteBanner{BoardFiles, 0x000D};
inline constexpr CallSite SummaryCountRecords{BoardFiles, 0x000E};
inline constexpr CallSite SummaryReadRecord{BoardFiles, 0x000F};
inline constexpr CallSite SummaryWriteLine{BoardFiles, 0x0010};
inline constexpr CallSite SummaryCloseFiles{BoardFiles, 0x0011};
// Board list files: the run's first record written in place of the directory list's earlier
// records (--fresh).
inline constexpr CallSite EmptyDirListAtFirstRecord{BoardFiles, 0x0012};
// Board list files: the colour summary DIRG, written beside DIR (--graphics).
inline constexpr CallSite GraphicsSummaryOpenFile{BoardFiles, 0x0013};
inline constexpr CallSite GraphicsSummaryWriteBanner{BoardFiles, 0x0014};
inline constexpr CallSite GraphicsSummaryWriteLine{BoardFiles, 0x0015};
inline constexpr CallSite GraphicsSummaryCloseFile{BoardFiles, 0x0016};

// All-or-nothing run: removing the temporary lists that a run which was killed left behind.
inline constexpr CallSite RemoveLeftTemporaries{AllOrNothing, 0x0001};
// All-or-nothing run: making the temporary lists (DIR.LST's copied into its own).
inline constexpr CallSite MakeTemporaries{AllOrNothing, 0x0002};
// All-or-nothing run: putting the temporary lists in place of the board's.
inline constexpr CallSite PutListsInPlace{AllOrNothing, 0x0003};
// DIR file maker: listing a folder of the CD, an entry's status, a folder's path too long for
// a DIR file's path line.
inline constexpr CallSite ListCdFolder{DirMaker, 0x0001};
inline constexpr CallSite CdEntryStatus{DirMaker, 0x0002};
inline constexpr CallSite NameCdFolder{DirMaker, 0x0003};
// DIR file maker: a folder's FILES.BBS or DESCRIPT.ION.
inline constexpr CallSite OpenDescriptionFile{DirMaker, 0x0004};
inline constexpr CallSite ReadDescriptionFile{DirMaker, 0x0005};
// DIR file maker: creating, writing and closing a DIR file.
inline constexpr CallSite CreateDirFile{DirMaker, 0x0006};
inline constexpr CallSite WriteDirFile{DirMaker, 0x0007};
inline constexpr CallSite CloseMadeDirFile{DirMaker, 0x0008};

// Every call site above, in the order of their numbers: the table the manual page's list of
// failure locations is checked against. A new call site goes here too.
inline constexpr CallSite AllCallSites[] = {
    CloseDownloadPathListAtEarlyEnd,
    CloseDirListAtEarlyEnd,
    FindNextDirFile,
    ReadAnswer,
    WriteConsole,
    OpenDownloadPathListAtStart,
    WriteDownloadPathListBlock,
    OpenDirListAtStart,
    AppendDirListRecordWrite,
    OpenDirFile,
    ReadDirFileLine1,
    ReadDirFileLine2,
    ReadDirFileLine3,
    CloseDirFileHandle,
    SummaryCloseListFiles,
    SummaryReopenDirList,
    SummaryOpenFile,
    SummaryWriteBanner,
    SummaryCountRecords,
    SummaryReadRecord,
    SummaryWriteLine,
    SummaryCloseFiles,
    EmptyDirListAtFirstRecord,
    GraphicsSummaryOpenFile,
    GraphicsSummaryWriteBanner,
    GraphicsSummaryWriteLine,
    GraphicsSummaryCloseFile,
    CloseAtEnd,
    RunOutOfMemory,
    RunFault,
    RemoveLeftTemporaries,
    MakeTemporaries,
    PutListsInPlace,
    ListCdFolder,
    CdEntryStatus,
    NameCdFolder,
    OpenDescriptionFile,
    ReadDescriptionFile,
    CreateDirFile,
    WriteDirFile,
    CloseMadeDirFile,
};

}  // namespace karvex::sites
