// Runs that fail from real conditions: each ends with its message line and exit code 2, and
// the list files keep what was written before the failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "failure_board.h"

namespace karvex {
namespace {

using testing::DirText;
using testing::EndsWith;
using testing::Field;
using testing::FileExists;
using testing::FirstRecord;
using testing::OneCd;
using testing::ReadFile;
using testing::Record;
using testing::Report;
using testing::RunKarvex;
using testing::TempDir;
using testing::WriteFile;
using Board = testing::FailureBoard;

TEST(BoardFailuresEndToEnd, DirectoryInThePlaceOfTheDownloadPathList) {
    Board board;
    ASSERT_TRUE(std::filesystem::create_directory(board / "DLPATH.LST"));
    const auto result = board.Run();
    EXPECT_EQ(result.exitCode, 2);
    // The first file operation of the run fails: no question is asked.
    EXPECT_EQ(result.out, Report("Path/File access error", "0003:0001"));
    EXPECT_FALSE(FileExists(board / "DIR.LST"));
}

TEST(BoardFailuresEndToEnd, DirectoryInThePlaceOfTheDirectoryList) {
    Board board;
    ASSERT_TRUE(std::filesystem::create_directory(board / "DIR.LST"));
    WriteFile(board / "DLPATH.LST", "old\r\n");
    const auto result = board.Run();
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, Report("Path/File access error", "0003:0003"));
    // Opened, never written: closing it empties it.
    EXPECT_EQ(ReadFile(board / "DLPATH.LST"), "");
}

TEST(BoardFailuresEndToEnd, SubdirectoryWhoseNameBeginsWithDir) {
    Board board;
    ASSERT_TRUE(std::filesystem::create_directory(board / "cd/DIRS"));
    WriteFile(board / "cd/DIRT", DirText("Never read", "PATH \\NEVER"));
    const auto result = board.Run();
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(EndsWith(result.out, "DIRS\r\n" + Report("Path/File access error", "0003:0005")))
        << result.out;
    EXPECT_EQ(ReadFile(board / "DLPATH.LST"), "D:\\FIRST\\\r\n");
    EXPECT_EQ(ReadFile(board / "DIR.LST"), FirstRecord);
    EXPECT_FALSE(FileExists(board / "DIR"));
}

TEST(BoardFailuresEndToEnd, OneEndlessLineIsReadOnlyAsFarAsTheLimit) {
    // 100 MB of one line without a line end, and for comparison a line of 40,000 characters,
    // which fails the same way.
    Board endless;
    {
        std::ofstream out(endless / "cd/DIR2", std::ios::binary);
        const std::string block(1 << 20, 'x');
        for (int i = 0; i < 100; ++i)
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    Board shorter;
    WriteFile(shorter / "cd/DIR2", std::string(40000, 'x'));
    long long bytesRead[2] = {0, 0};
    for (const Board* board : {&endless, &shorter}) {
        const auto result = board->Run();
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(EndsWith(result.out, "DIR2\r\n" + Report("Illegal function call", "0003:0006")))
            << result.out;
        EXPECT_EQ(ReadFile(*board / "DLPATH.LST"), "D:\\FIRST\\\r\n");
        EXPECT_EQ(ReadFile(*board / "DIR.LST"), FirstRecord);
        bytesRead[board == &endless ? 0 : 1] = result.bytesRead;
    }
    // The line limit needs 32,768 characters of either file: the rest of the endless one is
    // never read.
    if (bytesRead[0] >= 0 && bytesRead[1] >= 0) {
        EXPECT_LE(bytesRead[0], bytesRead[1] + 4096) << bytesRead[0] << " " << bytesRead[1];
        EXPECT_LT(bytesRead[0], 1 << 20);
    }
}

TEST(BoardFailuresEndToEnd, DirListTooLongToCount) {
    Board board;
    WriteFile(board / "DIR.LST", "");
    std::filesystem::resize_file(board / "DIR.LST", 3145680);
    const auto result = board.Run();
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(EndsWith(result.out, Report("Overflow", "0003:000E"))) << result.out;
    // "DIR" keeps the banner, written before the count.
    const std::string summary = ReadFile(board / "DIR");
    EXPECT_EQ(std::count(summary.begin(), summary.end(), '\n'), 6);
    EXPECT_EQ(ReadFile(board / "DIR.LST").substr(0, 96), FirstRecord);
}

}  // namespace
}  // namespace karvex
