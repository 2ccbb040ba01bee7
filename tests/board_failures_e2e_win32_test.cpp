// Runs that fail from conditions that Windows makes: a list file that another program holds
// open without sharing it (as a board's own program may while it runs).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "failure_board.h"

namespace karvex {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::Report;
using testing::WriteFile;
using Board = testing::FailureBoard;

// A file held open by this process, shared with no one, for as long as it lives.
struct HeldFile {
    HANDLE handle;
    explicit HeldFile(const std::string& path)
        : handle(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~HeldFile() {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
};

TEST(BoardFailuresEndToEnd, DownloadPathListHeldByAnotherProgram) {
    Board board;
    WriteFile(board / "DLPATH.LST", "old\r\n");
    const auto result = [&board] {
        HeldFile held(board / "DLPATH.LST");
        EXPECT_NE(held.handle, INVALID_HANDLE_VALUE);
        return board.Run();
    }();
    EXPECT_EQ(result.exitCode, 2);
    // The first file operation of the run fails: no question is asked, nothing is touched.
    EXPECT_EQ(result.out, Report("Permission denied", "0003:0001"));
    EXPECT_EQ(ReadFile(board / "DLPATH.LST"), "old\r\n");
    EXPECT_FALSE(FileExists(board / "DIR.LST"));
}

TEST(BoardFailuresEndToEnd, DirectoryListHeldByAnotherProgram) {
    Board board;
    WriteFile(board / "DLPATH.LST", "old\r\n");
    WriteFile(board / "DIR.LST", testing::FirstRecord);
    const auto result = [&board] {
        HeldFile held(board / "DIR.LST");
        EXPECT_NE(held.handle, INVALID_HANDLE_VALUE);
        return board.Run();
    }();
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, Report("Permission denied", "0003:0003"));
    // Opened, never written: closing it empties the download path list; the directory list
    // is as it was.
    EXPECT_EQ(ReadFile(board / "DLPATH.LST"), "");
    EXPECT_EQ(ReadFile(board / "DIR.LST"), testing::FirstRecord);
}

}  // namespace
}  // namespace karvex
