// --make-dirs on a CD image through a DOSBox configuration, and under failing host calls (the
// fault shim): the DIR files written before a failure stay, the one being written is removed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cd_images.h"
#include "expected_output.h"
#include "make_dirs_cd.h"
#include "program_runner.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::Answers;
using testing::ProgramResult;
using testing::ReadFile;
using testing::RunKarvex;
using testing::TempDir;

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(MakeDirsImageEndToEnd, TheSameDirFilesFromACdImageThroughADosboxConfiguration) {
    if (testing::IsoMakerCommand().empty())
        GTEST_SKIP() << "neither genisoimage nor xorriso is installed";
    TempDir dir;
    testing::MakeDirsCd(dir / "tree");
    ASSERT_TRUE(testing::MakeIsoImage(dir / "tree", dir / "cd1.iso"));
    dir.File("areas.txt", testing::MakeDirsAreas);
    dir.Dir("dirs");
    dir.Dir("board");
    dir.File("dosbox.conf", "[autoexec]\nmount d " + (dir / "dirs") + "\nimgmount e " +
                                (dir / "cd1.iso") + " -t iso\n");

    const ProgramResult made = RunKarvex(
        "", dir.path,
        {"--dosbox", dir / "dosbox.conf", "--make-dirs", "E:\\", "dirs", "--areas", "areas.txt"});
    EXPECT_EQ(made.exitCode, 0) << made.out << made.err;
    EXPECT_EQ(made.err, testing::MakeDirsSummary);
    const std::vector<std::string>& expected = testing::MakeDirsExpected;
    ASSERT_EQ(NamesIn(dir / "dirs").size(), expected.size());
    for (std::size_t n = 1; n <= expected.size(); ++n) {
        const std::string text = ReadFile(dir / ("dirs/DIR" + std::to_string(n)));
        EXPECT_EQ(text, expected[n - 1]) << "DIR" << n;
        testing::ExpectDirFileColumns(text);
    }

    // The usual run through the same configuration: D: is the made files' folder, E: the image.
    const ProgramResult usual =
        RunKarvex(Answers({{"D:\\", "E"}}), dir / "board", {"--dosbox", dir / "dosbox.conf"});
    EXPECT_EQ(usual.exitCode, 0) << usual.out << usual.err;
    EXPECT_EQ(ReadFile(dir / "board/DLPATH.LST"), testing::MakeDirsDownloadPaths);
    EXPECT_EQ(ReadFile(dir / "board/DIR.LST"), testing::MakeDirsDirList());
    EXPECT_EQ(ReadFile(dir / "board/DIR"), testing::MakeDirsSummaryFile());
}

// The areas come on a pipe: as standard input ("-") and as /dev/stdin.
TEST(MakeDirsEndToEnd, TheAreasReadFromStandardInput) {
    for (const char* areas : {"-", "/dev/stdin"}) {
        SCOPED_TRACE(areas);
        TempDir dir;
        testing::MakeDirsCd(dir / "cd");
        dir.Dir("dirs");
        const ProgramResult made =
            RunKarvex(testing::MakeDirsAreas, dir.path,
                      {"--drive", "E=cd", "--make-dirs", "E:\\", "dirs", "--areas", areas});
        EXPECT_EQ(made.exitCode, 0) << made.out << made.err;
        EXPECT_EQ(made.err, testing::MakeDirsSummary);
        const std::vector<std::string>& expected = testing::MakeDirsExpected;
        ASSERT_EQ(NamesIn(dir / "dirs").size(), expected.size());
        for (std::size_t n = 1; n <= expected.size(); ++n)
            EXPECT_EQ(ReadFile(dir / ("dirs/DIR" + std::to_string(n))), expected[n - 1]) << n;
    }
}

std::vector<std::string> Shim(const std::vector<std::string>& settings) {
    std::vector<std::string> environment = testing::PreloadOf(KARVEX_FAULT_SHIM);
    environment.insert(environment.end(), settings.begin(), settings.end());
    return environment;
}

