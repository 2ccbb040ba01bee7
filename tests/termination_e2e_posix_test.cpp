// The ends of a run with the real program where only POSIX makes the condition: a full
// device, a closed pipe, a write shim, a pseudo-terminal, signals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "expected_output.h"
#include "held_fifo.h"
#include "program_runner.h"
#include "pty_screen.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using pty::SameModes;
using pty::StartAtFirstQuestion;
using testing::Report;
using testing::RunKarvex;

constexpr std::string_view FirstQuestion = "Is this a multi-CD set [y/n]";
constexpr std::string_view KeyWaitPrompt = "Hit any key to return to system";

// A board with one CD: DIR1 reads well, DIR2 has only two lines.
struct BoardWithAShortDirFile {
    testing::TempDir dir;
    BoardWithAShortDirFile() {
        testing::WriteFile(dir / "cd/DIR1", "Header\r\nFirst\r\nPATH \\FIRST\r\n");
        testing::WriteFile(dir / "cd/DIR2", "Header\r\nSecond\r\n");
    }
};

// The download path list cannot take its one line when the failure closes it: its failure
// follows the first one with the same location, and the directory list is still closed with
// its record.
TEST(EndsOnPipes, ASecondFailureWhileClosingFollowsTheFirst) {
    BoardWithAShortDirFile board;
    ASSERT_EQ(symlink("/dev/full", (board.dir / "DLPATH.LST").c_str()), 0);
    const auto result = RunKarvex("n\r\ncd\r\nd\r\n", board.dir.path);
    EXPECT_EQ(result.exitCode, 2);
    const std::string end = "DIR2\r\n" + Report("Input past end of file", "0003:0008") +
                            Report("Disk full", "0003:0008");
    ASSERT_GE(result.out.size(), end.size());
    EXPECT_EQ(result.out.substr(result.out.size() - end.size()), end) << result.out;
    EXPECT_EQ(testing::ReadFile(board.dir / "DIR.LST").size(), 96u);
    EXPECT_FALSE(testing::FileExists(board.dir / "DIR"));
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

// Standard output redirected to a full disk: the failed write is "Disk full", reported on
// standard error, at the first prompt.
TEST(EndsOnPipes, FullStandardOutputIsDiskFull) {
    const testing::TempDir scratch;
    const std::string command = "cd '" + scratch.path + "' && printf 'n\\r\\n' | '" +
                                KARVEX_BINARY + "' >/dev/full 2>err.txt";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(testing::ReadFile(scratch.path + "/err.txt"),
              "\r\nDisk full in module KARVEX   at address 0002:0002\r\n");
}

// Standard output that takes nothing (every write returns 0 bytes written, as a device may):
// the write fails as a full medium does and the run ends with its message on standard error,
// instead of trying the write again for ever.
TEST(EndsOnPipes, StandardOutputThatTakesNothingEndsTheRun) {
    BoardWithAShortDirFile board;
    std::vector<std::string> environment = testing::PreloadOf(KARVEX_WRITE_ZERO_SHIM);
    const auto result =
        RunKarvex("n\r\ncd\r\nd\r\n", board.dir.path, {}, environment, std::chrono::seconds(20));
    EXPECT_FALSE(result.timedOut);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, Report("Disk full", "0002:0002"));
}

// Starts the program on a pseudo-terminal in workDir, a scratch folder that takes the list
// files, and waits until it reads the first answer.
std::unique_ptr<pty::PtyProgram> StartAtFirstQuestion(const std::string& workDir,
                                                      pty::PtyOptions options = {}) {
    options.workDir = workDir;
    return pty::StartAtFirstQuestion(options);
}

// Whether the program is still running after waitMs (well past the pause before the key wait).
bool StillWaiting(pty::PtyProgram& program, int waitMs = 1000) {
    return !pty::WaitUntil(
        program, [&] { return program.exited; }, waitMs);
}

