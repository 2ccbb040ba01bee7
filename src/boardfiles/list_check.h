// The check of a board's lists against its drives: DIR.LST, DLPATH.LST and DIR (when there is
// one) of the current directory read, and every DIR file and download path they name looked
// up through the drive table, under the names the board sees. Nothing is written and nothing
// is asked.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace karvex {

// What the check found.
struct ListCheck {
    // One line per problem, without its line end: where (the list and the record or line
    // number) and what. Text of the lists as it stands: code page 437 bytes.
    std::vector<std::string> problems;
    std::size_t records = 0;         // whole records of DIR.LST
    std::size_t downloadLines = 0;   // lines of DLPATH.LST
    bool summaryPresent = false;     // the current directory holds DIR
    std::size_t summaryLines = 0;    // its lines
    std::size_t uncheckedPaths = 0;  // download paths on drives the table does not hold
    std::string failure;  // why the check could not be made (a list that cannot be read);
                          // empty when it was made
};

// Checks the lists of the current directory. The drive table is the run's (set up before).
ListCheck CheckBoardLists();

// The summary line of a check, without its line end.
std::string ListCheckSummary(const ListCheck& check);

}  // namespace karvex
