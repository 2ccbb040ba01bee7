// --list and --from-text where only a POSIX host can show it: the bytes under a locale that is
// not UTF-8, the replaced file's mode and symbolic link kept, and a write that fails under the
// fault shim leaving the old DIR.LST and no temporary file.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

TEST(DirListTextPosix, BytesAsTheyAreUnderAnotherLocale) {
    TempDir board;
    const std::string bytes = Record("E:\\DIR1", "E:\\", "Caf\x82 \xb3");
    WriteFile(board / "DIR.LST", bytes);
    const auto listed = RunKarvex("", board.path, {"--list"}, {"LC_ALL=C"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.out, "1\tE:\\DIR1\tE:\\\tCaf\x82 \xb3\n");
    WriteFile(board / "t.txt", listed.out);
    WriteFile(board / "DIR.LST", "");
    ASSERT_EQ(RunKarvex("", board.path, {"--from-text", "t.txt"}, {"LC_ALL=C"}).exitCode, 0);
    EXPECT_EQ(ReadFile(board / "DIR.LST"), bytes);

    // A control byte never reaches the text; the listing says the record is changed.
    WriteFile(board / "DIR.LST", Record("E:\\DIR1", "E:\\", "bell\x07"));
    const auto control = RunKarvex("", board.path, {"--list"}, {"LC_ALL=C"});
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
    ASSERT_EQ(symlink("lists/DIR.LST", (board / "DIR.LST").c_str()), 0);
    const auto result = RunKarvex("", board.path, {"--from-text", "t.txt"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    struct stat status {};
    ASSERT_EQ(lstat((board / "DIR.LST").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    ASSERT_EQ(stat((board / "lists/DIR.LST").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFile(board / "lists/DIR.LST"), Record("E:\\DIR1", "E:\\", "New"));
}

TEST(DirListTextPosix, FailedWriteLeavesTheOldList) {
    const std::string old = Record("E:\\OLD", "E:\\", "Old");
    // The first close gives back the text read; the second is the new list's.
    const struct {
        const char* call;
        const char* at;
    } cases[] = {{"write", "1"}, {"fsync", "1"}, {"close", "2"}};
    for (const auto& [call, at] : cases) {
        SCOPED_TRACE(call);
        TempDir board;
        WriteFile(board / "t.txt", "1\tE:\\DIR1\tE:\\\tNew\n");
        WriteFile(board / "DIR.LST", old);
        std::vector<std::string> environment = testing::PreloadOf(KARVEX_FAULT_SHIM);
        environment.insert(environment.end(),
                           {std::string("KARVEX_FAULT_CALL=") + call,
                            std::string("KARVEX_FAULT_AT=") + at, "KARVEX_FAULT_ERRNO=ENOSPC"});
        const auto result = RunKarvex("", board.path, {"--from-text", "t.txt"}, environment);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err.rfind("karvex: cannot write 'DIR.LST': ", 0), 0u) << result.err;
        EXPECT_TRUE(testing::EndsWith(result.err, "; it is left as it was\n")) << result.err;
        EXPECT_EQ(ReadFile(board / "DIR.LST"), old);
        std::size_t names = 0;
        for (const auto& entry : std::filesystem::directory_iterator(board.path)) {
            (void)entry;
            ++names;
        }
        EXPECT_EQ(names, 2u);
    }
}

TEST(DirListTextPosix, StopSignalWaitsForTheNewListToBeInPlace) {
    // SIGTERM comes while the new list is written: it ends the program only once the list is
    // in place, and no temporary file is left.
    TempDir board;
    WriteFile(board / "t.txt", "1\tE:\\DIR1\tE:\\\tNew\n");
    WriteFile(board / "DIR.LST", Record("E:\\OLD", "E:\\", "Old"));
    std::vector<std::string> environment = testing::PreloadOf(KARVEX_FAULT_SHIM);
    environment.insert(environment.end(),
                       {"KARVEX_FAULT_CALL=write", "KARVEX_FAULT_AT=1", "KARVEX_FAULT_RAISE=15"});
    const auto result = RunKarvex("", board.path, {"--from-text", "t.txt"}, environment);
    EXPECT_EQ(result.exitCode, 128 + 15);
    EXPECT_EQ(ReadFile(board / "DIR.LST"), Record("E:\\DIR1", "E:\\", "New"));
    std::size_t names = 0;
    for (const auto& entry : std::filesystem::directory_iterator(board.path)) {
        (void)entry;
        ++names;
    }
    EXPECT_EQ(names, 2u);
}

}  // namespace
}  // namespace karvex