// The end of input reached while an answer is read on the terminal: Ctrl-D on an empty
// answer. The k typed with it, before the message appears, must not end the wait.
TEST(EndsOnATerminal, FailureShowsTheMessageAndWaitsForAKey) {
    const testing::TempDir work;
    auto program = StartAtFirstQuestion(work.path);
    ASSERT_NE(program, nullptr);
    pty::Type(*program, "\x04k");
    ASSERT_TRUE(pty::WaitForText(*program, KeyWaitPrompt)) << pty::ScreenDump(*program);
    EXPECT_TRUE(StillWaiting(*program));
    EXPECT_EQ(pty::ScreenRow(*program, 1), FirstQuestion);
    EXPECT_EQ(pty::ScreenRow(*program, 2),
              "Input past end of file in module KARVEX   at address 0002:0001");
    EXPECT_EQ(pty::ScreenRow(*program, 3), "");
    EXPECT_EQ(pty::ScreenRow(*program, 4), KeyWaitPrompt);
    pty::Type(*program, "q");
    EXPECT_EQ(pty::WaitForExit(*program), 2);
    // The key is not shown; the cursor ends at the start of the row after the prompt.
    EXPECT_EQ(pty::ScreenRow(*program, 4), KeyWaitPrompt);
    EXPECT_EQ(pty::ScreenRow(*program, 5), "");
    EXPECT_EQ(pty::Cursor(*program), (pty::CursorPlace{5, 1}));
    EXPECT_TRUE(SameModes(pty::Modes(*program), program->modesBefore));
}

// The failure of a DIR file after a completed screen line: an empty line, the message line,
// an empty line and the key wait.
TEST(EndsOnATerminal, DirFileFailureShowsTheMessageBetweenEmptyLines) {
    BoardWithAShortDirFile board;
    pty::PtyOptions options;
    auto program = StartAtFirstQuestion(board.dir.path, options);
    ASSERT_NE(program, nullptr);
    pty::Type(*program, "n\r");
    ASSERT_TRUE(pty::WaitForRow(*program, 4, "?")) << pty::ScreenDump(*program);
    pty::Type(*program, "cd\r");
    ASSERT_TRUE(pty::WaitForRow(*program, 6, "?")) << pty::ScreenDump(*program);
    // The k is typed ahead of the message: it must not end the wait.
    pty::Type(*program, "d\rk");
    ASSERT_TRUE(pty::WaitForText(*program, KeyWaitPrompt)) << pty::ScreenDump(*program);
    EXPECT_TRUE(StillWaiting(*program));
    EXPECT_EQ(pty::ScreenRow(*program, 10), "DIR2") << pty::ScreenDump(*program);
    EXPECT_EQ(pty::ScreenRow(*program, 11), "");
    EXPECT_EQ(pty::ScreenRow(*program, 12),
              "Input past end of file in module KARVEX   at address 0003:0008");
    EXPECT_EQ(pty::ScreenRow(*program, 13), "");
    EXPECT_EQ(pty::ScreenRow(*program, 14), KeyWaitPrompt);
    pty::Type(*program, pty::keys::Up);  // an arrow key: its bytes are taken as one key
    EXPECT_EQ(pty::WaitForExit(*program), 2);
    // The list files keep what DIR1 gave them.
    EXPECT_EQ(testing::ReadFile(board.dir / "DLPATH.LST"), "D:\\FIRST\\\r\n");
    EXPECT_EQ(testing::ReadFile(board.dir / "DIR.LST").size(), 96u);
}

// The key wait changes the terminal's modes for its one key; a signal that cuts it short
// leaves them as they were before the run, and the failure's exit code stands.
TEST(EndsOnATerminal, SignalDuringTheKeyWaitPutsTheTerminalBack) {
    const testing::TempDir work;
    auto program = StartAtFirstQuestion(work.path);
    ASSERT_NE(program, nullptr);
    pty::Type(*program, "\x04");
    ASSERT_TRUE(pty::WaitForText(*program, KeyWaitPrompt)) << pty::ScreenDump(*program);
    ASSERT_TRUE(StillWaiting(*program));
    EXPECT_EQ(pty::Modes(*program).c_lflag & (ICANON | ECHO), 0u);
    kill(program->pid, SIGTERM);
    EXPECT_EQ(pty::WaitForExit(*program), 2);
    EXPECT_TRUE(SameModes(pty::Modes(*program), program->modesBefore));
}

