// The files of a run, owned by the main flow's run state: at most three open at once (the
// download path list, the directory list, and the current DIR file; at the end the directory
// list, the summary and, with --graphics, its colour form).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "boardfiles/dir_list_file.h"
#include "boardfiles/file_names.h"
#include "boardfiles/text_input_file.h"
#include "boardfiles/text_output_file.h"
#include "dos/run_error.h"
#include "dosview/dos_file.h"
#include "dosview/replace_set.h"

namespace karvex {

inline constexpr std::string_view DownloadPathListName = "DLPATH.LST";
inline constexpr std::string_view DirListName = "DIR.LST";
inline constexpr std::string_view SummaryName = "DIR";
inline constexpr std::string_view GraphicsSummaryName = "DIRG";

// The names of the lists the run writes.
struct ListNames {
    std::string_view downloadPathList = DownloadPathListName;
    std::string_view dirList = DirListName;
    std::string_view summary = SummaryName;
    std::string_view graphicsSummary = GraphicsSummaryName;
};

struct RunFiles {
    TextOutputFile downloadPathList;  // "DLPATH.LST"
    DirListFile dirList;              // "DIR.LST"
    TextInputFile dirFile;            // the DIR file of the current pass
    TextOutputFile summary;           // "DIR"
    TextOutputFile graphicsSummary;   // "DIRG", DIR with colour codes, beside it
    // What the operator chose for this run's lists: DIR's advertisement line (the program's
    // own when none), and whether DIR.LST is emptied when the run writes its first record.
    std::optional<std::string> advertLine;
    bool emptyDirListAtFirstRecord = false;
    // The sort byte of every record the run writes (SortKind).
    unsigned char sortByte = 0;
    // DIR.LST's length when the run was done with it (the summary read it back, or the run
    // ended early), for the warning of a part record at its end.
    std::optional<std::uint64_t> dirListLength;
    // Whether the summary is written as DIRG too, for callers with ANSI graphics.
    bool writeGraphicsSummary = false;
    ListNames names;
    // An all-or-nothing run: the lists are written as new versions beside the board's and put
    // in place of them only when the run ends well (list_replacement.h).
    bool allOrNothing = false;
    ReplaceSet replacement;
    // What the all-or-nothing run has to tell on standard error at its end: what it found of a
    // killed run, or why its lists could not be prepared.
    std::string replacementNote;
    // The names of the current CD's DIR files, worked out for one after another.
    DirectoryNames dirFileNames;
    std::string dirFileName;  // the current DIR file's name as the search gave it
};

// Whether a file of this full name is open in the run.
bool IsFileOpen(const RunFiles& files, const FullName& fullName);

// Closes every open file, text files with their buffered output first. When writing out a
// file's last output fails, that file is dropped and the failure is given back at once, so
// that it can be reported; the files not yet closed stay open for the next call, which goes
// on with them. A call that finds nothing failing gives nullopt, with no file left open.
std::optional<ErrorCode> CloseAllFiles(RunFiles& files);

}  // namespace karvex
