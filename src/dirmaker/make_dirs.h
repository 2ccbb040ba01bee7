// DIR files made for a CD that brings none: every folder of the CD that holds files gets one,
// in the order in which a depth-first DOS search meets the folders, from the folder's listing in
// the DOS view and its description files. What the DOS view lists is what the board sees:
// names, sizes and dates. More than nine DIR files are numbered with equal width (DIR01 to
// DIR12, DIR001 past 99), so that a search meets them in the order of their numbers.
//
// Cost: the CD is walked twice, once to count the folders that get a DIR file (their listings
// only) and once to write them; each folder is listed once per walk, by its identity, whatever
// the paths that lead to it, and each DIR file is written as soon as its folder is listed. What
// is held at once is one folder's listing and description files, and the names of the folders
// on the way down to it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "dirmaker/area_list.h"
#include "dirmaker/dir_file_compose.h"

namespace karvex {

// What the making asks of its caller: whether a stop was asked for, to write one DIR file into
// DEST (new: nothing existing is touched; a failure raises its RunFailure and leaves no part of
// the file behind), and to tell a warning line (without "karvex: warning: ").
struct MakeDirsHost {
    std::function<bool()> stopAsked;
    std::function<void(std::string_view name, std::string_view text)> writeDirFile;
    std::function<void(std::string_view warning)> warn;
};

// One making of DIR files, from its start to its end.
struct MakeDirsRun {
    std::string cdPath;          // the CD, or a folder of one, as typed
    std::string dest;            // the folder the DIR files go to, as typed (a host path)
    AreaList areas;              // the areas file's descriptions; empty without one
    std::vector<bool> areaUsed;  // per area of the file, whether a folder took it

    std::string cdBoardPath;        // the CD path as the board names it, once checked
    std::uint32_t dirFilesDue = 0;  // the folders that get a DIR file, as counted first
    std::uint32_t dirFiles = 0;     // DIR files written and closed
    DirFileTally tally;             // their figures
};

// Checks that the CD path names a folder and sets cdBoardPath; gives the usage error, without
// "karvex: ", or nothing when the run may go on. Nothing is written.
std::string CheckMakeDirsCd(MakeDirsRun& run);

// Counts the folders that get a DIR file (dirFilesDue). A stop raises ErrorCode::Stop; a failure
// raises its RunFailure.
void CountDirFiles(MakeDirsRun& run, const MakeDirsHost& host);

// Walks the CD again and writes the DIR files, each as soon as its folder is listed, counting
// them. A stop (asked between two folders, or between the entries of one) raises
// ErrorCode::Stop; a failure raises its RunFailure: the DIR files written before it stay.
void WriteDirFiles(MakeDirsRun& run, const MakeDirsHost& host);

// The name of the n-th DIR file, counted from 1, of count: with as many digits as count has
// where it has more than one.
std::string DirFileName(std::uint32_t n, std::uint32_t count);

// Whether a host name would be taken for a DIR file: it begins with DIR, case ignored, behind
// what a DOS name leaves out of it (leading dots and blanks).
bool NamedLikeADirFile(std::string_view hostName);

}  // namespace karvex