TEST(EndsOnATerminal, NoKeyWaitWhenStandardInputIsRedirected) {
    pty::PtyOptions options;
    const testing::TempDir work;
    options.workDir = work.path;
    options.inputFromPipe = true;
    options.input = "n\r\n";
    auto program = pty::StartOnPty(options);
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(pty::WaitForExit(*program), 2);
    EXPECT_FALSE(pty::ScreenHolds(*program, KeyWaitPrompt)) << pty::ScreenDump(*program);
    EXPECT_TRUE(pty::ScreenHolds(*program,
                                 "Input past end of file in module KARVEX   at address 0002:0001"))
        << pty::ScreenDump(*program);
}

TEST(EndsOnATerminal, CtrlCIsABreakWithTheKeyWaitOnTheNextLine) {
    const testing::TempDir work;
    auto program = StartAtFirstQuestion(work.path);
    ASSERT_NE(program, nullptr);
    pty::Type(*program, pty::keys::CtrlC);
    ASSERT_TRUE(pty::WaitForText(*program, KeyWaitPrompt)) << pty::ScreenDump(*program);
    EXPECT_EQ(pty::ScreenRow(*program, 1), std::string(FirstQuestion) + "*Break*");
    EXPECT_EQ(pty::ScreenRow(*program, 2), KeyWaitPrompt);
    EXPECT_TRUE(StillWaiting(*program));
    pty::Type(*program, " ");
    EXPECT_EQ(pty::WaitForExit(*program), 130);
}

// SIGTERM or SIGHUP while an answer is awaited: no key wait, since whoever sent the signal is
// not at the keyboard; the terminal's modes are put back.
TEST(EndsOnATerminal, StopSignalWhileAnAnswerIsAwaitedPutsTheTerminalBack) {
    for (const int signalNumber : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        const testing::TempDir work;
        auto program = StartAtFirstQuestion(work.path);
        ASSERT_NE(program, nullptr);
        pty::Type(*program, "y\r");
        ASSERT_TRUE(pty::WaitForText(*program, "[1-n]")) << pty::ScreenDump(*program);
        ASSERT_TRUE(pty::WaitForAnswerTyping(*program));
        kill(program->pid, signalNumber);
        EXPECT_EQ(pty::WaitForExit(*program), 128 + signalNumber);
        EXPECT_TRUE(SameModes(pty::Modes(*program), program->modesBefore));
        EXPECT_FALSE(pty::ScreenHolds(*program, KeyWaitPrompt)) << pty::ScreenDump(*program);
        EXPECT_EQ(pty::ScreenRow(*program, 2), "How Many Disks in this set [1-n]*Break*");
    }
}

// SIGTERM at the second CD's question: the first CD's buffered lines are not lost.
TEST(EndsOnATerminal, StopSignalKeepsTheBufferedOutput) {
    testing::TempDir dir;
    testing::WriteFile(dir / "cd/DIR1", "Header\r\nFirst\r\nPATH \\FIRST\r\n");
    pty::PtyOptions options;
    auto program = StartAtFirstQuestion(dir.path, options);
    ASSERT_NE(program, nullptr);
    pty::Type(*program, "y\r2\rcd\rd\r");
    ASSERT_TRUE(pty::WaitForText(*program, "CD number:  2")) << pty::ScreenDump(*program);
    ASSERT_TRUE(pty::WaitForAnswerTyping(*program));
    kill(program->pid, SIGTERM);
    EXPECT_EQ(pty::WaitForExit(*program), 143);
    EXPECT_EQ(testing::ReadFile(dir / "DLPATH.LST"), "D:\\FIRST\\\r\n");
    EXPECT_EQ(testing::ReadFile(dir / "DIR.LST").size(), 96u);
    EXPECT_TRUE(SameModes(pty::Modes(*program), program->modesBefore));
}

