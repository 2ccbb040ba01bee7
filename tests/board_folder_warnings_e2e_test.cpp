// The warnings at the end of a run about what a board will misread in the lists it leaves: the
// run's own summaries read back as DIR files when the DIR-file path is the board folder,
// DIR<digits> files beside DIR, a DIR.LST that ends in a part record, and control characters in
// a record's download path or description. The lists keep their bytes all the same.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "expected_output.h"
#include "program_runner.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::DirText;
using testing::ReadFile;
using testing::RunKarvex;
using testing::TempDir;
using testing::WriteFile;

// The lines of err that are warnings, in order.
std::string WarningsOf(const std::string& err) {
    std::string warnings;
    std::size_t start = 0;
    while (start < err.size()) {
        std::size_t end = err.find('\n', start);
        end = end == std::string::npos ? err.size() : end + 1;
        const std::string line = err.substr(start, end - start);
        if (line.starts_with("karvex: warning: "))
            warnings += line;
        start = end;
    }
    return warnings;
}

TEST(BoardFolderWarnings, TheRunsOwnSummariesReadBackAsDirFiles) {
    // The DIR files lie in the board folder, which is drive E: the second run finds the
    // first run's DIR and DIRG among them.
    TempDir board;
    WriteFile(board / "DIRA", DirText("Arcade games", "PATH \\GAMES"));
    WriteFile(board / "DIRU", DirText("Disk utilities", "PATH \\UTILS"));
    const std::vector<std::string> args = {"--drive", "E=" + board.path, "--cd", "E:\\",
                                           "--graphics"};
    const auto first = RunKarvex("", board.path, args);
    ASSERT_EQ(first.exitCode, 0) << first.out << first.err;
    EXPECT_EQ(WarningsOf(first.err), "");
    const auto second = RunKarvex("", board.path, args);
    ASSERT_EQ(second.exitCode, 0) << second.out << second.err;
    // DIR's third line, the advertisement, became a download path with blanks, as the cut
    // paths' warning says too.
    EXPECT_EQ(WarningsOf(second.err),
              "karvex: warning: CD 1, path E:\\: download path cut to 30 characters in 2 of 4 "
              "DIR.LST records; download path opens in no form under DOSBox in 2 of 4 DIR.LST "
              "records (a blank, which the board cannot take)\n"
              "karvex: warning: CD 1, path E:\\ is the folder the lists are written into: DIR "
              "(DIR.LST record 1) and DIRG (DIR.LST record 3), summaries of an earlier run, were "
              "read as DIR files; keep the DIR files in a folder of their own\n");
    // The records stand as the DIR files gave them, as for any DIR file.
    const std::string dirList = ReadFile(board / "DIR.LST");
    ASSERT_EQ(dirList.size(), 4u * 96);
    EXPECT_EQ(dirList.substr(60, 35),
              testing::CutField("Written in 2026 by the KARVEX project", 35));

    // The same names in a folder of the CD that is not the board folder are DIR files like
    // any: no word of them.
    TempDir other;
    WriteFile(other / "cd/DIR", DirText("A DIR file named DIR", "PATH \\X"));
    std::filesystem::create_directories(testing::HostPath(other / "board"));
    const auto elsewhere =
        RunKarvex("", other / "board", {"--drive", "E=" + (other / "cd"), "--cd", "E:\\"});
    ASSERT_EQ(elsewhere.exitCode, 0) << elsewhere.err;
    EXPECT_EQ(WarningsOf(elsewhere.err), "");
}

