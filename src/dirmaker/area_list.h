// The areas file of --areas: the operator's descriptions of the CD's folders, one a line, a
// folder's CD path (with or without its drive), a blank and the description. Pure.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace karvex {

struct AreaLine {
    std::string path;         // as the board names it: upper-cased, backslashes, no trailing one
    std::string description;  // code page 437 bytes, as the file holds them
    std::size_t line = 0;     // counted from 1
};

struct AreaList {
    std::vector<AreaLine> areas;
    std::string error;  // why the file cannot be taken, with its line number
};

// Reads the areas file. Blank lines are skipped; a description longer than a DIR file's line is
// an error.
AreaList ReadAreaList(std::string_view bytes);

// The area of a folder, by its drive and path as the board names it (E:\UTILS); nullptr when the
// file gives none. A path of the file without a drive names the folder on any drive.
const AreaLine* AreaOf(const AreaList& list, std::string_view cdPath);

}  // namespace karvex