// Every signal whose default action would end the process, sent at the second CD's question:
// the first CD's buffered lines are on disk, "*Break*" stands behind the prompt, the terminal's
// modes are put back and its scroll region is reset, and there is no key wait.
TEST(EndsOnATerminal, EveryStopSignalKeepsTheListsAndPutsTheTerminalBack) {
    for (const int signalNumber :
         {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU}) {
        SCOPED_TRACE(strsignal(signalNumber));
        testing::TempDir dir;
        testing::WriteFile(dir / "cd/DIR1", "Header\r\nFirst\r\nPATH \\FIRST\r\n");
        auto program = StartAtFirstQuestion(dir.path);
        ASSERT_NE(program, nullptr);
        pty::Type(*program, "y\r2\rcd\rd\r");
        ASSERT_TRUE(pty::WaitForText(*program, "CD number:  2")) << pty::ScreenDump(*program);
        ASSERT_TRUE(pty::WaitForAnswerTyping(*program));
        kill(program->pid, signalNumber);
        EXPECT_EQ(pty::WaitForExit(*program), 128 + signalNumber);
        EXPECT_EQ(testing::ReadFile(dir / "DLPATH.LST"), "D:\\FIRST\\\r\n");
        EXPECT_EQ(testing::ReadFile(dir / "DIR.LST").size(), 96u);
        EXPECT_TRUE(SameModes(pty::Modes(*program), program->modesBefore));
        EXPECT_EQ(pty::ScreenRow(*program, 3), "? *Break*") << pty::ScreenDump(*program);
        EXPECT_FALSE(pty::ScreenHolds(*program, KeyWaitPrompt));
        // The region's reset is the last control sequence written: only the run's warnings on
        // standard error may follow it (the DIR-file path "cd" is relative to the board's
        // current directory, which the run warns of).
        const std::size_t reset = program->written.rfind("\x1b[r");
        ASSERT_NE(reset, std::string::npos);
        std::string after = program->written.substr(reset + 3);
        if (after.starts_with("\x1b"
                              "8"))
            after.erase(0, 2);  // the cursor put back where it was
        EXPECT_EQ(after.find("\x1b"), std::string::npos) << ::testing::PrintToString(after);
        EXPECT_TRUE(after.empty() || after.starts_with("karvex: warning: "))
            << ::testing::PrintToString(after);
    }
}

// A stop signal that is ignored when the run starts (as nohup leaves SIGHUP, or a shell a
// background job's SIGINT) stays ignored: the run goes on to its normal end.
TEST(EndsOnATerminal, AStopSignalIgnoredAtTheStartStaysIgnored) {
    const std::vector<int> ignored = {SIGHUP, SIGUSR1, SIGINT};
    testing::TempDir dir;
    testing::WriteFile(dir / "cd/DIR1", "Header\r\nFirst\r\nPATH \\FIRST\r\n");
    pty::PtyOptions options;
    options.ignoredSignals = ignored;
    auto program = StartAtFirstQuestion(dir.path, options);
    ASSERT_NE(program, nullptr);
    for (const int signalNumber : ignored)
        kill(program->pid, signalNumber);
    pty::Type(*program, "n\rcd\rd\r");
    EXPECT_EQ(pty::WaitForExit(*program), 0) << pty::ScreenDump(*program);
    EXPECT_FALSE(pty::ScreenHolds(*program, "*Break*"));
    EXPECT_EQ(testing::ReadFile(dir / "DLPATH.LST"), "D:\\FIRST\\\r\n");
}

