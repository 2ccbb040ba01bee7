// Reports and ends of a run through captured standard streams: temporary files, pipes,
// /dev/full, signals.
#include "runs/termination.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>

#include "dos/call_sites.h"
#include "temp_dir.h"

namespace karvex {
namespace {

// A run whose standard output is a temporary file, so that what the ends write can be read
// back byte for byte; its standard input is not a terminal.
struct CapturedRun {
    std::FILE* file = std::tmpfile();
    RunState run;

    CapturedRun() {
        run.console.device.inFd = -1;
        run.console.device.outFd = fileno(file);
    }
    ~CapturedRun() { std::fclose(file); }

    std::string Written() const {
        std::string text;
        char buffer[512];
        ssize_t n = 0;
        off_t at = 0;
        while ((n = pread(fileno(file), buffer, sizeof buffer, at)) > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
            at += n;
        }
        return text;
    }
};

TEST(ReportRunError, ConsoleOutputFirstThenTheLine) {
    CapturedRun captured;
    PrintText(captured.run.console, "DIR1", Separator::EndLine);
    EXPECT_EQ(ReportRunError(captured.run, ErrorCode::FileNotFound, {0x0003, 0x0002}), ExitFailure);
    // A report behind a completed line leaves one empty line before the message.
    EXPECT_EQ(captured.Written(),
              "DIR1\r\n\r\nFile not found in module KARVEX   at address 0003:0002\r\n");
    EXPECT_TRUE(captured.run.console.device.pending.empty());
}

TEST(ReportRunError, NoKeyWaitUnlessBothStreamsAreTerminals) {
    for (const bool inputIsTerminal : {false, true}) {
        CapturedRun captured;
        captured.run.console.device.inputIsTerminal = inputIsTerminal;
        captured.run.console.device.outputIsTerminal = !inputIsTerminal;
        ReportRunError(captured.run, ErrorCode::DiskFull, sites::CloseAtEnd);
        EXPECT_EQ(captured.Written(), "\r\nDisk full in module KARVEX   at address 0004:0001\r\n");
    }
}

TEST(ReportRunError, ALineThatStandardOutputRefusesGoesToStandardError) {
    // Standard error of the test is taken over by a pipe for the length of the report.
    int errPipe[2];
    ASSERT_EQ(pipe(errPipe), 0);
    const int savedErr = dup(2);
    dup2(errPipe[1], 2);
    RunState run;
    run.console.device.inFd = -1;
    run.console.device.outFd = -1;  // no standard output at all
    const int code = ReportRunError(run, ErrorCode::DeviceIoError, sites::WriteConsole);
    dup2(savedErr, 2);
    close(savedErr);
    close(errPipe[1]);
    char buffer[256];
    const ssize_t n = read(errPipe[0], buffer, sizeof buffer);
    close(errPipe[0]);
    EXPECT_EQ(code, ExitFailure);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)),
              "\r\nDevice I/O error in module KARVEX   at address 0002:0002\r\n");
}

// The download path list cannot take its last output (its name leads to a device that is
// always full); the summary and the directory list are open beside it with what they hold.
struct RunWithAFullList {
    testing::TempDir dir;
    CapturedRun captured;

    RunWithAFullList() {
        RunFiles& files = captured.run.files;
        EXPECT_EQ(symlink("/dev/full", (dir / "DLPATH.LST").c_str()), 0);
        OpenTextOutputFile(files.downloadPathList, FullName{}, dir / "DLPATH.LST");
        WriteText(files.downloadPathList, "E:\\GAMES\\\r\n");
        OpenTextOutputFile(files.summary, FullName{}, dir / "DIR");
        WriteText(files.summary, "  1 Games\r\n");
        OpenDirListFile(files.dirList, FullName{}, dir / "DIR.LST");
        DirListRecord record{};
        StoreField(record.description, "Games");
        AppendRecord(files.dirList, record);
    }

    bool AllOpen() const {
        const RunFiles& files = captured.run.files;
        return files.downloadPathList.open && files.summary.open && files.dirList.open;
    }
    bool NoneOpen() const {
        const RunFiles& files = captured.run.files;
        return !files.downloadPathList.open && !files.summary.open && !files.dirList.open;
    }
};