// A failing write, create or flush of the third, second or first DIR file: the run ends with
// its message line and exit 2, the DIR files before it stay as the clean run writes them, the
// failing one is gone, and the summary counts what was written.
TEST(MakeDirsFaultsEndToEnd, AFailureWhileWritingRemovesOnlyTheDirFileBeingWritten) {
    struct Case {
        std::vector<std::string> fault;
        std::size_t kept;      // DIR files written before the failure
        std::string location;  // of the failing call
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"KARVEX_FAULT_CALL=write", "KARVEX_FAULT_AT=3", "KARVEX_FAULT_ERRNO=ENOSPC"},
         2,
         "0006:0007",
         "Disk full"},
        {{"KARVEX_FAULT_CALL=open", "KARVEX_FAULT_PATH=DIR2", "KARVEX_FAULT_AT=1",
          "KARVEX_FAULT_ERRNO=EACCES"},
         1,
         "0006:0006",
         "Path/File access error"},
        {{"KARVEX_FAULT_CALL=fsync", "KARVEX_FAULT_AT=1", "KARVEX_FAULT_ERRNO=EIO"},
         0,
         "0006:0008",
         ""},
    };
    for (const Case& c : cases) {
        TempDir dir;
        testing::MakeDirsCd(dir / "cd");
        dir.File("areas.txt", testing::MakeDirsAreas);
        dir.Dir("dirs");
        const ProgramResult result =
            RunKarvex("", dir.path,
                      {"--drive", "E=cd", "--make-dirs", "E:\\", "dirs", "--areas", "areas.txt"},
                      Shim(c.fault));
        const std::string what = c.fault[0] + " " + c.location;
        EXPECT_EQ(result.exitCode, 2) << what << result.out << result.err;
        EXPECT_TRUE(
            testing::EndsWith(result.out, " in module KARVEX   at address " + c.location + "\r\n"))
            << what << result.out;
        if (!c.message.empty()) {
            EXPECT_EQ(result.out, testing::Report(c.message, c.location)) << what;
        }
        std::vector<std::string> names;
        for (std::size_t n = 1; n <= c.kept; ++n) {
            names.push_back("DIR" + std::to_string(n));
            EXPECT_EQ(ReadFile(dir / ("dirs/DIR" + std::to_string(n))),
                      testing::MakeDirsExpected[n - 1])
                << what;
        }
        EXPECT_EQ(NamesIn(dir / "dirs"), names) << what;
        const std::string summary =
            c.kept == 0
                ? "karvex: no DIR file made before the failure\n"
                : "karvex: " + std::to_string(c.kept) + (c.kept == 1 ? " folder" : " folders") +
                      " in DIR1" + (c.kept == 1 ? "" : " to DIR" + std::to_string(c.kept)) +
                      " before the failure";
        EXPECT_EQ(result.err.rfind(summary, 0), 0u) << what << result.err;
    }
}

// A stop signal while DIR2 is written: DIR2 is finished, the run ends before DIR3 with the
// signal's exit code, and every DIR file it leaves is whole.
TEST(MakeDirsFaultsEndToEnd, AStopSignalEndsTheRunBetweenTwoDirFiles) {
    struct Case {
        int signal;
        int exitCode;
    };
    for (const Case c : {Case{2, 130}, Case{15, 143}}) {
        TempDir dir;
        testing::MakeDirsCd(dir / "cd");
        dir.File("areas.txt", testing::MakeDirsAreas);
        dir.Dir("dirs");
        const ProgramResult result =
            RunKarvex("", dir.path,
                      {"--drive", "E=cd", "--make-dirs", "E:\\", "dirs", "--areas", "areas.txt"},
                      Shim({"KARVEX_FAULT_CALL=write", "KARVEX_FAULT_AT=2",
                            "KARVEX_FAULT_RAISE=" + std::to_string(c.signal)}));
        EXPECT_EQ(result.exitCode, c.exitCode) << result.out << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(NamesIn(dir / "dirs"), (std::vector<std::string>{"DIR1", "DIR2"}));
        for (std::size_t n = 1; n <= 2; ++n)
            EXPECT_EQ(ReadFile(dir / ("dirs/DIR" + std::to_string(n))),
                      testing::MakeDirsExpected[n - 1]);
        EXPECT_EQ(result.err.rfind("karvex: 2 folders in DIR1 to DIR2 before the stop", 0), 0u)
            << result.err;
    }
}

}  // namespace
}  // namespace karvex
