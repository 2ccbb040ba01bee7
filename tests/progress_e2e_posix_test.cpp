// The run's progress while a DIR file is being read: on a terminal each DIR file's name is on
// the screen before its file is touched; redirected output is gathered into blocks and comes
// out, in order, when the run ends. A DIR file that is a FIFO holds the run at its read until
// the test writes it.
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

// A CD whose DIR2 is a FIFO that the test holds open for writing, so that reading it waits.
struct HeldCd {
    TempDir scratch;
    std::string cd = scratch.Dir("cd");
    int writer = -1;

    HeldCd() {
        std::ofstream(cd + "/DIR1", std::ios::binary) << "Header\r\nFirst one\r\nPATH \\ONE\r\n";
        EXPECT_EQ(mkfifo((cd + "/DIR2").c_str(), 0600), 0);
        writer = open((cd + "/DIR2").c_str(), O_RDWR);
        EXPECT_GE(writer, 0);
    }
    ~HeldCd() {
        if (writer >= 0)
            close(writer);
    }
    HeldCd(const HeldCd&) = delete;
    HeldCd& operator=(const HeldCd&) = delete;

    // Lets the read of DIR2 go on: its three lines, then its end.
    void Release() {
        EXPECT_TRUE(testing::FeedFifoAndClose(writer, "Header\r\nSecond one\r\nPATH \\TWO\r\n"));
    }
};

TEST(Progress, OnATerminalEachDirFileShowsBeforeItIsRead) {
    HeldCd held;
    PtyOptions options;
    options.workDir = held.scratch.Dir("board");
    options.inputFromPipe = true;
    options.input = "n\r" + held.cd + "\rE\r";
    auto program = pty::StartOnPty(options);
    ASSERT_NE(program, nullptr);
    // DIR1 done, DIR2 named and being read.
    ASSERT_TRUE(pty::WaitForText(*program, "DIR2")) << pty::ScreenDump(*program);
    EXPECT_TRUE(pty::ScreenHolds(*program, "First one")) << pty::ScreenDump(*program);
    EXPECT_FALSE(pty::ScreenHolds(*program, "Second one")) << pty::ScreenDump(*program);
    held.Release();
    ASSERT_TRUE(pty::WaitForText(*program, "Second one")) << pty::ScreenDump(*program);
    EXPECT_EQ(pty::WaitForExit(*program), 0);
}

TEST(Progress, RedirectedOutputComesInBlocksAndInOrder) {
    HeldCd held;
    PtyOptions options;
    options.workDir = held.scratch.Dir("board");
    options.outputToPipe = true;
    auto program = pty::StartAtFirstQuestion(options);
    ASSERT_NE(program, nullptr);
    pty::Type(*program, "n\r" + held.cd + "\rE\r");
    // Each prompt reaches standard output before its answer is read; what follows the last
    // answer, the DIR files' echo among it, is gathered while the run waits for DIR2.
    ASSERT_TRUE(pty::WaitUntil(*program, [&] {
        return program->out.find("disk #  1 \r\n? ") != std::string::npos;
    })) << program->out;
    for (int i = 0; i < 5; ++i)
        pty::Pump(*program, 100);
    EXPECT_EQ(program->out.find("DIR1"), std::string::npos) << program->out;
    held.Release();
    EXPECT_EQ(pty::WaitForExit(*program), 0);
    const std::size_t first = program->out.find("DIR1\r\nFirst one");
    const std::size_t second = program->out.find("DIR2\r\nSecond one");
    EXPECT_NE(first, std::string::npos) << program->out;
    EXPECT_NE(second, std::string::npos) << program->out;
    EXPECT_LT(first, second);
}

// With standard output redirected and standard error the terminal, one line on the terminal
// tells how many of the CD's DIR files are read, redrawn in place as they are, and is gone when
// the run ends. Standard output holds none of it.
TEST(Progress, WithOutputRedirectedALineOnTheTerminalCountsTheDirFiles) {
    TempDir scratch;
    const std::string cd = scratch.Dir("cd");
    std::ofstream(cd + "/DIR1", std::ios::binary) << "Header\r\nFirst one\r\nPATH \\ONE\r\n";
    // DIR2 and DIR3 are FIFOs held here: the run waits at each until it is fed.
    int writers[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
        const std::string fifo = cd + "/DIR" + std::to_string(i + 2);
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        writers[i] = open(fifo.c_str(), O_RDWR);
        ASSERT_GE(writers[i], 0);
    }
    PtyOptions options;
    options.workDir = scratch.Dir("board");
    options.outputToPipe = true;
    options.args = {"--cd", cd + "=E"};
    auto program = pty::StartOnPty(options);
    ASSERT_NE(program, nullptr);
    // The count is drawn when the CD's DIR files begin, and again once a tenth of a second has
    // passed at the next DIR file done.
    ASSERT_TRUE(pty::WaitForText(*program, "karvex: CD 1: 0 of 3 DIR files read"))
        << pty::ScreenDump(*program);
    pty::Pump(*program, 200);
    EXPECT_TRUE(testing::FeedFifoAndClose(writers[0], "Header\r\nSecond one\r\nPATH \\TWO\r\n"));
    ASSERT_TRUE(pty::WaitForText(*program, "karvex: CD 1: 2 of 3 DIR files read"))
        << pty::ScreenDump(*program);
    // Redrawn in place: a carriage return and the new count over the old one, on one row.
    const std::string drawn = "\rkarvex: CD 1: 2 of 3 DIR files read";
    ASSERT_GE(program->written.size(), drawn.size());
    EXPECT_EQ(program->written.substr(program->written.size() - drawn.size()), drawn);
    EXPECT_TRUE(testing::FeedFifoAndClose(writers[1], "Header\r\nThird one\r\nPATH \\SIX\r\n"));
    EXPECT_EQ(pty::WaitForExit(*program), 0);
    // Erased at the end: the row is empty, and the dialogue's output never held the line.
    EXPECT_FALSE(pty::ScreenHolds(*program, "DIR files read")) << pty::ScreenDump(*program);
    std::string erased(drawn.size() + 1, ' ');  // its carriage returns, blanks between
    erased.front() = '\r';
    erased.back() = '\r';
    // ... before anything else the run writes there (its warnings).
    EXPECT_NE(program->written.find(drawn + erased), std::string::npos) << program->written;
    EXPECT_EQ(program->out.find("DIR files read"), std::string::npos) << program->out;
    EXPECT_NE(program->out.find("DIR3\r\nThird one"), std::string::npos) << program->out;
}

}  // namespace
}  // namespace karvex