TEST(ReportRunError, AFailureWhileClosingFollowsWithTheSameLocation) {
    RunWithAFullList run;
    ASSERT_TRUE(run.AllOpen());
    EXPECT_EQ(ReportRunError(run.captured.run, ErrorCode::InputPastEndOfFile, {0x0003, 0x0008}),
              ExitFailure);
    EXPECT_EQ(run.captured.Written(),
              "\r\nInput past end of file in module KARVEX   at address 0003:0008\r\n"
              "\r\nDisk full in module KARVEX   at address 0003:0008\r\n");
    // The other files are closed all the same, with their output.
    EXPECT_TRUE(run.NoneOpen());
    EXPECT_EQ(testing::ReadFile(run.dir / "DIR"), "  1 Games\r\n");
    EXPECT_EQ(testing::ReadFile(run.dir / "DIR.LST").size(), sizeof(DirListRecord));
}

TEST(EndRun, AFailureWhileClosingIsReportedAtTheEnd) {
    RunWithAFullList run;
    ASSERT_TRUE(run.AllOpen());
    EXPECT_EQ(EndRun(run.captured.run, RunOutcome::Completed), ExitFailure);
    EXPECT_EQ(run.captured.Written(), "\r\nDisk full in module KARVEX   at address 0004:0001\r\n");
    EXPECT_TRUE(run.NoneOpen());
    EXPECT_EQ(testing::ReadFile(run.dir / "DIR"), "  1 Games\r\n");
}

TEST(ReportBreak, AFailureWhileClosingMakesTheBreakAFailure) {
    RunWithAFullList run;
    ASSERT_TRUE(run.AllOpen());
    EXPECT_EQ(ReportBreak(run.captured.run, 0), ExitFailure);
    EXPECT_EQ(run.captured.Written(), "\r\nDisk full in module KARVEX   at address 0004:0001\r\n");
    EXPECT_TRUE(run.NoneOpen());
}

TEST(ReportBreak, ExitCodesAndTheBreakText) {
    struct Row {
        int signalNumber;
        int exitCode;
        std::string written;
    };
    const Row rows[] = {
        // Ctrl-C at an answer: the console dialogue has already written "*Break*".
        {0, 130, "? c:\\p"},
        {SIGINT, 130, "? c:\\p*Break*"},
        {SIGTERM, 143, "? c:\\p*Break*"},
        {SIGHUP, 129, "? c:\\p*Break*"},
    };
    for (const Row& row : rows) {
        CapturedRun captured;
        PrintText(captured.run.console, "? c:\\p", Separator::SameLine);
        EXPECT_EQ(ReportBreak(captured.run, row.signalNumber), row.exitCode) << row.signalNumber;
        EXPECT_EQ(captured.Written(), row.written) << row.signalNumber;
    }
}

TEST(EndRun, WritesNothingOfItsOwn) {
    for (const RunOutcome outcome : {RunOutcome::Completed, RunOutcome::EndedEarly}) {
        CapturedRun captured;
        PrintText(captured.run.console, "DIR1", Separator::EndLine);
        EXPECT_EQ(EndRun(captured.run, outcome),
                  outcome == RunOutcome::Completed ? ExitCompleted : ExitEndedEarly);
        EXPECT_EQ(captured.Written(), "DIR1\r\n");
    }
}

TEST(EndRun, ConsoleOutputThatCannotBeWrittenIsAFailure) {
    int outPipe[2];
    ASSERT_EQ(pipe(outPipe), 0);
    close(outPipe[0]);
    int errPipe[2];
    ASSERT_EQ(pipe(errPipe), 0);
    const int savedErr = dup(2);
    dup2(errPipe[1], 2);
    const auto previousPipe = std::signal(SIGPIPE, SIG_IGN);
    RunState run;
    run.console.device.inFd = -1;
    run.console.device.outFd = outPipe[1];
    PrintText(run.console, "DIR1", Separator::EndLine);
    const int code = EndRun(run, RunOutcome::Completed);
    std::signal(SIGPIPE, previousPipe);
    dup2(savedErr, 2);
    close(savedErr);
    close(errPipe[1]);
    close(outPipe[1]);
    char buffer[256];
    const ssize_t n = read(errPipe[0], buffer, sizeof buffer);
    close(errPipe[0]);
    EXPECT_EQ(code, ExitFailure);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)),
              "\r\nDevice I/O error in module KARVEX   at address 0002:0002\r\n");
}

}  // namespace
}  // namespace karvex
