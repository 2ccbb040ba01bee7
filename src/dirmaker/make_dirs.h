// DIR files made for a CD that brings none: every folder of the CD that holds files gets one,
// DIR1, DIR2, ... in the order in which a depth-first DOS search meets the folders, written
// into a folder of their own from the folder's listing in the DOS view and its description
// files. What the DOS view lists is what the board sees: names, sizes and dates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dirmaker/area_list.h"
#include "dirmaker/dir_file_compose.h"

namespace karvex {

// One making of DIR files, from its start to its end.
struct MakeDirsRun {
    std::string cdPath;          // the CD, or a folder of one, as typed
    std::string dest;            // the folder the DIR files go to, as typed (a host path)
    AreaList areas;              // the areas file's descriptions; empty without one
    std::vector<bool> areaUsed;  // per area of the file, whether a folder took it

    std::string cdBoardPath;     // the CD path as the board names it, once checked
    std::uint32_t dirFiles = 0;  // DIR files written and closed
    DirFileTally tally;          // their figures
};

// Checks that the CD path names a folder and that DEST is a folder holding no entry whose name
// begins with DIR; gives the usage error, without "karvex: ", or nothing when the run may go
// on. Nothing is written.
std::string CheckMakeDirsPaths(MakeDirsRun& run);

// Lists the CD's folders, depth first, and gives those that hold files, in the order their DIR
// files take. A failure raises its RunFailure.
std::vector<FolderContents> ListCdFolders(const MakeDirsRun& run);

// Writes the next DIR file, of folder, into DEST, and counts it. A failure raises its
// RunFailure: the DIR files written before it stay, the one being written is removed.
void WriteNextDirFile(MakeDirsRun& run, FolderContents& folder);

// The name of the n-th DIR file, counted from 1.
std::string DirFileName(std::uint32_t n);

}  // namespace karvex
