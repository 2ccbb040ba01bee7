// The board of the end-to-end runs that fail from real conditions: one CD whose first DIR
// file reads well, in a fresh temporary directory that is the run's current directory.
#pragma once

#include <string>

#include "expected_output.h"
#include "program_runner.h"
#include "temp_dir.h"

namespace karvex::testing {

// The answers for the one CD, and the record its first DIR file gives.
inline const std::string OneCd = "n\r\ncd\r\nd\r\n";
inline const std::string FirstRecord = Record("CD\\DIR1", "D:\\FIRST", "First");

struct FailureBoard {
    TempDir dir;
    FailureBoard() { WriteFile(dir / "cd/DIR1", DirText("First", "PATH \\FIRST")); }
    std::string operator/(const std::string& name) const { return dir / name; }
    ProgramResult Run(const std::string& input = OneCd) const { return RunKarvex(input, dir.path); }
};

}  // namespace karvex::testing
