// The ends of a run with the real program on pipes: the end of the answers, a break.
#include <gtest/gtest.h>

#include <string>

#include "expected_output.h"
#include "program_runner.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::RunKarvex;

TEST(EndsOnPipes, EndOfInputGivesTheMessageLineAndNoKeyWait) {
    const auto result = RunKarvex("y\r\n");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out,
              "Is this a multi-CD set [y/n]y\r\nHow Many Disks in this set [1-n]"
              "\r\nInput past end of file in module KARVEX   at address 0002:0001\r\n");
    EXPECT_TRUE(result.err.empty()) << result.err;
}

TEST(EndsOnPipes, BreakByteGivesBreakAndNoKeyWait) {
    const auto result = RunKarvex(
        "y\r\n1\x03"
        "2\r\n");
    EXPECT_EQ(result.exitCode, 130);
    EXPECT_EQ(result.out,
              "Is this a multi-CD set [y/n]y\r\nHow Many Disks in this set [1-n]1*Break*");
}

// A break at the second CD's question: the lines of the first CD, still in the download path
// list's buffer, reach the file as the run ends.
TEST(EndsOnPipes, BreakKeepsTheBufferedOutput) {
    testing::TempDir dir;
    testing::WriteFile(dir / "cd/DIR1", "Header\r\nFirst\r\nPATH \\FIRST\r\n");
    const auto result = RunKarvex("y\r\n2\r\ncd\r\nd\r\ncd2\x03", dir.path);
    EXPECT_EQ(result.exitCode, 130);
    EXPECT_EQ(testing::ReadFile(dir / "DLPATH.LST"), "D:\\FIRST\\\r\n");
    EXPECT_EQ(testing::ReadFile(dir / "DIR.LST").size(), 96u);
    EXPECT_FALSE(testing::FileExists(dir / "DIR"));
}

}  // namespace
}  // namespace karvex
