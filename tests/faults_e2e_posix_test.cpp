// Runs of the real program under faults and odd standard streams: closed descriptors, a pipe
// that nobody reads, a non-blocking pipe, interrupted and failing host calls (through the
// fault shim), a record cut short by the file size limit, a board folder deeper than the
// host's path limit. Nothing that was written may be lost.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "expected_output.h"
#include "program_runner.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

constexpr std::string_view ReportMark = " in module KARVEX   at address ";

// A started program: its pid and the read ends of its standard output and error.
struct Started {
    pid_t pid = -1;
    int out = -1;
    int err = -1;
};

struct Finished {
    std::string out;
    std::string err;
    int exitCode = -1;
};

// Starts the program in workDir with its standard input read from the file inputPath.
// setup runs in the child before the program starts (closing descriptors, limits, ...).
Started Start(const std::string& workDir, const std::string& inputPath,
              const std::vector<std::string>& environment = {},
              const std::function<void()>& setup = {},
              const std::vector<std::string>& arguments = {}) {
    std::vector<std::string> words = {KARVEX_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open(inputPath.c_str(), O_RDONLY);
        dup2(in, 0);
        dup2(outPipe[1], 1);
        dup2(errPipe[1], 2);
        for (const int fd : {in, outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
            close(fd);
        if (chdir(workDir.c_str()) != 0)
            _exit(126);
        for (const std::string& setting : environment)
            putenv(const_cast<char*>(setting.c_str()));
        if (setup)
            setup();
        execv(KARVEX_BINARY, argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    return {pid, outPipe[0], errPipe[0]};
}

// Collects everything the program writes and its exit code (128 + n when signal n ended it).
Finished Finish(const Started& started) {
    Finished finished;
    bool outOpen = started.out >= 0, errOpen = started.err >= 0;
    while (outOpen || errOpen) {
        pollfd fds[2] = {{outOpen ? started.out : -1, POLLIN, 0},
                         {errOpen ? started.err : -1, POLLIN, 0}};
        if (poll(fds, 2, 20000) <= 0)
            break;
        char buffer[4096];
        for (int i = 0; i < 2; ++i) {
            if (fds[i].revents == 0)
                continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0)
                (i == 0 ? outOpen : errOpen) = false;
            else
                (i == 0 ? finished.out : finished.err).append(buffer, static_cast<std::size_t>(n));
        }
    }
    for (const int fd : {started.out, started.err}) {
        if (fd >= 0)
            close(fd);
    }
    int status = 0;
    waitpid(started.pid, &status, 0);
    finished.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return finished;
}

// Waits up to limit for the child to end; its exit code, or -1 when it is still running.
int WaitAtMost(pid_t pid, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

std::string DirText(int n) {
    return "Header\r\nDirectory " + std::to_string(n) + "\r\nPATH \\D" + std::to_string(n) + "\r\n";
}

// A board folder and a CD whose DIR files are DIR1 to DIR<count>.
struct Board {
    TempDir dir;
    std::string answers;
    explicit Board(int count) {
        for (int n = 1; n <= count; ++n)
            WriteFile(dir / ("cd/DIR" + std::to_string(n)), DirText(n));
        mkdir((dir / "board").c_str(), 0755);
        WriteFile(dir / "answers", "n\r" + dir.path + "/cd\rd\r");
    }
    std::string Board_() const { return dir / "board"; }
    std::string Answers() const { return dir / "answers"; }
    std::string List(const std::string& name) const { return ReadFile(dir / ("board/" + name)); }
};

std::size_t CountOf(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The sample CD set, run from a board folder beside it.
struct SampleRun {
    TempDir dir;
    SampleRun() {
        std::error_code error;
        std::filesystem::copy(KARVEX_SOURCE_DIR "/examples/cdset", dir / "cdset",
                              std::filesystem::copy_options::recursive, error);
        if (error)
            throw std::runtime_error("cannot copy the sample CD set: " + error.message());
        mkdir((dir / "board").c_str(), 0755);
        WriteFile(dir / "answers", "y\r2\r../cdset/cd1\re\r../cdset/cd2\rf\r");
    }
    Finished Run(const std::vector<std::string>& environment = {}) {
        for (const char* name : {"DLPATH.LST", "DIR.LST", "DIR"})
            unlink((dir / ("board/" + std::string(name))).c_str());
        return Finish(Start(dir / "board", dir / "answers", environment));
    }
    std::string List(const std::string& name) const { return ReadFile(dir / ("board/" + name)); }
};

std::vector<std::string> Shim(const std::string& call, const std::string& error,
                              const std::vector<std::string>& more = {}) {
    std::vector<std::string> environment = testing::PreloadOf(KARVEX_FAULT_SHIM);
    environment.insert(environment.end(),
                       {"KARVEX_FAULT_CALL=" + call, "KARVEX_FAULT_ERRNO=" + error});
    environment.insert(environment.end(), more.begin(), more.end());
    return environment;
}

TEST(ClosedStandardStreams, NoListFileTakesTheirPlace) {
    struct Case {
        std::vector<int> closed;
        bool earlierList;  // a DIR.LST of two records lies there before the run
        int exitCode;
        bool reportOnStandardError;
    };
    const Case cases[] = {
        {{1}, false, 0, false},   // answers come, output goes nowhere: a whole run
        {{1}, true, 0, false},    //
        {{0, 1}, true, 2, true},  // input ends at once: the report goes to standard error
        {{0}, false, 2, false},   // the report goes to standard output as always
        {{0, 1, 2}, true, 2, false},
    };
    for (const Case& c : cases) {
        Board board(3);
        const std::string earlier = std::string(96, 'E') + std::string(96, 'F');
        if (c.earlierList)
            WriteFile(board.Board_() + "/DIR.LST", earlier);
        const Finished run = Finish(Start(board.Board_(), board.Answers(), {}, [&c] {
            for (const int fd : c.closed)
                close(fd);
        }));
        SCOPED_TRACE(std::to_string(c.closed.size()) + " closed, the last " +
                     std::to_string(c.closed.back()));
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        const std::string dlpath = board.List("DLPATH.LST");
        const std::string dirList = board.List("DIR.LST");
        if (c.exitCode == 0) {
            EXPECT_EQ(dlpath, "D:\\D1\\\r\nD:\\D2\\\r\nD:\\D3\\\r\n");
            EXPECT_EQ(dirList.size(), 3 * 96u);
        } else {
            // Input ended at the first question: nothing but what was there before.
            EXPECT_EQ(dlpath, "");
            EXPECT_EQ(dirList, c.earlierList ? earlier : "");
            EXPECT_EQ(run.err.find(ReportMark) != std::string::npos, c.reportOnStandardError)
                << run.err;
        }
        EXPECT_EQ(dlpath.find('\0'), std::string::npos);
        EXPECT_EQ(dirList.find("Is this"), std::string::npos);
    }
}

// Standard output is a pipe whose reader has stopped reading: the run is blocked in a write
// of the console when the signal comes. SIGQUIT is a stop signal like the others.
TEST(BlockedStandardOutput, AStopSignalEndsTheRunWithTheListsWhole) {
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGQUIT}) {
        Board board(900);
        const Started started = Start(board.Board_(), board.Answers());
        // The pipe fills up at a few hundred DIR files; the run then stops growing the list.
        std::size_t size = 0;
        for (int i = 0; i < 100; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            struct stat info {};
            const std::size_t now = stat((board.Board_() + "/DIR.LST").c_str(), &info) == 0
                                        ? static_cast<std::size_t>(info.st_size)
                                        : 0;
            if (now > 0 && now == size)
                break;
            size = now;
        }
        kill(started.pid, signalNumber);
        const int exitCode = WaitAtMost(started.pid, std::chrono::seconds(10));
        if (exitCode < 0) {
            kill(started.pid, SIGKILL);
            waitpid(started.pid, nullptr, 0);
        }
        close(started.out);
        close(started.err);
        EXPECT_EQ(exitCode, signalNumber == SIGINT ? 130 : 128 + signalNumber) << signalNumber;
        const std::string dirList = board.List("DIR.LST");
        const std::string dlpath = board.List("DLPATH.LST");
        EXPECT_GT(dirList.size(), 0u);
        EXPECT_LT(dirList.size(), 900 * 96u);
        EXPECT_EQ(dirList.size() % 96, 0u);
        EXPECT_EQ(CountOf(dlpath, "\r\n"), dirList.size() / 96) << signalNumber;
    }
}

// Standard output left non-blocking by the parent, with a reader that comes late.
TEST(NonBlockingStandardOutput, IsWaitedOnNotFailed) {
    Board board(900);
    const Started started = Start(board.Board_(), board.Answers(), {},
                                  [] { fcntl(1, F_SETFL, fcntl(1, F_GETFL) | O_NONBLOCK); });
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Finished run = Finish(started);
    EXPECT_EQ(run.exitCode, 0) << run.out.substr(run.out.size() > 300 ? run.out.size() - 300 : 0);
    EXPECT_EQ(board.List("DIR.LST").size(), 900 * 96u);
    // The last DIR file's name line, shown once: nothing of the output lost or written twice.
    EXPECT_EQ(CountOf(run.out, "\nDIR900\r\n"), 1u);
}

// Standard input left non-blocking, its answers coming late.
TEST(NonBlockingStandardInput, IsWaitedOnNotTakenAsItsEnd) {
    Board board(3);
    const std::string fifo = board.dir / "answers.fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const Started started =
        Start(board.Board_(), fifo, {}, [] { fcntl(0, F_SETFL, fcntl(0, F_GETFL) | O_NONBLOCK); });
    const int writer = open(fifo.c_str(), O_WRONLY);
    ASSERT_GE(writer, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string answers = ReadFile(board.Answers());
    for (const char ch : answers) {
        ASSERT_EQ(write(writer, &ch, 1), 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    close(writer);
    const Finished run = Finish(started);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    EXPECT_EQ(board.List("DIR.LST").size(), 3 * 96u);
}

// Every call of one kind interrupted once: the run goes on as if nothing had happened.
TEST(InterruptedHostCalls, AreMadeAgain) {
    SampleRun sample;
    const Finished clean = sample.Run();
    ASSERT_EQ(clean.exitCode, 0);
    const std::string dlpath = sample.List("DLPATH.LST");
    const std::string dirList = sample.List("DIR.LST");
    const std::string summary = sample.List("DIR");
    for (const char* call : {"open", "read", "write", "pwrite", "fsync", "close", "stat", "readdir",
                             "getcwd", "truncate"}) {
        const Finished run = sample.Run(Shim(call, "EINTR", {"KARVEX_FAULT_EVERY=1"}));
        EXPECT_EQ(run.exitCode, 0) << call << "\n" << run.out;
        EXPECT_EQ(run.out, clean.out) << call;
        EXPECT_EQ(sample.List("DLPATH.LST"), dlpath) << call;
        EXPECT_EQ(sample.List("DIR.LST"), dirList) << call;
        EXPECT_EQ(sample.List("DIR"), summary) << call;
    }
}

// The host fails the second DIR file of the first CD: the failure is reported after the first
// one is done, and the lists keep it. The search asks the host nothing per entry, so it is the
// DIR file's open that meets the failure.
TEST(SearchFailures, AreReportedWithTheirDosMeaning) {
    struct Case {
        const char* error;
        const char* message;
    };
    const Case cases[] = {
        {"EIO", "Device I/O error"},
        {"EACCES", "Path/File access error"},
    };
    for (const Case& c : cases) {
        SampleRun sample;
        const Finished run =
            sample.Run(Shim("open", c.error, {"KARVEX_FAULT_PATH=DIR10", "KARVEX_FAULT_AT=1"}));
        EXPECT_EQ(run.exitCode, 2) << c.error;
        EXPECT_NE(run.out.find("DIR1\r\n"), std::string::npos);
        EXPECT_TRUE(testing::EndsWith(run.out, testing::Report(c.message, "0003:0005"))) << run.out;
        EXPECT_EQ(sample.List("DIR.LST").size(), 96u) << c.error;
        EXPECT_EQ(sample.List("DLPATH.LST"), "E:\\GAMES\\ARCADE\\\r\n") << c.error;
    }
}

// The "family count" lines that the shim wrote at the program's end.
std::vector<std::pair<std::string, int>> CallCounts(const std::string& path) {
    std::vector<std::pair<std::string, int>> counts;
    std::istringstream lines(ReadFile(path));
    std::string family;
    int count = 0;
    while (lines >> family >> count)
        counts.emplace_back(family, count);
    return counts;
}

// --fresh with every call on DIR.LST failed in turn: the earlier records stay until the run's
// first record has taken their place. The first read (of the bytes the record goes over), the
// first positioned write (the record) and the first cut are the first record's own calls:
// failed, the file is as it was. Any other failure leaves the run's whole records in front.
TEST(FreshDirList, KeepsTheEarlierRecordsUntilTheFirstRecordIsOnDisk) {
    struct Case {
        std::size_t earlierLength;  // of the DIR.LST that lies there before the run
        const char* error;
    };
    const Case cases[] = {
        {20 * 96, "EIO"},
        {20 * 96, "ENOSPC"},
        {50, "EIO"},  // shorter than a record: the record makes the file longer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.earlierLength) + " " + c.error);
        Board board(3);
        std::string earlier;
        for (std::size_t i = 0; earlier.size() < c.earlierLength; ++i)
            earlier.push_back(static_cast<char>('A' + i % 26));
        const std::string list = board.Board_() + "/DIR.LST";
        const auto run = [&](const std::vector<std::string>& environment) {
            unlink((board.Board_() + "/DLPATH.LST").c_str());
            unlink((board.Board_() + "/DIR").c_str());
            WriteFile(list, earlier);
            return Finish(Start(board.Board_(), board.Answers(), environment, {}, {"--fresh"}));
        };
        const std::string counted = board.dir / "counts";
        const Finished clean = run(
            Shim("none", "EIO", {"KARVEX_FAULT_FILE=DIR.LST", "KARVEX_FAULT_COUNTS=" + counted}));
        ASSERT_EQ(clean.exitCode, 0) << clean.out;
        const std::string records = board.List("DIR.LST");
        ASSERT_EQ(records.size(), 3 * 96u);
        int runs = 0;
        for (const auto& [family, count] : CallCounts(counted)) {
            for (int n = 1; n <= count; ++n) {
                SCOPED_TRACE(family + " #" + std::to_string(n));
                const Finished failed = run(
                    Shim(family, c.error,
                         {"KARVEX_FAULT_FILE=DIR.LST", "KARVEX_FAULT_AT=" + std::to_string(n)}));
                ++runs;
                const std::string after = board.List("DIR.LST");
                const bool firstRecordsCall =
                    n == 1 && (family == "read" || family == "pwrite" || family == "truncate");
                if (firstRecordsCall) {
                    EXPECT_EQ(failed.exitCode, 2);
                    EXPECT_NE(failed.out.find(" at address 0003:0012"), std::string::npos)
                        << failed.out;
                    EXPECT_EQ(after, earlier);
                } else if (failed.exitCode == 0) {
                    EXPECT_EQ(after, records);
                } else if (after != earlier) {
                    // The run's records, whole, and nothing of the earlier ones.
                    EXPECT_GE(after.size(), 96u);
                    EXPECT_EQ(after.size() % 96, 0u);
                    EXPECT_EQ(records.compare(0, after.size(), after), 0);
                }
            }
        }
        // The read, the write and the cut of the first record at least.
        EXPECT_GE(runs, 3);
    }
}

// A record written in part before the file may grow no further: the file is cut back to its
// last whole record, never below what it held before the run.
TEST(TornRecords, AreCutBack) {
    struct Case {
        std::size_t earlierRecords;
        rlim_t limit;
        std::size_t expectedLength;
        std::size_t wholeRecords;  // of this run
    };
    const Case cases[] = {
        {0, 2 * 96 + 50, 2 * 96, 2},  // the third record is torn
        {4, 4 * 96 + 50, 4 * 96, 4},  // the fifth, behind four earlier records
        {6, 4 * 96 + 50, 6 * 96, 4},  // the earlier file is longer than the limit: kept whole
    };
    for (const Case& c : cases) {
        Board board(8);
        WriteFile(board.Board_() + "/DIR.LST", std::string(c.earlierRecords * 96, 'E'));
        const rlim_t limit = c.limit;
        // SIGXFSZ as the shell leaves it: the program ignores it itself, so that the write
        // that reaches the limit fails instead of ending the process.
        const Finished run = Finish(Start(board.Board_(), board.Answers(), {}, [limit] {
            signal(SIGXFSZ, SIG_DFL);
            const rlimit size{limit, limit};
            setrlimit(RLIMIT_FSIZE, &size);
        }));
        const std::string dirList = board.List("DIR.LST");
        EXPECT_EQ(dirList.size(), c.expectedLength) << c.earlierRecords;
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.out.find(testing::Report("Disk full", "0003:0004")), std::string::npos)
            << run.out;
        // This run's records stand in front, whole.
        for (std::size_t n = 1; n <= c.wholeRecords; ++n) {
            EXPECT_EQ(dirList.find("Directory " + std::to_string(n) + " "), (n - 1) * 96 + 60) << n;
        }
    }
}

// The same on a real full disk: a tmpfs of one page, in a mount namespace of this test's own.
TEST(TornRecords, AreCutBackOnAFullDisk) {
    Board board(50);
    if (unshare(CLONE_NEWNS) != 0 ||
        mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", board.Board_().c_str(), "tmpfs", 0, "size=4k") != 0) {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    const Finished run = Finish(Start(board.Board_(), board.Answers()));
    const std::string dirList = board.List("DIR.LST");
    umount(board.Board_().c_str());
    EXPECT_EQ(run.exitCode, 2);
    // Record 43 crosses the end of the page: 64 of its bytes reach the disk, then it is full.
    EXPECT_NE(run.out.find(testing::Report("Disk full", "0003:0004")), std::string::npos)
        << run.out;
    EXPECT_EQ(dirList.size(), 42 * 96u);
    for (std::size_t end = 95; end < dirList.size(); end += 96)
        EXPECT_EQ(dirList[end], '\0') << end;  // each record ends in its end byte
}

// A board folder whose host path is longer than the host's path limit.
TEST(DeepBoardFolder, TakesTheListFiles) {
    Board board(2);
    const std::string component(200, 'd');
    std::string relative;
    const int depth = PATH_MAX / 200 + 2;
    {
        std::string made = board.Board_();
        int dirFd = open(made.c_str(), O_RDONLY | O_DIRECTORY);
        for (int i = 0; i < depth; ++i) {
            ASSERT_EQ(mkdirat(dirFd, component.c_str(), 0755), 0);
            const int next = openat(dirFd, component.c_str(), O_RDONLY | O_DIRECTORY);
            close(dirFd);
            dirFd = next;
        }
        close(dirFd);
    }
    const Finished run = Finish(Start(board.Board_(), board.Answers(), {}, [&] {
        for (int i = 0; i < depth; ++i) {
            if (chdir(component.c_str()) != 0)
                _exit(125);
        }
    }));
    EXPECT_EQ(run.exitCode, 0) << run.out;
    // The lists, read back through the same chain of folders.
    const pid_t reader = fork();
    if (reader == 0) {
        if (chdir(board.Board_().c_str()) != 0)
            _exit(1);
        for (int i = 0; i < depth; ++i) {
            if (chdir(component.c_str()) != 0)
                _exit(1);
        }
        struct stat info {};
        _exit(stat("DLPATH.LST", &info) == 0 && info.st_size == 16 && stat("DIR.LST", &info) == 0 &&
                      info.st_size == 2 * 96 && stat("DIR", &info) == 0
                  ? 0
                  : 1);
    }
    int status = 0;
    waitpid(reader, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::error_code error;
    std::filesystem::remove_all(board.Board_(), error);
    EXPECT_FALSE(error) << error.message();
}

}  // namespace
}  // namespace karvex
