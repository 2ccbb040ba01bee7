// Board-view drives on a pseudo-terminal: host names beyond ASCII typed as the operator sees
// them, a path above a drive's root refused at the keyboard, and the warning about cut paths
// behind the run once the terminal is put back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected_output.h"
#include "pty_screen.h"
#include "temp_dir.h"
#include "temp_tree.h"

namespace karvex {
namespace {

using pty::PtyOptions;
using pty::PtyProgram;
using testing::DirText;
using testing::ReadFile;
using testing::Record;
using testing::TempTree;

constexpr const char* NoSuchPath = "Incorrect drive and path to PCBoard DIR files";

// Starts the program in the board folder with the drive table's options and, unless its
// answers come from a pipe, waits for its first question.
std::unique_ptr<PtyProgram> Start(const TempTree& tree, std::vector<std::string> args,
                                  PtyOptions options = {}) {
    options.workDir = tree.Path("board");
    options.args = std::move(args);
    return options.inputFromPipe ? pty::StartOnPty(options) : pty::StartAtFirstQuestion(options);
}

// A CD whose folder and DIR file have names beyond ASCII, in UTF-8 as Linux holds them.
struct Utf8Cd {
    TempTree tree;
    Utf8Cd() {
        tree.File(
            "cd/Donn\xc3\xa9"
            "es/dir\xc3\xa9t\xc3\xa9",
            DirText("Summer", "PATH \\SUMMER"));
        tree.Dir("board");
    }
    std::vector<std::string> Args() const { return {"--drive", "E=" + tree.Path("cd")}; }
};

TEST(DrivesOnTheTerminal, Utf8HostNamesTypedAsTheOperatorSeesThem) {
    const Utf8Cd cd;
    auto program = Start(cd.tree, cd.Args());
    ASSERT_NE(program, nullptr);
    // Typed in UTF-8 by the terminal; the console takes the é as the DOS byte 0x82.
    pty::Type(*program,
              "n\rE:\\Donn\xc3\xa9"
              "es\re\r");
    EXPECT_EQ(pty::WaitForExit(*program), 0) << pty::ScreenDump(*program);
    EXPECT_EQ(pty::ScreenRow(*program, 4),
              "? E:\\Donn\xc3\xa9"
              "es");
    // The entry's DOS name and the record shown with their glyphs.
    EXPECT_EQ(pty::ScreenRow(*program, 7), "DIR\xc3\xa9T\xc3\xa9");
    EXPECT_EQ(pty::ScreenRow(*program, 9),
              "E:\\DONN\xc3\xa9"
              "ES\\DIR\xc3\xa9T\xc3\xa9");
    EXPECT_EQ(ReadFile(cd.tree.Path("board/DIR.LST")), Record("E:\\DONN\x82"
                                                              "ES\\DIR\x82T\x82",
                                                              "E:\\SUMMER", "Summer"));
}

TEST(DrivesOnTheTerminal, Utf8HostNamesFromRedirectedAnswers) {
    // A script writes UTF-8: the host name's own bytes find the folder; the screen shows the
    // bytes taken as code page 437 glyphs.
    const Utf8Cd cd;
    PtyOptions options;
    options.inputFromPipe = true;
    options.input =
        "n\r\nE:\\Donn\xc3\xa9"
        "es\r\ne\r\n";
    auto program = Start(cd.tree, cd.Args(), options);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(pty::WaitForText(*program, "DIR\xc3\xa9T\xc3\xa9")) << pty::ScreenDump(*program);
    pty::WaitForExit(*program);
    EXPECT_EQ(ReadFile(cd.tree.Path("board/DIR.LST")), Record("E:\\DONN\xc3\xa9"
                                                              "ES\\DIR\x82T\x82",
                                                              "E:\\SUMMER", "Summer"));
}

TEST(DrivesOnTheTerminal, APathAboveTheDrivesRootIsAskedForAgain) {
    TempTree tree;
    tree.File("cds/cd1/dir1", DirText("First", "PATH \\ONE"));
    tree.File("cds/cd2/dir1", DirText("Beside", "PATH \\TWO"));
    tree.Dir("board");
    auto program = Start(tree, {"--drive", "E=" + tree.Path("cds/cd1")});
    ASSERT_NE(program, nullptr);
    pty::Type(*program, "n\rE:\\..\\CD2\r");
    ASSERT_TRUE(pty::WaitForRow(*program, 5, NoSuchPath)) << pty::ScreenDump(*program);
    ASSERT_TRUE(pty::WaitForRow(*program, 8, "?")) << pty::ScreenDump(*program);
    pty::Type(*program, "E:\\\re\r");
    EXPECT_EQ(pty::WaitForExit(*program), 0) << pty::ScreenDump(*program);
    EXPECT_EQ(ReadFile(tree.Path("board/DIR.LST")), Record("E:\\DIR1", "E:\\ONE", "First"));
}

TEST(DrivesOnTheTerminal, TheCutPathWarningFollowsTheTerminalPutBack) {
    TempTree tree;
    tree.File("cd/dir1", DirText("Radio", "PATH \\HOBBIES\\RADIO\\AMATEUR\\SOFTWARE"));
    tree.Dir("board");
    auto program = Start(tree, {"--drive", "F=" + tree.Path("cd")});
    ASSERT_NE(program, nullptr);
    pty::Type(*program, "n\rF:\\\rf\r");
    EXPECT_EQ(pty::WaitForExit(*program), 0) << pty::ScreenDump(*program);
    const std::string warning =
        "karvex: warning: CD 1, path F:\\: download path cut to 30 characters in 1 of 1 DIR.LST "
        "records\r\n";
    const std::string& written = program->written;
    ASSERT_GE(written.size(), warning.size());
    EXPECT_EQ(written.substr(written.size() - warning.size()), warning);
    // The scroll region is reset before it, and nothing of the program's follows it.
    const std::size_t reset = written.rfind("\x1b[r");
    ASSERT_NE(reset, std::string::npos);
    EXPECT_LT(reset, written.size() - warning.size());
    // On the screen: the rows behind the run's last one.
    EXPECT_EQ(pty::ScreenRow(*program, 10) + pty::ScreenRow(*program, 11) + "\r\n", warning);
}

}  // namespace
}  // namespace karvex
