// --list and --from-text where only a POSIX host can show it: the bytes under a locale that is
// not UTF-8, the replaced file's mode and symbolic link kept, a write that fails under the
// fault shim leaving the old DIR.LST and no temporary file, texts read from pipes, FIFOs and
// standard input, and every stop signal waiting for the new list.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "expected_output.h"
#include "program_runner.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::ReadFile;
using testing::Record;
using testing::RunKarvex;
using testing::TempDir;
using testing::WriteFile;

// A round trip: the records are listed as text, the list is emptied, and the text must rebuild the
// same bytes. In the C locale 0x82 and 0xb3 belong to no UTF-8 sequence here, and they must pass
// both ways unconverted.
TEST(DirListTextPosix, BytesAsTheyAreUnderAnotherLocale) {
    TempDir board;
    const std::string bytes = Record("E:\\DIR1", "E:\\", "Caf\x82 \xb3");
    WriteFile(board / "DIR.LST", bytes);
    const auto listed = RunKarvex("", board.path, {"--list"}, {"LC_ALL=C"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, "1\tE:\\DIR1\tE:\\\tCaf\x82 \xb3\n");
    WriteFile(board / "t.txt", listed.out);
    // Emptied first, so that the bytes compared below can only have come from the text and not
    // from the list written at the start.
    WriteFile(board / "DIR.LST", "");
    ASSERT_EQ(RunKarvex("", board.path, {"--from-text", "t.txt"}, {"LC_ALL=C"}).exitCode, 0);
    EXPECT_EQ(ReadFile(board / "DIR.LST"), bytes);

    // A control byte never reaches the text; the listing says the record is changed.
    WriteFile(board / "DIR.LST", Record("E:\\DIR1", "E:\\", "bell\x07"));
    const auto control = RunKarvex("", board.path, {"--list"}, {"LC_ALL=C"});
    // The line is still printed, with a question mark for byte 0x07. Exit code 1 tells a script
    // that the text would not rebuild the same record.
    EXPECT_EQ(control.exitCode, 1);
    EXPECT_EQ(control.out, "1\tE:\\DIR1\tE:\\\tbell?\n");
    EXPECT_NE(control.err.find("1 record (the first: record 1) hold bytes the text cannot show"),
              std::string::npos)
        << control.err;
}

TEST(DirListTextPosix, ReplacedFileKeepsItsModeAndItsLink) {
    TempDir board;
    WriteFile(board / "t.txt", "1\tE:\\DIR1\tE:\\\tNew\n");
    WriteFile(board / "lists/DIR.LST", Record("E:\\OLD", "E:\\", "Old"));
    ASSERT_EQ(chmod((board / "lists/DIR.LST").c_str(), 0640), 0);
    // The link's target is relative, so it is resolved from the board folder that holds the link
    // and not from the run's arguments.
    ASSERT_EQ(symlink("lists/DIR.LST", (board / "DIR.LST").c_str()), 0);
    const auto result = RunKarvex("", board.path, {"--from-text", "t.txt"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    struct stat status {};
    // lstat looks at the link itself and stat, below, at the file behind it. A new list renamed
    // over the link would fail here, as DIR.LST would have become a regular file and lists/DIR.LST
    // would still hold the old record.
    ASSERT_EQ(lstat((board / "DIR.LST").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    ASSERT_EQ(stat((board / "lists/DIR.LST").c_str(), &status), 0);
    // The mask drops the file type bits and keeps the permission, set-id and sticky bits. A file
    // made with the usual umask 022 would not come out as 0640, so the mode has to be carried over
    // from the replaced file.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFile(board / "lists/DIR.LST"), Record("E:\\DIR1", "E:\\", "New"));
}

TEST(DirListTextPosix, FailedWriteLeavesTheOldList) {
    const std::string old = Record("E:\\OLD", "E:\\", "Old");
    // The first close gives back the text read; the second is the new list's.
    const struct {
        // The call the shim makes fail, and which of its occurrences in the run, counted from 1.
        // An added read or close before the new list is written can shift the count for close.
        const char* call;
        const char* at;
    } cases[] = {{"write", "1"}, {"fsync", "1"}, {"close", "2"}};
    for (const auto& [call, at] : cases) {
        SCOPED_TRACE(call);
        TempDir board;
        WriteFile(board / "t.txt", "1\tE:\\DIR1\tE:\\\tNew\n");
        WriteFile(board / "DIR.LST", old);
        std::vector<std::string> environment = testing::PreloadOf(KARVEX_FAULT_SHIM);
        // The shim is told what to do through the environment, added after the entries that
        // preload it: here the chosen call fails with ENOSPC.
        environment.insert(environment.end(),
                           {std::string("KARVEX_FAULT_CALL=") + call,
                            std::string("KARVEX_FAULT_AT=") + at, "KARVEX_FAULT_ERRNO=ENOSPC"});
        const auto result = RunKarvex("", board.path, {"--from-text", "t.txt"}, environment);
        EXPECT_EQ(result.exitCode, 2);
        // rfind with position 0 can match only at the very start, so a result of 0 means "begins
        // with". The system's own error text between the two checked ends is left open.
        EXPECT_EQ(result.err.rfind("karvex: cannot write 'DIR.LST': ", 0), 0u) << result.err;
        EXPECT_TRUE(testing::EndsWith(result.err, "; it is left as it was\n")) << result.err;
        EXPECT_EQ(ReadFile(board / "DIR.LST"), old);
        std::size_t names = 0;
        for (const auto& entry : std::filesystem::directory_iterator(board.path)) {
            (void)entry;
            ++names;
        }
        // The two names are t.txt and DIR.LST; a temporary file left behind would be a third.
        EXPECT_EQ(names, 2u);
    }
}

// Counts the entries directly in folder, whatever their type. The iterator skips the dot and
// dot-dot entries and does not go into subfolders.
std::size_t NamesIn(const std::string& folder) {
    std::size_t names = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        (void)entry;
        ++names;
    }
    return names;
}

// By default each of these signals ends a process at once, so one that is not held back would
// leave the old record in DIR.LST, or a third name in the folder.
TEST(DirListTextPosix, EveryStopSignalWaitsForTheNewListToBeInPlace) {
    // The signal comes while the new list is written: it ends the program only once the list
    // is in place, and no temporary file is left.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
                             SIGPROF, SIGXCPU}) {
        SCOPED_TRACE(signal);
        TempDir board;
        WriteFile(board / "t.txt", "1\tE:\\DIR1\tE:\\\tNew\n");
        WriteFile(board / "DIR.LST", Record("E:\\OLD", "E:\\", "Old"));
        std::vector<std::string> environment = testing::PreloadOf(KARVEX_FAULT_SHIM);
        // With a signal to raise in place of an errno, the run is interrupted at its first write
        // but the new list is still expected whole.
        environment.insert(environment.end(), {"KARVEX_FAULT_CALL=write", "KARVEX_FAULT_AT=1",
                                               "KARVEX_FAULT_RAISE=" + std::to_string(signal)});
        const auto result = RunKarvex("", board.path, {"--from-text", "t.txt"}, environment);
        // The shell's convention for a program ended by a signal: SIGINT, 2, gives 130 and
        // SIGTERM, 15, gives 143.
        EXPECT_EQ(result.exitCode, 128 + signal);
        EXPECT_EQ(ReadFile(board / "DIR.LST"), Record("E:\\DIR1", "E:\\", "New"));
        EXPECT_EQ(NamesIn(board.path), 2u);
    }
}

// Only the first rename fails, with EINTR. Giving up there would leave the old record, and a
// temporary file as a third name.
TEST(DirListTextPosix, AnInterruptedRenameIsMadeAgain) {
    TempDir board;
    WriteFile(board / "t.txt", "1\tE:\\DIR1\tE:\\\tNew\n");
    WriteFile(board / "DIR.LST", Record("E:\\OLD", "E:\\", "Old"));
    std::vector<std::string> environment = testing::PreloadOf(KARVEX_FAULT_SHIM);
    environment.insert(environment.end(), {"KARVEX_FAULT_CALL=rename", "KARVEX_FAULT_AT=1",
                                           "KARVEX_FAULT_ERRNO=EINTR"});
    const auto result = RunKarvex("", board.path, {"--from-text", "t.txt"}, environment);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(ReadFile(board / "DIR.LST"), Record("E:\\DIR1", "E:\\", "New"));
    EXPECT_EQ(NamesIn(board.path), 2u);
}

// Writes text into the FIFO at path from a thread of its own, which waits for the run to open
// it; joined when it goes out of scope.
struct FifoWriter {
    std::thread thread;
    // The thread owns its own copies of path and text, as it can still be running after the
    // constructor's arguments are gone.
    FifoWriter(const std::string& path, std::string text)
        : thread([path, text = std::move(text)] {
              const int fd = open(path.c_str(), O_WRONLY);
              if (fd < 0)
                  return;
              std::size_t done = 0;
              while (done < text.size()) {
                  // A write may take only part of the text, since a FIFO's buffer is limited; done
                  // advances by what was taken and the loop sends the rest.
                  const ssize_t n = write(fd, text.data() + done, text.size() - done);
                  if (n <= 0)
                      break;
                  done += static_cast<std::size_t>(n);
              }
              // The reader meets the end of the text only when the last writer closes the FIFO;
              // until then its read would keep waiting.
              close(fd);
          }) {}
    // A thread still joinable at its destruction would end the test program. The join waits for
    // the open above, so the run has to open the FIFO for reading.
    ~FifoWriter() { thread.join(); }
    FifoWriter(const FifoWriter&) = delete;
    FifoWriter& operator=(const FifoWriter&) = delete;
};

TEST(DirListTextPosix, TextReadFromPipesFifosAndStandardInput) {
    const std::string text = "1\tE:\\DIR1\tE:\\GAMES\tArcade and action\n";
    const std::string records = Record("E:\\DIR1", "E:\\GAMES", "Arcade and action");
    const struct {
        const char* name;
        const char* argument;  // the text as the command line names it
        bool fifo;             // a FIFO at "t.fifo" that a writer fills
    } cases[] = {
        {"a dash is standard input", "-", false},
        {"/dev/stdin on a pipe", "/dev/stdin", false},
        {"a FIFO", "t.fifo", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir board;
        WriteFile(board / "DIR.LST", Record("E:\\OLD", "E:\\", "Old"));
        // Built in place by emplace, because the deleted copy operations leave FifoWriter without
        // a move as well.
        std::optional<FifoWriter> writer;
        if (c.fifo) {
            // The FIFO must exist before the writer starts, or the writer's open fails and nothing
            // is ever sent.
            ASSERT_EQ(mkfifo((board / "t.fifo").c_str(), 0600), 0);
            writer.emplace(board / "t.fifo", text);
        }
        // In the FIFO case standard input is empty, so the records can come only from the FIFO.
        const auto result = RunKarvex(c.fifo ? "" : text, board.path, {"--from-text", c.argument});
        writer.reset();
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err.rfind("karvex: 'DIR.LST': 1 record written.", 0), 0u) << result.err;
        EXPECT_EQ(ReadFile(board / "DIR.LST"), records);
    }
    // --list reads its file from a FIFO too.
    TempDir board;
    ASSERT_EQ(mkfifo((board / "list.fifo").c_str(), 0600), 0);
    std::optional<FifoWriter> writer;
    // The same pair the other way round: the record goes in through the FIFO and the text is
    // expected back.
    writer.emplace(board / "list.fifo", records);
    const auto listed = RunKarvex("", board.path, {"--list", "list.fifo"});
    writer.reset();
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, text);
}

TEST(DirListTextPosix, AnEmptyTextIsRefusedAndTheListKept) {
    const std::string old = Record("E:\\OLD", "E:\\", "Old");
    for (const bool fromStdin : {true, false}) {
        SCOPED_TRACE(fromStdin);
        TempDir board;
        WriteFile(board / "DIR.LST", old);
        // Made in both cases, though only one reads it, so that the count of two names below holds
        // for both.
        WriteFile(board / "t.txt", "");
        const auto result = RunKarvex("", board.path, {"--from-text", fromStdin ? "-" : "t.txt"});
        EXPECT_EQ(result.exitCode, 2);
        // The whole message is compared: standard input is named without quotes, a file with them.
        EXPECT_EQ(result.err, std::string("karvex: ") + (fromStdin ? "standard input" : "'t.txt'") +
                                  " holds no lines; 'DIR.LST' is left as it was. To empty the "
                                  "list on purpose, make it an empty file (: > DIR.LST) or run "
                                  "the CDs with --fresh\n");
        EXPECT_EQ(ReadFile(board / "DIR.LST"), old);
        EXPECT_EQ(NamesIn(board.path), 2u);
    }
}

TEST(DirListTextPosix, Utf8TextUnderALocaleThatIsNotUtf8IsRefused) {
    // The literal is split after \xa9 because the next letter, e, is a hex digit and would
    // otherwise be read as part of the escape.
    const std::string text =
        "1\tE:\\DIR1\tE:\\\tASCII\n2\tE:\\DIR2\tE:\\\tDonn\xc3\xa9"
        "es\n";
    const std::string old = Record("E:\\OLD", "E:\\", "Old");
    TempDir board;
    WriteFile(board / "t.txt", text);
    WriteFile(board / "DIR.LST", old);
    // The C locale takes lone high bytes as they are, but c3 a9 is a valid UTF-8 sequence and is
    // refused. ANSI_X3.4-1968 is glibc's name for that locale's character set, so the message
    // expected depends on the C library.
    const auto refused = RunKarvex("", board.path, {"--from-text", "t.txt"}, {"LC_ALL=C"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_EQ(refused.err.rfind("karvex: 't.txt': line 2 holds UTF-8 characters, but the "
                                "locale's character set is 'ANSI_X3.4-1968', not UTF-8",
                                0),
              0u)
        << refused.err;
    EXPECT_NE(refused.err.find("LC_ALL=C.UTF-8"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadFile(board / "DIR.LST"), old);
    // Under the locale that wrote it, the text is taken: 0x82 is the glyph's byte.
    const auto taken = RunKarvex("", board.path, {"--from-text", "t.txt"}, {"LC_ALL=C.UTF-8"});
    EXPECT_EQ(taken.exitCode, 0) << taken.err;
    // The two bytes c3 a9 become the single byte 0x82, so the description is one byte shorter in
    // the record than in the text.
    EXPECT_EQ(ReadFile(board / "DIR.LST"),
              Record("E:\\DIR1", "E:\\", "ASCII") + Record("E:\\DIR2", "E:\\",
                                                           "Donn\x82"
                                                           "es"));
}

}  // namespace
}  // namespace karvex