TEST(BoardFolderWarnings, DirFilesOfSecurityLevelsBesideTheSummary) {
    TempDir board;
    WriteFile(board / "cd/DIR1", DirText("Arcade games", "PATH \\GAMES"));
    for (const char* name : {"DIR10", "DIR3", "DIR255"})
        WriteFile(board / (std::string("board/") + name), "a display file\r\n");
    // No level's name: a leading zero, beyond 255, not digits only, a folder.
    for (const char* name : {"DIR07", "DIR256", "DIR1A", "DIR.LST2"})
        WriteFile(board / (std::string("board/") + name), "x\r\n");
    std::filesystem::create_directories(testing::HostPath(board / "board/DIR5"));
    const auto run =
        RunKarvex("", board / "board", {"--drive", "E=" + (board / "cd"), "--cd", "E:\\"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(WarningsOf(run.err),
              "karvex: warning: the board folder holds DIR10, DIR255 and DIR3 beside the summary "
              "DIR: PCBoard shows each to callers of its security level (DIR10 to level 10) in "
              "place of DIR\n");
    // A run that ends before the summary writes no DIR, and says nothing of them.
    const auto early =
        RunKarvex("n\r\nE:\\NOSUCH\r\ne\r\n", board / "board", {"--drive", "E=" + (board / "cd")});
    EXPECT_EQ(early.exitCode, 1) << early.err;
    EXPECT_EQ(WarningsOf(early.err).find("security level"), std::string::npos) << early.err;
}

TEST(BoardFolderWarnings, DirListEndingInAPartRecord) {
    TempDir board;
    WriteFile(board / "cd/DIR1", DirText("Arcade games", "PATH \\GAMES"));
    // An earlier list of 2 records and 62 bytes: the run writes record 1 and keeps the rest.
    WriteFile(board / "board/DIR.LST", std::string(2 * 96 + 62, 'x'));
    const std::vector<std::string> args = {"--drive", "E=" + (board / "cd"), "--cd", "E:\\"};
    const auto run = RunKarvex("", board / "board", args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string warning =
        "karvex: warning: DIR.LST ends in a part record: its 254 bytes are 2 records and 62 "
        "bytes, and a PCBoard-compatible board refuses the whole file (the conference has no "
        "file areas); --fresh writes it anew with the run's records only, --check shows the cut "
        "record\n";
    EXPECT_EQ(WarningsOf(run.err), warning);
    EXPECT_EQ(ReadFile(board / "board/DIR.LST").size(), 254u);
    // A run that ends early says the same of the list it leaves.
    const auto early =
        RunKarvex("n\r\nE:\\NOSUCH\r\ne\r\n", board / "board", {"--drive", "E=" + (board / "cd")});
    EXPECT_EQ(early.exitCode, 1) << early.err;
    EXPECT_EQ(WarningsOf(early.err), warning);
    // --fresh leaves whole records only, and nothing to say.
    std::vector<std::string> fresh = args;
    fresh.push_back("--fresh");
    const auto mended = RunKarvex("", board / "board", fresh);
    ASSERT_EQ(mended.exitCode, 0) << mended.err;
    EXPECT_EQ(WarningsOf(mended.err), "");
    EXPECT_EQ(ReadFile(board / "board/DIR.LST").size(), 96u);
}

TEST(BoardFolderWarnings, ControlCharactersInPathsAndDescriptions) {
    TempDir board;
    // A tab behind line 3's path; a bare line feed inside line 2; a clean one.
    WriteFile(board / "cd/DIR1", "Header\r\nArcade games\r\nPATH \\GAMES\t\r\n");
    WriteFile(board / "cd/DIR2", "Header\r\nDisk\nutilities\r\nPATH \\UTILS\r\n");
    WriteFile(board / "cd/DIR3", DirText("Ham radio", "PATH \\RADIO"));
    std::filesystem::create_directories(testing::HostPath(board / "board"));
    const auto run = RunKarvex("", board / "board",
                               {"--drive", "E=" + (board / "cd"), "--cd", "E:\\", "--graphics"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(WarningsOf(run.err),
              "karvex: warning: CD 1, path E:\\: download path opens in no form under DOSBox in 1 "
              "of 3 DIR.LST records (characters DOS refuses); control characters (tab) in the "
              "download path of 1 of 3 DIR.LST records: the board finds no folder by such a path; "
              "control "
              "characters (line feed) in the description of 1 of 3 DIR.LST records: DIR and "
              "DIRG show them as they stand, and a line feed splits a line in two\n");
    // The lists keep the bytes as the DIR files gave them.
    const std::string dirList = ReadFile(board / "board/DIR.LST");
    ASSERT_EQ(dirList.size(), 3u * 96);
    EXPECT_EQ(dirList.substr(30, 30), testing::Field("E:\\GAMES\t", 30));
    EXPECT_EQ(dirList.substr(96 + 60, 35), testing::Field("Disk\nutilities", 35));
    EXPECT_NE(ReadFile(board / "board/DLPATH.LST").find("E:\\GAMES\t\\\r\n"), std::string::npos);
}

}  // namespace
}  // namespace karvex
