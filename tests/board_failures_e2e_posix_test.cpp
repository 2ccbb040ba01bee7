// Runs that fail from conditions only a POSIX host makes: a full device (/dev/full), a
// dangling symbolic link, permissions refused to an unprivileged user, a stop signal. Each
// ends with its message line, and the list files keep what was written before the failure.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <vector>

#include "failure_board.h"
#include "pty_screen.h"
#include "unprivileged.h"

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

// The same board in a folder that the unprivileged user can reach and change, for the runs
// that meet what the host refuses that user.
struct UnprivilegedBoard {
    testing::UnprivilegedArea area;
    std::string dir;
    UnprivilegedBoard() {
        if (!area.skipReason.empty())
            return;
        dir = area.Folder("board");
        WriteFile(*this / "cd/DIR1", DirText("First", "PATH \\FIRST"));
    }
    std::string operator/(const std::string& name) const { return dir + "/" + name; }
    testing::ProgramResult Run(const std::vector<std::string>& args = {}) const {
        return RunKarvexUnprivileged(area, OneCd, dir, args);
    }
};

TEST(BoardFailuresEndToEnd, DownloadPathListOnAFullDisk) {
    Board board;
    ASSERT_EQ(symlink("/dev/full", (board / "DLPATH.LST").c_str()), 0);
    const auto result = board.Run();
    EXPECT_EQ(result.exitCode, 2);
    // Its one line is written out when the summary closes the list files.
    EXPECT_TRUE(EndsWith(result.out, Report("Disk full", "0003:000A"))) << result.out;
    EXPECT_EQ(ReadFile(board / "DIR.LST"), FirstRecord);
    EXPECT_FALSE(FileExists(board / "DIR"));
}

TEST(BoardFailuresEndToEnd, DownloadPathListBlockOnAFullDisk) {
    // 60 lines of 9 bytes: the 57th finds the 512-byte buffer full during the run.
    TempDir board;
    std::string records;
    for (int i = 0; i < 60; ++i) {
        char name[8], path[8];
        std::snprintf(name, sizeof name, "DIR%02d", i);
        std::snprintf(path, sizeof path, "\\P%02d", i);
        WriteFile(board / ("cd/" + std::string(name)),
                  DirText("Line", "PATH " + std::string(path)));
        if (i < 56)
            records += Record("CD\\" + std::string(name), "D:" + std::string(path), "Line");
    }
    ASSERT_EQ(symlink("/dev/full", (board / "DLPATH.LST").c_str()), 0);
    const auto result = RunKarvex(OneCd, board.path);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(EndsWith(result.out, "DIR56\r\n" + Report("Disk full", "0003:0002")))
        << result.out.substr(result.out.size() - 300);
    // The records of the DIR files before the failing one are in the directory list.
    EXPECT_EQ(ReadFile(board / "DIR.LST"), records);
    EXPECT_FALSE(FileExists(board / "DIR"));
}

TEST(BoardFailuresEndToEnd, DirectoryListOnAFullDisk) {
    Board board;
    ASSERT_EQ(symlink("/dev/full", (board / "DIR.LST").c_str()), 0);
    const auto result = board.Run();
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(EndsWith(result.out, "DIR1\r\n" + Report("Disk full", "0003:0004"))) << result.out;
    // The line written before the failed append reaches the download path list.
    EXPECT_EQ(ReadFile(board / "DLPATH.LST"), "D:\\FIRST\\\r\n");
    EXPECT_FALSE(FileExists(board / "DIR"));
}

TEST(BoardFailuresEndToEnd, DanglingSymbolicLink) {
    Board board;
    ASSERT_EQ(symlink("gone/DIR9", (board / "cd/DIR2").c_str()), 0);
    const auto result = board.Run();
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(EndsWith(result.out, "DIR2\r\n" + Report("File not found", "0003:0005")))
        << result.out;
    EXPECT_EQ(ReadFile(board / "DLPATH.LST"), "D:\\FIRST\\\r\n");
    EXPECT_EQ(ReadFile(board / "DIR.LST"), FirstRecord);
}

TEST(BoardFailuresEndToEnd, DirFileThatCannotBeRead) {
    UnprivilegedBoard board;
    if (!board.area.skipReason.empty())
        GTEST_SKIP() << board.area.skipReason;
    WriteFile(board / "cd/DIR2", DirText("Locked", "PATH \\LOCKED"));
    ASSERT_EQ(chmod((board / "cd/DIR2").c_str(), 0), 0);
    const auto result = board.Run();
    EXPECT_EQ(result.exitCode, 2) << result.err;
    EXPECT_TRUE(EndsWith(result.out, "DIR2\r\n" + Report("Path/File access error", "0003:0005")))
        << result.out;
    EXPECT_EQ(ReadFile(board / "DLPATH.LST"), "D:\\FIRST\\\r\n");
    EXPECT_EQ(ReadFile(board / "DIR.LST"), FirstRecord);
}

