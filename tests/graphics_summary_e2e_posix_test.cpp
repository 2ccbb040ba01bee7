// DIRG's failures under the fault shim, which fails the calls made on DIRG alone: each is
// reported at DIRG's own location, and DIR is left as its own rules leave it.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "expected_output.h"
#include "program_runner.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::FolderContents;
using testing::ReadFile;
using testing::Report;
using testing::RunKarvex;
using testing::TempDir;
using testing::WriteFile;

TEST(GraphicsSummaryFaults, EachReportedAtDirgsOwnLocation) {
    struct Case {
        const char* call;
        const char* at;
        const char* error;
        std::string message;
        std::string location;
        bool dirWritten;  // DIR holds the whole summary: DIRG failed after DIR's last line
    };
    // DIRG of the sample set is 703 bytes: its first block is written with a numbered line,
    // the rest when it is closed. Its open makes the file, closes it and opens it again.
    const Case cases[] = {
        {"open", "1", "EACCES", "Path/File access error", "0003:0013", false},
        {"write", "1", "ENOSPC", "Disk full", "0003:0015", false},
        {"write", "2", "EIO", "Device I/O error", "0003:0016", true},
        {"fsync", "1", "EIO", "Device I/O error", "0003:0016", true},
        {"close", "2", "EIO", "Device I/O error", "0003:0016", true},
    };
    TempDir dir;
    std::filesystem::copy(KARVEX_SOURCE_DIR "/examples/cdset", dir / "cdset",
                          std::filesystem::copy_options::recursive);
    const std::vector<std::string> args = {"--graphics", "--drive", "E=" + (dir / "cdset/cd1"),
                                           "--drive", "F=" + (dir / "cdset/cd2")};
    const std::string answers = "y\r\n2\r\nE:\\\r\ne\r\nF:\\\r\nf\r\n";
    const std::string clean = dir.Dir("clean");
    ASSERT_EQ(RunKarvex(answers, clean, args).exitCode, 0);
    const std::string cleanDir = ReadFile(clean + "/DIR");

    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.call) + " " + c.at);
        const std::string board = dir.Dir(std::string("board-") + c.call + c.at);
        WriteFile(board + "/DIR", "an old DIR\r\n");
        std::vector<std::string> environment = testing::PreloadOf(KARVEX_FAULT_SHIM);
        environment.insert(
            environment.end(),
            {"KARVEX_FAULT_FILE=DIRG", std::string("KARVEX_FAULT_CALL=") + c.call,
             std::string("KARVEX_FAULT_AT=") + c.at, std::string("KARVEX_FAULT_ERRNO=") + c.error});
        const auto result = RunKarvex(answers, board, args, environment);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(testing::EndsWith(result.out, Report(c.message, c.location))) << result.out;
        const std::string summary = ReadFile(board + "/DIR");
        if (c.dirWritten) {
            EXPECT_EQ(summary, cleanDir);
        } else if (std::string(c.call) == "open") {
            // DIRG is opened before DIR, so DIR is not touched.
            EXPECT_EQ(summary, "an old DIR\r\n");
        } else {
            // DIR keeps the lines written before the failure, closed with them.
            EXPECT_TRUE(cleanDir.starts_with(summary)) << summary;
            EXPECT_LT(summary.size(), cleanDir.size());
        }
    }
}

TEST(GraphicsSummaryFaults, AllOrNothingRunTakesDirgAlong) {
    TempDir dir;
    std::filesystem::copy(KARVEX_SOURCE_DIR "/examples/cdset", dir / "cdset",
                          std::filesystem::copy_options::recursive);
    const std::vector<std::string> drives = {"--drive", "E=" + (dir / "cdset/cd1"), "--drive",
                                             "F=" + (dir / "cdset/cd2")};
    const std::string answers = "y\r\n2\r\nE:\\\r\ne\r\nF:\\\r\nf\r\n";
    const auto run = [&](const std::string& board, std::vector<std::string> options,
                         const std::vector<std::string>& environment = {}) {
        options.insert(options.end(), drives.begin(), drives.end());
        return RunKarvex(answers, board, options, environment);
    };
    const auto oldBoard = [&](const std::string& name) {
        const std::string board = dir.Dir(name);
        WriteFile(board + "/DIR", "an old DIR\r\n");
        WriteFile(board + "/DIRG", "@X0Fan old DIRG@X07\r\n");
        return board;
    };

    // Ended well: the files of a plain run, DIRG among them, and no temporary one left.
    const std::string plain = oldBoard("plain");
    const std::string atomic = oldBoard("atomic");
    ASSERT_EQ(run(plain, {"--graphics"}).exitCode, 0);
    const auto atomicRun = run(atomic, {"--graphics", "--atomic"});
    ASSERT_EQ(atomicRun.exitCode, 0) << atomicRun.out << atomicRun.err;
    EXPECT_EQ(FolderContents(atomic), FolderContents(plain));

    // DIRG failing: the board keeps all its files as they were, the temporary ones are gone.
    const std::string failed = oldBoard("failed");
    const auto before = FolderContents(failed);
    std::vector<std::string> environment = testing::PreloadOf(KARVEX_FAULT_SHIM);
    environment.insert(environment.end(),
                       {"KARVEX_FAULT_FILE=KARVEX.DRG", "KARVEX_FAULT_CALL=write",
                        "KARVEX_FAULT_AT=1", "KARVEX_FAULT_ERRNO=EIO"});
    const auto failedRun = run(failed, {"--graphics", "--atomic"}, environment);
    EXPECT_EQ(failedRun.exitCode, 2);
    EXPECT_TRUE(testing::EndsWith(failedRun.out, Report("Device I/O error", "0003:0015")))
        << failedRun.out;
    EXPECT_EQ(FolderContents(failed), before);

    // Without --graphics an all-or-nothing run leaves DIRG alone and makes no temporary one.
    const std::string without = oldBoard("without");
    ASSERT_EQ(run(without, {"--atomic"}).exitCode, 0);
    EXPECT_EQ(ReadFile(without + "/DIRG"), "@X0Fan old DIRG@X07\r\n");
    EXPECT_FALSE(testing::FileExists(without + "/KARVEX.DRG"));
}

}  // namespace
}  // namespace karvex
