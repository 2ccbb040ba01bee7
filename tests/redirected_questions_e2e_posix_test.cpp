// Standard output redirected, the answers typed at a pseudo-terminal: the terminal shows each
// question as standard output has it (its text, the CD number, the prompt) and the answer,
// and nothing else of the dialogue.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "pty_screen.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using pty::PtyOptions;
using testing::TempDir;

constexpr const char* PathRequest = "Enter drive and path to PCBoard DIR files for";
constexpr const char* DriveRequest = "Enter drive letter of CD-ROM for disk # ";

// The rows the terminal shows from the first that holds text on (a terminal that draws no
// screen starts with the blank lines that stand for the clearing), trailing blanks removed.
std::vector<std::string> ShownRows(const pty::PtyProgram& program) {
    std::vector<std::string> rows;
    for (int row = 1; row <= program.rows; ++row) {
        const std::string text = pty::ScreenRow(program, row);
        if (!rows.empty() || !text.empty())
            rows.push_back(text);
    }
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
    return rows;
}

TEST(RedirectedQuestions, TheTerminalShowsEachQuestionWithItsCdNumber) {
    for (const char* term : {"xterm", "dumb"}) {
        TempDir scratch;
        const std::string board = scratch.Dir("board");
        const std::string first = scratch.Dir("first");
        const std::string second = scratch.Dir("second");
        std::ofstream(first + "/DIR1", std::ios::binary) << "Header\r\nGames\r\nCD \\GAMES\r\n";
        std::ofstream(second + "/DIR1", std::ios::binary) << "Header\r\nPlain\r\nCD \\PLAIN\r\n";
        PtyOptions options;
        options.workDir = board;
        options.term = term;
        options.outputToPipe = true;
        auto program = pty::StartAtFirstQuestion(options);
        ASSERT_NE(program, nullptr) << term;
        pty::Type(*program, "y\r2\r" + first + "\re\r");
        ASSERT_TRUE(pty::WaitForText(*program, "CD number:  2")) << term << "\n"
                                                                 << pty::ScreenDump(*program);
        ASSERT_TRUE(pty::WaitForAnswerTyping(*program)) << term;
        pty::Type(*program, second + "\r");
        ASSERT_TRUE(pty::WaitForText(*program, std::string(DriveRequest) + " 2"))
            << term << "\n"
            << pty::ScreenDump(*program);
        ASSERT_TRUE(pty::WaitForAnswerTyping(*program)) << term;
        pty::Type(*program, "f");
        ASSERT_TRUE(pty::WaitForText(*program, "? f")) << term;
        // The DIR files' echo, and the clearing before the second CD, are standard output's
        // only.
        const std::vector<std::string> expected = {
            "Is this a multi-CD set [y/n]y",
            "How Many Disks in this set [1-n]2",
            PathRequest,
            "CD number:  1",
            "? " + first,
            std::string(DriveRequest) + " 1",
            "? e",
            PathRequest,
            "CD number:  2",
            "? " + second,
            std::string(DriveRequest) + " 2",
            "? f",
        };
        EXPECT_EQ(ShownRows(*program), expected) << term << "\n" << pty::ScreenDump(*program);
        pty::Type(*program, "\r");
        EXPECT_EQ(pty::WaitForExit(*program), 0) << term;
        EXPECT_NE(program->out.find("CD number:  2 \r\n? " + second + "\r\n"), std::string::npos)
            << term << "\n"
            << program->out;
    }
}

}  // namespace
}  // namespace karvex