TEST(BoardFailuresEndToEnd, DirListThatOnlyOpensForReading) {
    const std::string old = Record("C:\\OLD\\DIR1", "E:\\OLD", "Old");
    UnprivilegedBoard board;
    if (!board.area.skipReason.empty())
        GTEST_SKIP() << board.area.skipReason;
    WriteFile(board / "DIR.LST", old);
    ASSERT_EQ(chmod((board / "DIR.LST").c_str(), 0444), 0);
    const auto result = board.Run();
    EXPECT_EQ(result.exitCode, 2) << result.err;
    // It opens with lesser access; the first append is refused.
    EXPECT_TRUE(EndsWith(result.out, "DIR1\r\n" + Report("Path/File access error", "0003:0004")))
        << result.out;
    EXPECT_EQ(ReadFile(board / "DIR.LST"), old);
    EXPECT_EQ(ReadFile(board / "DLPATH.LST"), "D:\\FIRST\\\r\n");
}

TEST(BoardFailuresEndToEnd, DirListThatOnlyOpensForReadingCannotBeEmptied) {
    const std::string old = Record("C:\\OLD\\DIR1", "E:\\OLD", "Old");
    UnprivilegedBoard board;
    if (!board.area.skipReason.empty())
        GTEST_SKIP() << board.area.skipReason;
    WriteFile(board / "DIR.LST", old);
    ASSERT_EQ(chmod((board / "DIR.LST").c_str(), 0444), 0);
    const auto result = board.Run({"--fresh"});
    EXPECT_EQ(result.exitCode, 2) << result.err;
    // Emptying it before the first record is refused as the append would be.
    EXPECT_TRUE(EndsWith(result.out, "DIR1\r\n" + Report("Path/File access error", "0003:0012")))
        << result.out;
    EXPECT_EQ(ReadFile(board / "DIR.LST"), old);
    EXPECT_EQ(ReadFile(board / "DLPATH.LST"), "D:\\FIRST\\\r\n");
}

TEST(BoardFailuresEndToEnd, SummaryOnAFullDisk) {
    Board board;
    ASSERT_EQ(symlink("/dev/full", (board / "DIR").c_str()), 0);
    const auto result = board.Run();
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(EndsWith(result.out, Report("Disk full", "0003:0011"))) << result.out;
    EXPECT_EQ(ReadFile(board / "DLPATH.LST"), "D:\\FIRST\\\r\n");
}

TEST(BoardFailuresEndToEnd, DirListThatOnlyOpensForWriting) {
    UnprivilegedBoard board;
    if (!board.area.skipReason.empty())
        GTEST_SKIP() << board.area.skipReason;
    WriteFile(board / "DIR.LST", "");
    ASSERT_EQ(chmod((board / "DIR.LST").c_str(), 0222), 0);
    const auto result = board.Run();
    EXPECT_EQ(result.exitCode, 2) << result.err;
    // Appends go in; reading the record back for the summary is refused.
    EXPECT_TRUE(EndsWith(result.out, Report("Path/File access error", "0003:000F"))) << result.out;
    EXPECT_EQ(ReadFile(board / "DLPATH.LST"), "D:\\FIRST\\\r\n");
    // The banner stands in "DIR".
    EXPECT_EQ(ReadFile(board / "DIR").rfind("This dir file was automatically generated", 0), 0u);
    ASSERT_EQ(chmod((board / "DIR.LST").c_str(), 0644), 0);
    EXPECT_EQ(ReadFile(board / "DIR.LST"), FirstRecord);
}

// A DIR file that never ends (here a device that gives nothing but zero bytes, which the
// reader drops) cannot hold up a stop signal: the run ends as a break, with the list files
// closed and holding what the DIR files before it gave.
TEST(BoardFailuresEndToEnd, StopSignalWhileADirFileIsReadEndsTheRun) {
    Board board;
    ASSERT_EQ(symlink("/dev/zero", (board / "cd/DIR2").c_str()), 0);
    pty::PtyOptions options;
    options.workDir = board.dir.path;
    options.inputFromPipe = true;
    options.input = OneCd;
    auto program = pty::StartOnPty(options);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(pty::WaitForText(*program, "DIR2")) << pty::ScreenDump(*program);
    kill(program->pid, SIGTERM);
    EXPECT_EQ(pty::WaitForExit(*program, 3000), 128 + SIGTERM);
    EXPECT_EQ(ReadFile(board / "DLPATH.LST"), "D:\\FIRST\\\r\n");
    EXPECT_EQ(ReadFile(board / "DIR.LST"), FirstRecord);
    EXPECT_FALSE(FileExists(board / "DIR"));
}

}  // namespace
}  // namespace karvex
