// Resizes through the pseudo-terminal's own size change, and Backspace across a wrap, on a
// terminal that draws no screen (TERM=dumb), whose cursor only goes forward; and the output
// that follows a resize while a DIR file is read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "held_fifo.h"
#include "pty_screen.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using pty::PtyOptions;
using testing::TempDir;

constexpr const char* MultiCdPrompt = "Is this a multi-CD set [y/n]";
constexpr const char* PathRequest = "Enter drive and path to PCBoard DIR files for";

TEST(LineFormResize, BackspaceAcrossAWrapKeepsTheRowInPlace) {
    // 28 columns of prompt and 16 characters on 40 columns: 12 on the prompt's row, 4 on the
    // next. Six Backspaces take the 4 back and reach across the wrap: the row the cursor is on
    // is written again, with the prompt and what is left, and no row is opened below it.
    TempDir board;
    PtyOptions options;
    options.workDir = board.path;
    options.term = "dumb";
    options.columns = 40;
    auto program = pty::StartAtFirstQuestion(options);
    ASSERT_NE(program, nullptr);
    pty::Type(*program, "abcdefghijklmnop");
    ASSERT_TRUE(pty::WaitForText(*program, "mnop")) << pty::ScreenDump(*program);
    const int first = pty::RowStartingWith(*program, MultiCdPrompt);
    ASSERT_GT(first, 0);
    pty::Type(*program, std::string(6, '\x7f'));
    const std::string left = std::string(MultiCdPrompt) + "abcdefghij";
    ASSERT_TRUE(pty::WaitForRow(*program, first + 1, left)) << pty::ScreenDump(*program);
    EXPECT_EQ(pty::ScreenRow(*program, first + 2), "") << pty::ScreenDump(*program);
    EXPECT_EQ(pty::Cursor(*program), (pty::CursorPlace{first + 1, 39}));
    // Typing goes on behind it, and Enter takes what is left.
    pty::Type(*program, "k\r");
    ASSERT_TRUE(pty::WaitForText(*program, "Enter drive and path")) << pty::ScreenDump(*program);
    EXPECT_EQ(pty::ScreenRow(*program, first + 1), left + "k") << pty::ScreenDump(*program);
    EXPECT_EQ(program->bells, 0);
}

TEST(LineFormResize, AResizeMidAnswerWritesTheCursorsRowAgainAtTheNewWidth) {
    // The answer goes on at the cursor on the row the program counts, written again at the new
    // width: no copy of the answer on a row of its own, no typed character off on a new row.
    struct Case {
        const char* name;
        bool outputToPipe;
    };
    for (const Case& c :
         {Case{"standard output the terminal", false}, Case{"standard output redirected", true}}) {
        TempDir board;
        PtyOptions options;
        options.workDir = board.path;
        options.term = "dumb";
        options.columns = 40;
        options.outputToPipe = c.outputToPipe;
        auto program = pty::StartAtFirstQuestion(options);
        ASSERT_NE(program, nullptr) << c.name;
        pty::Type(*program, "abcdefghij");
        ASSERT_TRUE(pty::WaitForText(*program, std::string(MultiCdPrompt) + "abcdefghij"))
            << c.name << "\n"
            << pty::ScreenDump(*program);
        const int first = pty::RowStartingWith(*program, MultiCdPrompt);
        pty::Resize(*program, 25, 30);
        // The row at 30 columns cannot hold the prompt and the answer: it shows the answer.
        ASSERT_TRUE(pty::WaitForRow(*program, first, "abcdefghij")) << c.name << "\n"
                                                                    << pty::ScreenDump(*program);
        pty::Type(*program, "Z");
        ASSERT_TRUE(pty::WaitForRow(*program, first, "abcdefghijZ")) << c.name << "\n"
                                                                     << pty::ScreenDump(*program);
        EXPECT_EQ(pty::ScreenRow(*program, first + 1), "") << c.name;
        pty::Type(*program, "\x7f\x7fY\r");
        if (c.outputToPipe) {
            ASSERT_TRUE(pty::WaitUntil(*program, [&] {
                return program->out.find(PathRequest) != std::string::npos;
            })) << c.name;
            EXPECT_EQ(program->out.substr(0, 40), std::string(MultiCdPrompt) + "abcdefghiY\r\n")
                << c.name;
        } else {
            ASSERT_TRUE(pty::WaitForText(*program, "CD number:  1")) << c.name << "\n"
                                                                     << pty::ScreenDump(*program);
            EXPECT_EQ(pty::ScreenRow(*program, first), "abcdefghiY") << c.name;
        }
        EXPECT_EQ(program->bells, 0) << c.name;
    }
}

TEST(ScreenResize, OutputAfterAResizeWhileADirFileIsReadUsesTheNewWidth) {
    // DIR2 is a FIFO the test holds: the window narrows while the run waits for it; its record
    // is then laid out for 40 columns, each field on a row of its own, none cut.
    TempDir scratch;
    const std::string board = scratch.Dir("board");
    const std::string cd = scratch.Dir("cd");
    std::ofstream(cd + "/DIR1", std::ios::binary) << "Header\r\nFirst\r\nCD \\ONE\r\n";
    ASSERT_EQ(mkfifo((cd + "/DIR2").c_str(), 0600), 0);
    int writer = open((cd + "/DIR2").c_str(), O_RDWR);
    ASSERT_GE(writer, 0);
    PtyOptions options;
    options.workDir = board;
    options.args = {"--cd", cd + "=E"};
    auto program = pty::StartOnPty(options);
    ASSERT_NE(program, nullptr);
    ASSERT_TRUE(pty::WaitForText(*program, "DIR2")) << pty::ScreenDump(*program);
    pty::Resize(*program, 25, 40);
    pty::Pump(*program, 200);
    const std::string description = "A description of thirty-five chars.";
    const std::string downloadPath = "\\A_DOWNLOAD_PATH_OF_28_CHARS";
    ASSERT_EQ(description.size(), 35u);
    EXPECT_TRUE(testing::FeedFifoAndClose(
        writer, "Header\r\n" + description + "\r\nCD " + downloadPath + "\r\n"));
    EXPECT_EQ(pty::WaitForExit(*program), 0) << pty::ScreenDump(*program);
    int nameRow = 0;
    for (int row = 1; row <= 25 && nameRow == 0; ++row) {
        if (pty::ScreenRow(*program, row) == "DIR2")
            nameRow = row;
    }
    ASSERT_GT(nameRow, 0) << pty::ScreenDump(*program);
    EXPECT_EQ(pty::ScreenRow(*program, nameRow + 1), description) << pty::ScreenDump(*program);
    EXPECT_EQ(pty::ScreenRow(*program, nameRow + 2), "E:" + downloadPath)
        << pty::ScreenDump(*program);
}

}  // namespace
}  // namespace karvex
