// Whole runs on names that only a POSIX host keeps: a DIR file whose name ends in blanks beside
// the one without them (Windows drops the blanks at the end of a name).
#include <gtest/gtest.h>

#include <string>

#include "expected_output.h"
#include "program_runner.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::DirText;
using testing::ReadFile;
using testing::Record;
using testing::RunKarvex;
using testing::TempDir;
using testing::WriteFile;

// A host name that ends in blanks is no name DOSBox keeps: the board sees it by a short name
// of its own (DIR1~1), never as DIR1, and its search for DIR* finds both.
TEST(BoardListsEndToEnd, TrailingBlanksOfTheEntryNamePlayNoPart) {
    TempDir board;
    WriteFile(board / "cd/DIR1", DirText("The DIR file", "PATH \\RIGHT"));
    WriteFile(board / "cd/DIR1  ", DirText("Blank-ended twin", "PATH \\WRONG"));
    const auto result = RunKarvex("n\r\ncd\r\nd\r\n", board.path);
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_EQ(ReadFile(board / "DLPATH.LST"), "D:\\RIGHT\\\r\nD:\\WRONG\\\r\n");
    EXPECT_EQ(ReadFile(board / "DIR.LST"),
              Record("CD\\DIR1", "D:\\RIGHT", "The DIR file") +
                  Record("CD\\DIR1~1", "D:\\WRONG", "Blank-ended twin"));
}

}  // namespace
}  // namespace karvex
