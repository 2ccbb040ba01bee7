// --from-text on Windows: a text that holds nothing is refused, and the message tells how to
// empty the list on purpose in the words of the Command Prompt.
#include <gtest/gtest.h>

#include <string>

#include "expected_output.h"
#include "program_runner.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::ReadFile;
using testing::Record;
using testing::RunKarvex;
using testing::TempDir;
using testing::WriteFile;

TEST(DirListTextWin32, AnEmptyTextNamesTheCommandPromptsEmptyFile) {
    const std::string old = Record("E:\\OLD", "E:\\", "Old");
    TempDir board;
    WriteFile(board / "DIR.LST", old);
    WriteFile(board / "t.txt", "");
    const auto result = RunKarvex("", board.path, {"--from-text", "t.txt"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err,
              "karvex: 't.txt' holds no lines; 'DIR.LST' is left as it was. To empty the list on "
              "purpose, make it an empty file (type nul > DIR.LST) or run the CDs with --fresh\n");
    EXPECT_EQ(ReadFile(board / "DIR.LST"), old);
}

}  // namespace
}  // namespace karvex