// The terminal's other end closes (a window or a link closed: here the pseudo-terminal's
// master) while an answer is awaited. With SIGHUP ignored (nohup) no signal comes: the read
// finds the terminal's end, which no key makes in raw mode. Either way it is a hang-up: the
// files closed with what the first CD gave, no "Input past end of file", no key wait, 129.
TEST(EndsOnATerminal, ATerminalThatHangsUpEndsTheRunAsAHangUp) {
    struct Case {
        bool hangUpIgnored;
        bool outputToPipe;
    };
    for (const Case& c : {Case{true, false}, Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(std::string(c.hangUpIgnored ? "SIGHUP ignored" : "SIGHUP") +
                     (c.outputToPipe ? ", output to a pipe" : ""));
        testing::TempDir dir;
        testing::WriteFile(dir / "cd/DIR1", "Header\r\nFirst\r\nPATH \\FIRST\r\n");
        pty::PtyOptions options;
        options.outputToPipe = c.outputToPipe;
        if (c.hangUpIgnored)
            options.ignoredSignals = {SIGHUP};
        options.workDir = dir.path;
        auto program = pty::StartOnPty(options);
        ASSERT_NE(program, nullptr);
        ASSERT_TRUE(pty::WaitForAnswerTyping(*program));
        pty::Type(*program, "y\r2\rcd\rd\r");
        ASSERT_TRUE(pty::WaitUntil(*program, [&] {
            return program->out.find("CD number:  2") != std::string::npos ||
                   pty::ScreenHolds(*program, "CD number:  2");
        }));
        ASSERT_TRUE(pty::WaitForAnswerTyping(*program));
        close(program->master);
        program->master = -1;
        EXPECT_EQ(pty::WaitForExit(*program), 129);
        EXPECT_EQ(testing::ReadFile(dir / "DLPATH.LST"), "D:\\FIRST\\\r\n");
        EXPECT_EQ(testing::ReadFile(dir / "DIR.LST").size(), 96u);
        if (c.outputToPipe) {
            EXPECT_TRUE(testing::EndsWith(program->out, "\r\n? *Break*")) << program->out;
            EXPECT_EQ(program->out.find("Input past end"), std::string::npos) << program->out;
            EXPECT_EQ(program->out.find(KeyWaitPrompt), std::string::npos);
        }
    }
}

// The terminal hangs up while the run is busy with a DIR file and reads no key, SIGHUP
// ignored: the next write to the terminal finds it gone, which is the hang-up too (129), not
// a device error of the console.
TEST(EndsOnATerminal, AWriteToATerminalThatHungUpEndsTheRunAsAHangUp) {
    testing::TempDir dir;
    testing::WriteFile(dir / "cd/DIR1", "Header\r\nFirst\r\nPATH \\FIRST\r\n");
    ASSERT_EQ(mkfifo((dir / "cd/DIR2").c_str(), 0600), 0);
    int fifo = open((dir / "cd/DIR2").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fifo, 0);
    pty::PtyOptions options;
    options.ignoredSignals = {SIGHUP};
    auto program = StartAtFirstQuestion(dir.path, options);
    ASSERT_NE(program, nullptr);
    pty::Type(*program, "n\rcd\rd\r");
    ASSERT_TRUE(pty::WaitForText(*program, "DIR2")) << pty::ScreenDump(*program);
    close(program->master);
    program->master = -1;
    EXPECT_TRUE(testing::FeedFifoAndClose(fifo, "Header\r\nSecond\r\nPATH \\SECOND\r\n"));
    EXPECT_EQ(pty::WaitForExit(*program), 129);
}

// A signal that ends the process at once still puts the terminal back on its way.
TEST(EndsOnATerminal, FatalSignalPutsTheTerminalBack) {
    // No core file from the program in the test's directory.
    const rlimit noCore{0, 0};
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &noCore), 0);
    const testing::TempDir work;
    auto program = StartAtFirstQuestion(work.path);
    ASSERT_NE(program, nullptr);
    ASSERT_FALSE(SameModes(pty::Modes(*program), program->modesBefore));
    kill(program->pid, SIGABRT);
    EXPECT_EQ(pty::WaitForExit(*program), 128 + SIGABRT);
    EXPECT_TRUE(SameModes(pty::Modes(*program), program->modesBefore));
}

// As with Ctrl-C, "*Break*" follows the whole typed text, wherever the cursor stood in it.
TEST(EndsOnATerminal, StopSignalBreakFollowsTheTypedText) {
    const testing::TempDir work;
    auto program = StartAtFirstQuestion(work.path);
    ASSERT_NE(program, nullptr);
    pty::Type(*program, "abc" + std::string(pty::keys::Left) + std::string(pty::keys::Left));
    ASSERT_TRUE(pty::WaitUntil(*program, [&] {
        return pty::Cursor(*program) == pty::CursorPlace{1, 30};
    })) << pty::ScreenDump(*program);
    kill(program->pid, SIGTERM);
    EXPECT_EQ(pty::WaitForExit(*program), 143);
    EXPECT_EQ(pty::ScreenRow(*program, 1), std::string(FirstQuestion) + "abc*Break*");
}

}  // namespace
}  // namespace karvex
