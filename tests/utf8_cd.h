// A CD whose folder and DIR file have names beyond ASCII, for the runs that find them.
#pragma once

#include <string>

#include "expected_output.h"
#include "program_runner.h"
#include "temp_tree.h"

namespace karvex::testing {

// Names beyond ASCII: the host's UTF-8 bytes, and the code page 437 bytes the DOS view sees.
inline const std::string Utf8Folder =
    "Donn\xc3\xa9"
    "es";
inline const std::string Utf8DirFile = "dir\xc3\xa9t\xc3\xa9";
inline const std::string DosFolder =
    "DONN\x82"
    "ES";
inline const std::string DosDirFile = "DIR\x82T\x82";

// A CD whose folder and DIR file have names beyond ASCII, in UTF-8 as Linux holds them (and as
// the DOS view sees the UTF-16 names of Windows).
struct Utf8Cd {
    TempTree tree;
    Utf8Cd() {
        tree.File("cd/" + Utf8Folder + "/" + Utf8DirFile, DirText("Summer", "PATH \\SUMMER"));
        tree.Dir("board");
    }
    ProgramResult Run(const std::string& typed, const std::string& locale) const {
        return RunKarvex(Answers({{typed, "E"}}), tree.Path("board"),
                         {"--drive", "E=" + tree.Path("cd")}, {"LC_ALL=" + locale});
    }
    std::string DirList() const { return ReadFile(tree.Path("board/DIR.LST")); }
};

}  // namespace karvex::testing
