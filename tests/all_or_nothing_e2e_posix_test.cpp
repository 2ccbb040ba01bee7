// The all-or-nothing run (--atomic) with the real program, ended in every way a run ends: a
// failure (from a DIR file and from host calls failed by the fault shim), a CD without DIR
// files, Ctrl-C at a question on a terminal, SIGTERM in the middle of a CD, SIGKILL. The
// board's files are compared byte for byte with what they held before; a run that ends well
// gives the files of a plain run; what a killed run left is removed by the next one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "expected_output.h"
#include "program_runner.h"
#include "pty_screen.h"
#include "temp_dir.h"
#include "unprivileged.h"

namespace karvex {
namespace {

using testing::Answers;
using testing::DirText;
using testing::FileExists;
using testing::FolderContents;
using testing::ProgramResult;
using testing::ReadFile;
using testing::Record;
using testing::RunKarvex;
using testing::TempDir;
using testing::WriteFile;

const std::vector<std::string> TemporaryNames = {"KARVEX.DLP", "KARVEX.LST", "KARVEX.DIR"};

// A board whose lists an earlier run of a larger set wrote, and the CDs of this run: cd1 with
// two DIR files, cd2 with one, an empty folder, and a CD whose second DIR file is cut short.
struct Board {
    TempDir dir;
    std::string board = dir / "board";
    Board() {
        WriteFile(dir / "cds/cd1/DIR1", DirText("Arcade games", "PATH \\GAMES"));
        WriteFile(dir / "cds/cd1/DIR2", DirText("Disk utilities", "PATH \\UTILS"));
        WriteFile(dir / "cds/cd2/DIR1", DirText("Ham radio", "PATH \\RADIO"));
        std::filesystem::create_directories(dir / "cds/empty");
        WriteFile(dir / "cds/short/DIR1", DirText("Clip art", "PATH \\ART"));
        WriteFile(dir / "cds/short/DIR2", "Header\r\nFonts\r\n");
        WriteFile(board + "/DLPATH.LST", "E:\\OLD1\\\r\nE:\\OLD2\\\r\nE:\\OLD3\\\r\n");
        WriteFile(board + "/DIR.LST", Record("E:\\DIR1", "E:\\OLD1", "Old one") +
                                          Record("E:\\DIR2", "E:\\OLD2", "Old two") +
                                          Record("E:\\DIR3", "E:\\OLD3", "Old three") +
                                          Record("E:\\DIR4", "E:\\OLD4", "Old four"));
        WriteFile(board + "/DIR", "An old summary\r\n");
    }
    std::vector<std::string> Args(std::vector<std::string> more = {}) const {
        std::vector<std::string> args = {"--atomic", "--drive", "E=" + dir / "cds/cd1", "--drive",
                                         "F=" + dir / "cds/cd2"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    std::string TwoCds() const { return Answers({{"E:\\", "E"}, {"F:\\", "F"}}); }
};

TEST(AllOrNothing, ARunThatEndsWellGivesThePlainRunsFiles) {
    const Board plain;
    const Board atomic;
    std::vector<std::string> drives = plain.Args();
    drives.erase(drives.begin());
    const ProgramResult plainRun = RunKarvex(plain.TwoCds(), plain.board, drives);
    const ProgramResult atomicRun = RunKarvex(atomic.TwoCds(), atomic.board, atomic.Args());
    EXPECT_EQ(plainRun.exitCode, 0) << plainRun.out;
    EXPECT_EQ(atomicRun.exitCode, 0) << atomicRun.out << atomicRun.err;
    EXPECT_EQ(atomicRun.out, plainRun.out);
    EXPECT_EQ(FolderContents(atomic.board), FolderContents(plain.board));
    // DIR.LST kept the earlier run's last record behind this run's three, as a plain run does.
    EXPECT_EQ(ReadFile(atomic.board + "/DIR.LST").substr(3 * 96),
              Record("E:\\DIR4", "E:\\OLD4", "Old four"));

    // With --fresh the list starts empty instead.
    const Board fresh;
    const ProgramResult freshRun = RunKarvex(fresh.TwoCds(), fresh.board, fresh.Args({"--fresh"}));
    EXPECT_EQ(freshRun.exitCode, 0) << freshRun.out;
    EXPECT_EQ(ReadFile(fresh.board + "/DIR.LST").size(), 3 * 96u);
    EXPECT_EQ(FolderContents(fresh.board).size(), 3u);
}

TEST(AllOrNothing, EveryOtherEndLeavesTheBoardsFilesAsTheyWere) {
    struct Case {
        std::string name;
        std::string answers;
        std::vector<std::string> environment;
        int exitCode;
        std::string report;  // the end of standard output
    };
    const std::vector<std::string> shim = testing::PreloadOf(KARVEX_FAULT_SHIM);
    auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), shim.begin(), shim.end());
        return more;
    };
    const std::vector<Case> cases = {
        {"a DIR file of two lines",
         Answers({{"E:\\", "E"}, {"G:\\", "G"}}),
         {},
         2,
         testing::Report("Input past end of file", "0003:0008")},
        {"a record's write failing", Answers({{"E:\\", "E"}, {"F:\\", "F"}}),
         with({"KARVEX_FAULT_CALL=pwrite", "KARVEX_FAULT_AT=3", "KARVEX_FAULT_ERRNO=EIO"}), 2,
         testing::Report("Device I/O error", "0003:0004")},
        {"the flush of a list failing", Answers({{"E:\\", "E"}, {"F:\\", "F"}}),
         with({"KARVEX_FAULT_CALL=fsync", "KARVEX_FAULT_AT=1", "KARVEX_FAULT_ERRNO=EIO"}), 2, ""},
        {"a CD without DIR files",
         Answers({{"E:\\", "E"}, {"H:\\", "H"}}),
         {},
         1,
         "or problem with CD-ROM, no DIR* files found.\r\n"},
        {"the answers ending",
         "y\r2\rE:\\\re\r",
         {},
         2,
         testing::Report("Input past end of file", "0002:0001")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Board board;
        const auto before = FolderContents(board.board);
        const ProgramResult result =
            RunKarvex(c.answers, board.board,
                      board.Args({"--drive", "G=" + board.dir / "cds/short", "--drive",
                                  "H=" + board.dir / "cds/empty"}),
                      c.environment);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
        EXPECT_TRUE(testing::EndsWith(result.out, c.report)) << result.out;
        EXPECT_EQ(FolderContents(board.board), before);
    }
}

// The lists are put in place one after another: when a later one cannot be, the ones put in
// place before it are taken back by the second names the board's files got.
TEST(AllOrNothing, APutInPlaceThatFailsPartWayIsTakenBack) {
    const std::vector<std::string> shim = testing::PreloadOf(KARVEX_FAULT_SHIM);
    for (const int failing : {1, 2, 3}) {
        SCOPED_TRACE(failing);
        const Board board;
        const auto before = FolderContents(board.board);
        std::vector<std::string> environment = shim;
        environment.insert(environment.end(), {"KARVEX_FAULT_CALL=rename",
                                               "KARVEX_FAULT_AT=" + std::to_string(failing),
                                               "KARVEX_FAULT_ERRNO=EIO"});
        const ProgramResult result =
            RunKarvex(board.TwoCds(), board.board, board.Args(), environment);
        EXPECT_EQ(result.exitCode, 2) << result.out << result.err;
        EXPECT_TRUE(testing::EndsWith(result.out, testing::Report("Device I/O error", "0005:0003")))
            << result.out;
        const std::string names[] = {"DLPATH.LST", "DIR.LST", "DIR"};
        EXPECT_NE(result.err.find("karvex: " + names[failing - 1] +
                                  " could not be replaced; the board's lists are as they were\n"),
                  std::string::npos)
            << result.err;
        EXPECT_EQ(FolderContents(board.board), before);
    }
    // Without links (a file system that has none) the second names are copies, and the run
    // still puts its lists in place.
    const Board board;
    std::vector<std::string> environment = shim;
    environment.insert(environment.end(),
                       {"KARVEX_FAULT_CALL=link", "KARVEX_FAULT_AT=1", "KARVEX_FAULT_ERRNO=EIO"});
    const ProgramResult result = RunKarvex(board.TwoCds(), board.board, board.Args(), environment);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(ReadFile(board.board + "/DLPATH.LST"),
              "E:\\GAMES\\\r\nE:\\UTILS\\\r\nF:\\RADIO\\\r\n");
    EXPECT_EQ(FolderContents(board.board).size(), 3u);
}

// A program started with its standard input a pipe that the test holds, and its output
// thrown away: a run that waits at a question for as long as the test wants.
struct Waiting {
    pid_t pid = -1;
    int input = -1;
    Waiting(const std::string& workDir, const std::vector<std::string>& args) {
        int inPipe[2];
        if (pipe(inPipe) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            dup2(inPipe[0], 0);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            close(inPipe[0]);
            close(inPipe[1]);
            if (chdir(workDir.c_str()) != 0)
                _exit(126);
            std::vector<char*> argv = {const_cast<char*>(KARVEX_BINARY)};
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            execv(KARVEX_BINARY, argv.data());
            _exit(127);
        }
        close(inPipe[0]);
        input = inPipe[1];
    }
    ~Waiting() {
        if (input >= 0)
            close(input);
        if (pid > 0 && !ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    void Give(const std::string& bytes) const {
        EXPECT_EQ(write(input, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Its exit code (128 + n after signal n), once it has ended.
    int End() {
        int status = 0;
        waitpid(pid, &status, 0);
        ended = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    bool ended = false;
};

// Waits until the folder holds every temporary list of a run, up to a limit that only turns a
// hang into a failure.
bool TemporariesAppear(const std::string& folder) {
    for (int i = 0; i < 1000; ++i) {
        bool all = true;
        for (const std::string& name : TemporaryNames)
            all = all && FileExists(folder + "/" + name);
        if (all)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(AllOrNothing, WhatAKilledRunLeftIsRemovedByTheNextRun) {
    const Board board;
    const auto before = FolderContents(board.board);
    {
        Waiting killed(board.board, board.Args());
        killed.Give("y\r2\rE:\\\re\r");
        ASSERT_TRUE(TemporariesAppear(board.board));
        kill(killed.pid, SIGKILL);
        EXPECT_EQ(killed.End(), 128 + SIGKILL);
    }
    // The board's files are as they were, the temporary lists and the journal beside them.
    auto left = FolderContents(board.board);
    for (const std::string& name : TemporaryNames) {
        EXPECT_TRUE(left.count(name)) << name;
        left.erase(name);
    }
    EXPECT_TRUE(left.count("KARVEX.JNL"));
    left.erase("KARVEX.JNL");
    EXPECT_EQ(left, before);

    const ProgramResult next =
        RunKarvex("", board.board, board.Args({"--cd", "E:\\", "--cd", "F:\\"}));
    EXPECT_EQ(next.exitCode, 0) << next.out << next.err;
    EXPECT_NE(next.err.find("karvex: a run that was killed had not put its new lists in place: "
                            "they were removed, the lists before it kept\n"),
              std::string::npos)
        << next.err;
    const Board plain;
    std::vector<std::string> drives = plain.Args();
    drives.erase(drives.begin());
    ASSERT_EQ(RunKarvex(plain.TwoCds(), plain.board, drives).exitCode, 0);
    EXPECT_EQ(FolderContents(board.board), FolderContents(plain.board));
}

TEST(AllOrNothing, ARunThatIsStillWritingIsLeftAlone) {
    const Board board;
    const auto before = FolderContents(board.board);
    Waiting first(board.board, board.Args());
    ASSERT_TRUE(TemporariesAppear(board.board));
    const auto during = FolderContents(board.board);
    const ProgramResult second = RunKarvex("", board.board, board.Args({"--cd", "E:\\"}));
    EXPECT_EQ(second.exitCode, 2);
    EXPECT_EQ(second.out, testing::Report("Permission denied", "0005:0001"));
    EXPECT_EQ(second.err,
              "karvex: another run is writing this folder's lists (its journal KARVEX.JNL is "
              "locked); nothing was changed\n");
    EXPECT_EQ(FolderContents(board.board), during);
    // The first run, ended by a stop signal, removes its own.
    kill(first.pid, SIGTERM);
    EXPECT_EQ(first.End(), 128 + SIGTERM);
    EXPECT_EQ(FolderContents(board.board), before);
}

// Whether the process has the file at path open (its descriptors in /proc).
bool HasOpen(pid_t pid, const std::string& path) {
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code ignored;
    for (const auto& fd : std::filesystem::directory_iterator(fds, ignored)) {
        if (std::filesystem::read_symlink(fd.path(), ignored) == path)
            return true;
    }
    return false;
}

// A DIR file that is a FIFO which the test holds open and never writes to: the run waits in
// the middle of the CD, after the DIR files before it, for as long as the test wants.
TEST(AllOrNothing, StopSignalInTheMiddleOfACd) {
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signalNumber);
        const Board board;
        const std::string fifo = board.dir / "cds/cd1/DIR3";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        const int holder = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        const auto before = FolderContents(board.board);
        Waiting run(board.board, board.Args());
        run.Give(board.TwoCds());
        // Reading the FIFO once its two DIR files before it are in the temporary list (the
        // FIFO is open in the child also before its program starts).
        const std::string twoRecords = Record("E:\\DIR1", "E:\\GAMES", "Arcade games") +
                                       Record("E:\\DIR2", "E:\\UTILS", "Disk utilities");
        bool reading = false;
        for (int i = 0; i < 1000 && !reading; ++i) {
            reading = ReadFile(board.board + "/KARVEX.LST").substr(0, 192) == twoRecords &&
                      HasOpen(run.pid, std::filesystem::canonical(fifo).string());
            if (!reading)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_TRUE(reading);
        kill(run.pid, signalNumber);
        EXPECT_EQ(run.End(), signalNumber == SIGINT ? 130 : 128 + signalNumber);
        close(holder);
        EXPECT_EQ(FolderContents(board.board), before);
    }
}

TEST(AllOrNothing, CtrlCAtAQuestionOnTheTerminal) {
    const Board board;
    const auto before = FolderContents(board.board);
    pty::PtyOptions options;
    options.workDir = board.board;
    options.args = board.Args();
    auto program = pty::StartAtFirstQuestion(options);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(TemporariesAppear(board.board));
    pty::Type(*program, pty::keys::CtrlC);
    ASSERT_TRUE(pty::WaitForText(*program, "Hit any key to return to system"))
        << pty::ScreenDump(*program);
    // Keys typed in the pause before the key wait are dropped: the key goes after it.
    pty::WaitUntil(
        *program, [] { return false; }, 1000);
    pty::Type(*program, " ");
    EXPECT_EQ(pty::WaitForExit(*program), 130);
    EXPECT_EQ(FolderContents(board.board), before);
}

TEST(AllOrNothing, NewListsTakeTheModeAndOwnerOfTheOldOnes) {
    const Board board;
    const bool root = geteuid() == 0;
    for (const std::string name : {"DLPATH.LST", "DIR.LST", "DIR"}) {
        const std::string path = board.board + "/" + name;
        ASSERT_EQ(chmod(path.c_str(), name == "DIR" ? 0644 : 0640), 0);
        if (root) {
            ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
        }
    }
    const ProgramResult result = RunKarvex(board.TwoCds(), board.board, board.Args());
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    for (const std::string name : {"DLPATH.LST", "DIR.LST", "DIR"}) {
        struct stat info {};
        ASSERT_EQ(stat((board.board + "/" + name).c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, name == "DIR" ? 0644u : 0640u) << name;
        if (root) {
            EXPECT_EQ(info.st_uid, 65534u) << name;
            EXPECT_EQ(info.st_gid, 65534u) << name;
        }
    }
    EXPECT_EQ(ReadFile(board.board + "/DLPATH.LST"),
              "E:\\GAMES\\\r\nE:\\UTILS\\\r\nF:\\RADIO\\\r\n");
}

// The lists a plain run of the two CDs writes on the same board.
std::map<std::string, std::string> PlainRunLists() {
    const Board plain;
    std::vector<std::string> drives = plain.Args();
    drives.erase(drives.begin());
    EXPECT_EQ(RunKarvex(plain.TwoCds(), plain.board, drives).exitCode, 0);
    return FolderContents(plain.board);
}

// The sysop's own files whose names differ from the run's only in case, and a DIR.LST that is
// a symbolic link to a file in another folder: a run that ends well and one that fails keep
// them all, and replace only what the link points to.
TEST(AllOrNothing, TheSysopsFilesAndSymbolicLinksAreKept) {
    const std::map<std::string, std::string> plain = PlainRunLists();
    const struct {
        const char* name;
        std::vector<std::string> fault;
        int exitCode;
    } cases[] = {
        {"a run that ends well", {}, 0},
        {"a rename that fails", {"KARVEX_FAULT_CALL=rename", "KARVEX_FAULT_AT=2"}, 2},
        {"a write that fails", {"KARVEX_FAULT_CALL=pwrite", "KARVEX_FAULT_AT=2"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Board board;
        WriteFile(board.board + "/karvex.lst", "1\tE:\\DIR1\tE:\\GAMES\tMy text of the list\n");
        WriteFile(board.board + "/Karvex.Dir", "My notes\n");
        const std::string real = board.dir / "real";
        std::filesystem::create_directories(real);
        std::filesystem::rename(board.board + "/DIR.LST", real + "/DIR.LST");
        std::filesystem::create_symlink("../real/DIR.LST", board.board + "/DIR.LST");
        const auto before = FolderContents(board.board);
        std::vector<std::string> environment;
        if (!c.fault.empty()) {
            environment = testing::PreloadOf(KARVEX_FAULT_SHIM);
            environment.insert(environment.end(), c.fault.begin(), c.fault.end());
            environment.push_back("KARVEX_FAULT_ERRNO=EIO");
        }
        const ProgramResult result =
            RunKarvex(board.TwoCds(), board.board, board.Args(), environment);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
        EXPECT_TRUE(std::filesystem::is_symlink(board.board + "/DIR.LST"));
        EXPECT_EQ(std::filesystem::read_symlink(board.board + "/DIR.LST"), "../real/DIR.LST");
        auto expected = before;
        if (c.exitCode == 0) {
            for (const std::string name : {"DLPATH.LST", "DIR.LST", "DIR"})
                expected[name] = plain.at(name);
        }
        EXPECT_EQ(FolderContents(board.board), expected);
        EXPECT_EQ(FolderContents(real).size(), 1u);
    }
}

// A DIR.LST that the user may not write: the plain run is refused it, and so is the
// all-or-nothing run, which replaces nothing.
TEST(AllOrNothing, AListTheUserMayNotWriteIsRefused) {
    const testing::UnprivilegedArea area;
    if (!area.skipReason.empty())
        GTEST_SKIP() << area.skipReason;
    WriteFile(area / "cds/cd1/DIR1", DirText("Arcade games", "PATH \\GAMES"));
    std::map<std::string, ProgramResult> results;
    std::map<std::string, std::map<std::string, std::string>> after;
    std::map<std::string, std::string> before;
    for (const bool atomic : {false, true}) {
        const std::string board = area.Folder(atomic ? "atomic" : "plain");
        WriteFile(board + "/DLPATH.LST", "E:\\OLD\\\r\n");
        WriteFile(board + "/DIR.LST", Record("E:\\DIR1", "E:\\OLD", "Old"));
        WriteFile(board + "/DIR", "An old summary\r\n");
        // Written as another user would: only DIR.LST is kept from the run's user.
        ASSERT_EQ(chmod((board + "/DLPATH.LST").c_str(), 0666), 0);
        ASSERT_EQ(chmod((board + "/DIR").c_str(), 0666), 0);
        ASSERT_EQ(chmod((board + "/DIR.LST").c_str(), 0444), 0);
        before = FolderContents(board);
        std::vector<std::string> args = {"--drive", "E=" + (area / "cds/cd1"), "--cd", "E:\\"};
        if (atomic)
            args.insert(args.begin(), "--atomic");
        results[board] = testing::RunKarvexUnprivileged(area, "", board, args);
        after[board] = FolderContents(board);
    }
    const ProgramResult& plain = results.at(area / "plain");
    const ProgramResult& atomic = results.at(area / "atomic");
    EXPECT_EQ(plain.exitCode, 2) << plain.out << plain.err;
    EXPECT_EQ(atomic.exitCode, 2) << atomic.out << atomic.err;
    const std::string refusal = "Path/File access error in module KARVEX   at address ";
    EXPECT_NE(plain.out.find(refusal), std::string::npos) << plain.out;
    EXPECT_TRUE(testing::EndsWith(atomic.out, refusal + "0005:0002\r\n")) << atomic.out;
    EXPECT_NE(atomic.err.find("karvex: DIR.LST may not be written or replaced"), std::string::npos)
        << atomic.err;
    EXPECT_EQ(after.at(area / "atomic"), before);
}

// A stop signal that comes once the lists are being put in place no longer stops the run: it
// ends with exit 0 and the new lists. One that comes before (while the last list is flushed)
// leaves the old lists and ends the run as the signal ends it.
TEST(AllOrNothing, AStopSignalBeforeThePutInPlaceStopsTheRunAndOneAfterDoesNot) {
    const std::map<std::string, std::string> plain = PlainRunLists();
    const struct {
        const char* name;
        std::vector<std::string> fault;
        int exitCode;
    } cases[] = {
        {"SIGTERM at the first second name",
         {"KARVEX_FAULT_CALL=link", "KARVEX_FAULT_AT=1", "KARVEX_FAULT_RAISE=15"},
         0},
        {"SIGTERM at the last rename",
         {"KARVEX_FAULT_CALL=rename", "KARVEX_FAULT_AT=3", "KARVEX_FAULT_RAISE=15"},
         0},
        {"SIGUSR1 at the removal of the journal",
         {"KARVEX_FAULT_CALL=unlink", "KARVEX_FAULT_PATH=KARVEX.JNL", "KARVEX_FAULT_AT=1",
          "KARVEX_FAULT_RAISE=10"},
         0},
        {"SIGTERM at the summary's flush",
         {"KARVEX_FAULT_CALL=fsync", "KARVEX_FAULT_FILE=KARVEX.DIR", "KARVEX_FAULT_AT=1",
          "KARVEX_FAULT_RAISE=15"},
         128 + 15},
        {"SIGUSR2 at the summary's flush",
         {"KARVEX_FAULT_CALL=fsync", "KARVEX_FAULT_FILE=KARVEX.DIR", "KARVEX_FAULT_AT=1",
          "KARVEX_FAULT_RAISE=12"},
         128 + 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Board board;
        const auto before = FolderContents(board.board);
        std::vector<std::string> environment = testing::PreloadOf(KARVEX_FAULT_SHIM);
        environment.insert(environment.end(), c.fault.begin(), c.fault.end());
        const ProgramResult result =
            RunKarvex(board.TwoCds(), board.board, board.Args(), environment);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
        EXPECT_EQ(FolderContents(board.board), c.exitCode == 0 ? plain : before);
    }
}

// A run without --atomic after one that was killed once it had committed: it first puts the
// killed run's lists in place, then writes its own, and nothing of the killed run is left to
// replace them later.
TEST(AllOrNothing, APlainRunFinishesWhatAKilledRunCommitted) {
    const Board board;
    std::vector<std::string> environment = testing::PreloadOf(KARVEX_FAULT_SHIM);
    environment.insert(environment.end(),
                       {"KARVEX_FAULT_CALL=rename", "KARVEX_FAULT_AT=2", "KARVEX_FAULT_RAISE=9"});
    const ProgramResult killed = RunKarvex(board.TwoCds(), board.board, board.Args(), environment);
    EXPECT_EQ(killed.exitCode, 128 + 9) << killed.out << killed.err;
    EXPECT_TRUE(FileExists(board.board + "/KARVEX.JNL"));

    std::vector<std::string> plainArgs = board.Args({"--cd", "E:\\"});
    plainArgs.erase(plainArgs.begin());
    const ProgramResult plain = RunKarvex("", board.board, plainArgs);
    EXPECT_EQ(plain.exitCode, 0) << plain.out << plain.err;
    EXPECT_NE(plain.err.find("karvex: a run that was killed had committed its new lists: they "
                             "were put in place\n"),
              std::string::npos)
        << plain.err;
    // What a plain run of the one CD writes over the lists of the two.
    const std::map<std::string, std::string> both = PlainRunLists();
    const Board expected;
    for (const auto& [name, bytes] : both)
        WriteFile(expected.board + "/" + name, bytes);
    std::vector<std::string> expectedArgs = expected.Args({"--cd", "E:\\"});
    expectedArgs.erase(expectedArgs.begin());
    ASSERT_EQ(RunKarvex("", expected.board, expectedArgs).exitCode, 0);
    EXPECT_EQ(FolderContents(board.board), FolderContents(expected.board));
}

}  // namespace
}  // namespace karvex
