// The all-or-nothing run on Windows, where a file that another program holds open without
// sharing its deletion (as DOSBox holds the files the board has open) cannot be replaced: the
// run names the file, ends with its failure, and leaves the board's files as they were.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "expected_output.h"
#include "program_runner.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::DirText;
using testing::FolderContents;
using testing::ProgramResult;
using testing::ReadFile;
using testing::RunKarvex;
using testing::TempDir;
using testing::WriteFile;

TEST(AllOrNothingOnWindows, AFileHeldOpenIsNamedAndNothingIsReplaced) {
    const TempDir dir;
    WriteFile(dir / "cd/DIR1", DirText("Arcade games", "PATH \\GAMES"));
    const std::string board = dir / "board";
    WriteFile(board + "/DLPATH.LST", "E:\\OLD\\\r\n");
    WriteFile(board + "/DIR.LST", testing::Record("E:\\DIR1", "E:\\OLD", "Old"));
    WriteFile(board + "/DIR", "An old summary\r\n");
    const auto before = FolderContents(board);
    const std::vector<std::string> args = {"--atomic", "--drive", "E=" + dir / "cd", "--cd",
                                           "E:\\"};
    {
        // Held as a program holds a file it reads and writes: others may read and write it,
        // but not delete or replace it.
        const std::wstring held = std::filesystem::path(board + "/DIR.LST").wstring();
        const HANDLE handle = CreateFileW(held.c_str(), GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(handle, INVALID_HANDLE_VALUE);
        const ProgramResult result = RunKarvex("", board, args);
        CloseHandle(handle);
        EXPECT_EQ(result.exitCode, 2) << result.out << result.err;
        EXPECT_TRUE(testing::EndsWith(result.out, " in module KARVEX   at address 0005:0003\r\n"))
            << result.out;
        EXPECT_EQ(result.err,
                  "karvex: DIR.LST could not be replaced; the board's lists are as they were\n");
        EXPECT_EQ(FolderContents(board), before);
    }
    // Let go, the file is replaced.
    const ProgramResult result = RunKarvex("", board, args);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(ReadFile(board + "/DLPATH.LST"), "E:\\GAMES\\\r\n");
    EXPECT_EQ(FolderContents(board).size(), 3u);
}

}  // namespace
}  // namespace karvex
