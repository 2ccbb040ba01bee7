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

}  // namespace
}  // namespace karvex
