// Answers given as --cd options on a terminal: the run reads nothing typed at the keyboard and
// waits for no key, even after a failure, and the terminal's modes are as they were.
#include <gtest/gtest.h>

#include <string>

#include "expected_output.h"
#include "pty_screen.h"
#include "temp_dir.h"

namespace karvex {
namespace {

TEST(CdAnswersOnATerminal, NothingIsReadFromTheKeyboard) {
    const testing::TempDir dir;
    testing::WriteFile(dir / "cd/DIR1", testing::DirText("Arcade games", "PATH \\GAMES"));
    testing::WriteFile(dir / "cd/DIR2", "Header\r\nFonts\r\n");
    testing::WriteFile(dir / "board/.keep", "");
    pty::PtyOptions options;
    options.workDir = dir / "board";
    options.args = {"--drive", "E=" + dir / "cd", "--cd", "E:\\"};
    auto program = pty::StartOnPty(options);
    ASSERT_NE(program, nullptr);
    // The answers stand behind their questions as typed ones would; the DIR file of two lines
    // ends the run with its failure, and no key is waited for.
    EXPECT_EQ(pty::WaitForExit(*program), 2) << pty::ScreenDump(*program);
    EXPECT_TRUE(pty::ScreenHolds(*program, "Is this a multi-CD set [y/n]n"))
        << pty::ScreenDump(*program);
    EXPECT_TRUE(pty::ScreenHolds(*program, "? E:\\")) << pty::ScreenDump(*program);
    EXPECT_TRUE(pty::ScreenHolds(*program,
                                 "Input past end of file in module KARVEX   at address 0003:0008"))
        << pty::ScreenDump(*program);
    EXPECT_FALSE(pty::ScreenHolds(*program, "Hit any key")) << pty::ScreenDump(*program);
    EXPECT_TRUE(pty::SameModes(pty::Modes(*program), program->modesBefore));
    EXPECT_EQ(testing::ReadFile(dir / "board/DIR.LST"),
              testing::Record("E:\\DIR1", "E:\\GAMES", "Arcade games"));
}

}  // namespace
}  // namespace karvex
