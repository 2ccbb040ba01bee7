// The ends of a run with the real program: on pipes, on a pseudo-terminal, and by signals.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "program_runner.h"
#include "pty_program.h"

namespace karvex {
namespace {

using testing::PtyProgram;
using testing::ReadOutput;
using testing::RunKarvex;
using testing::ScreenRows;
using testing::StartOnPty;
using testing::Type;
using testing::WaitForExit;

constexpr std::string_view FirstQuestion = "Is this a multi-CD set [y/n]";
constexpr std::string_view KeyWaitPrompt = "Hit any key to return to system";
constexpr int Patience = 10000;  // ms a step may take before the test gives up on it

TEST(EndsOnPipes, EndOfInputGivesTheMessageLineAndNoKeyWait) {
    const auto result = RunKarvex("y\r\n");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out,
              "Is this a multi-CD set [y/n]y\r\nHow Many Disks in this set [1-n]"
              "\r\nInput past end of file in module KARVEX   at address 0002:0001\r\n");
    EXPECT_TRUE(result.err.empty()) << result.err;
}

TEST(EndsOnPipes, BreakByteGivesBreakAndNoKeyWait) {
    const auto result = RunKarvex(
        "y\r\n1\x03"
        "2\r\n");
    EXPECT_EQ(result.exitCode, 130);
    EXPECT_EQ(result.out,
              "Is this a multi-CD set [y/n]y\r\nHow Many Disks in this set [1-n]1*Break*");
}

// Standard output is a pipe that nobody reads any more: the failed write is a reported
// failure, on standard error since standard output cannot take it, not a silent death.
TEST(EndsOnPipes, ClosedStandardOutputIsAReportedFailure) {
    int inPipe[2], outPipe[2], errPipe[2];
    ASSERT_EQ(pipe(inPipe), 0);
    ASSERT_EQ(pipe(outPipe), 0);
    ASSERT_EQ(pipe(errPipe), 0);
    // The run's list files go into a directory of their own.
    const testing::TempDir scratch;
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(scratch.path.c_str()) != 0)
            _exit(126);
        dup2(inPipe[0], 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        for (const int fd : {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            close(fd);
        std::string binary = KARVEX_BINARY;
        char* argv[] = {binary.data(), nullptr};
        execv(binary.c_str(), argv);
        _exit(127);
    }
    close(inPipe[0]);
    close(outPipe[0]);  // before the program writes anything
    close(outPipe[1]);
    close(errPipe[1]);
    const std::string answers = "n\r\n";
    ASSERT_EQ(write(inPipe[1], answers.data(), answers.size()),
              static_cast<ssize_t>(answers.size()));
    close(inPipe[1]);
    std::string err;
    char buffer[512];
    ssize_t n = 0;
    while ((n = read(errPipe[0], buffer, sizeof buffer)) > 0)
        err.append(buffer, static_cast<std::size_t>(n));
    close(errPipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(err, "\r\nDevice I/O error in module KARVEX   at address 0002:0002\r\n");
}

// The end of input reached while an answer is read on the terminal, in the terminal's line
// mode: Ctrl-D at the start of a line.
TEST(EndsOnATerminal, FailureShowsTheMessageAndWaitsForAKey) {
    PtyProgram program;
    StartOnPty(program);
    ASSERT_TRUE(ReadOutput(program, Patience, FirstQuestion)) << program.output;
    // The k is typed before the message appears: it must not end the wait.
    Type(program, "\x04k");
    ASSERT_TRUE(ReadOutput(program, Patience, KeyWaitPrompt)) << program.output;
    // Well past the pause before the wait, the program still waits.
    EXPECT_EQ(WaitForExit(program, 1000), -1);
    const auto rows = ScreenRows(program);
    EXPECT_EQ(rows[0], FirstQuestion);
    EXPECT_EQ(rows[1], "Input past end of file in module KARVEX   at address 0002:0001");
    EXPECT_EQ(rows[2], "");
    EXPECT_EQ(rows[3], KeyWaitPrompt);
    EXPECT_EQ(rows[4], "");
    Type(program, "q");
    EXPECT_EQ(WaitForExit(program, Patience), 2);
    // The key is not shown, and the cursor ends on the row after the prompt.
    const auto after = ScreenRows(program);
    EXPECT_EQ(after[3], KeyWaitPrompt);
    EXPECT_EQ(after[4], "");
}

// The key wait changes the terminal's modes for its one key; a signal that cuts it short
// leaves them as they were before the run, and the failure's exit code stands.
TEST(EndsOnATerminal, SignalDuringTheKeyWaitPutsTheTerminalBack) {
    PtyProgram program;
    StartOnPty(program);
    termios before{};
    ASSERT_EQ(tcgetattr(program.slave, &before), 0);
    ASSERT_TRUE(ReadOutput(program, Patience, FirstQuestion)) << program.output;
    Type(program, "\x04");
    ASSERT_TRUE(ReadOutput(program, Patience, KeyWaitPrompt)) << program.output;
    EXPECT_EQ(WaitForExit(program, 1000), -1);
    termios waiting{};
    ASSERT_EQ(tcgetattr(program.slave, &waiting), 0);
    EXPECT_EQ(waiting.c_lflag & (ICANON | ECHO), 0u);
    kill(program.pid, SIGTERM);
    EXPECT_EQ(WaitForExit(program, Patience), 2);
    termios after{};
    ASSERT_EQ(tcgetattr(program.slave, &after), 0);
    EXPECT_TRUE(testing::SameModes(before, after));
}

TEST(EndsOnATerminal, NoKeyWaitWhenStandardInputIsRedirected) {
    PtyProgram program;
    testing::PtyOptions options;
    options.inputFromPipe = true;
    StartOnPty(program, options);
    Type(program, "n\r\n");
    close(program.inPipe);
    program.inPipe = -1;
    EXPECT_EQ(WaitForExit(program, Patience), 2);
    EXPECT_EQ(program.output.find(KeyWaitPrompt), std::string::npos) << program.output;
    EXPECT_NE(program.output.find("Input past end of file in module KARVEX   at address 0002:0001"),
              std::string::npos)
        << program.output;
}

TEST(EndsOnATerminal, CtrlCIsABreakWithTheKeyWaitOnTheNextLine) {
    PtyProgram program;
    StartOnPty(program);
    ASSERT_TRUE(ReadOutput(program, Patience, FirstQuestion)) << program.output;
    Type(program, "\x03");
    ASSERT_TRUE(ReadOutput(program, Patience, KeyWaitPrompt)) << program.output;
    const auto rows = ScreenRows(program);
    EXPECT_EQ(rows[0], std::string(FirstQuestion) + "*Break*");
    EXPECT_EQ(rows[1], KeyWaitPrompt);
    // A key typed during the pause before the wait would be emptied away with the type-ahead.
    EXPECT_EQ(WaitForExit(program, 1000), -1);
    Type(program, " ");
    EXPECT_EQ(WaitForExit(program, Patience), 130);
}

TEST(EndsOnATerminal, SigtermWhileAnAnswerIsAwaitedPutsTheTerminalBack) {
    for (const int signalNumber : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        PtyProgram program;
        StartOnPty(program);
        termios before{};
        ASSERT_EQ(tcgetattr(program.slave, &before), 0);
        ASSERT_TRUE(ReadOutput(program, Patience, FirstQuestion)) << program.output;
        Type(program, "y\r");
        ASSERT_TRUE(ReadOutput(program, Patience, "[1-n]")) << program.output;
        kill(program.pid, signalNumber);
        // No key wait: whoever sent the signal is not at the keyboard.
        EXPECT_EQ(WaitForExit(program, Patience), 128 + signalNumber);
        termios after{};
        ASSERT_EQ(tcgetattr(program.slave, &after), 0);
        EXPECT_TRUE(testing::SameModes(before, after));
        EXPECT_EQ(program.output.find(KeyWaitPrompt), std::string::npos) << program.output;
        const auto rows = ScreenRows(program);
        EXPECT_EQ(rows[1], "How Many Disks in this set [1-n]*Break*");
    }
}

}  // namespace
}  // namespace karvex
