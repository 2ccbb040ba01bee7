// --check with the real program: lists made by a run, then broken in each way the check tells
// (a DIR file deleted, a description changed, a download folder renamed, DIR.LST cut in the
// middle of a record, a DIR of another list, a name the board does not see), each reported
// with its number; fresh lists with nothing to report; a board whose CDs are images mapped by
// a DOSBox configuration; the usage errors. The check writes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cd_images.h"
#include "expected_output.h"
#include "program_runner.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::DirText;
using testing::FolderContents;
using testing::ProgramResult;
using testing::ReadFile;
using testing::RunKarvex;
using testing::TempDir;
using testing::WriteFile;

// Two CDs whose DIR files name folders the CDs hold, and a board whose lists a run made of
// them.
struct CheckedBoard {
    // Declared before board because members are initialized in declaration order and board's
    // initializer reads dir.
    TempDir dir;
    std::string board = dir / "board";
    // With makeLists false the CDs and the empty board folder are there but no lists, for tests
    // that write the lists by hand or make them with other options.
    explicit CheckedBoard(bool makeLists = true) {
        WriteFile(dir / "cds/cd1/PCBOARD/DIR1", DirText("Arcade games", "PATH \\GAMES"));
        WriteFile(dir / "cds/cd1/PCBOARD/DIR2", DirText("Disk utilities", "PATH \\UTILS\\DISK"));
        WriteFile(dir / "cds/cd1/GAMES/PACMAN.ZIP", "zip");
        WriteFile(dir / "cds/cd1/UTILS/DISK/COPY.ZIP", "zip");
        WriteFile(dir / "cds/cd2/DIR1", DirText("Ham radio", "PATH \\RADIO"));
        WriteFile(dir / "cds/cd2/RADIO/MORSE.ZIP", "zip");
        std::filesystem::create_directories(board);
        if (makeLists) {
            const ProgramResult run =
                RunKarvex("", board, Args({"--cd", "E:\\PCBOARD", "--cd", "F:\\"}));
            // A fatal ASSERT cannot be used in a constructor, as it returns from the function; a
            // failed run is recorded here and the test goes on.
            EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
        }
    }
    std::vector<std::string> Args(std::vector<std::string> more = {}) const {
        // The / binds tighter than the +, so the host path is joined first and the drive letter is
        // put before the result.
        std::vector<std::string> args = {"--drive", "E=" + dir / "cds/cd1", "--drive",
                                         "F=" + dir / "cds/cd2"};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // Runs the check and compares the board folder before and after, so every test that calls it
    // also tests that nothing there is written. Arguments given here replace the two --drive
    // options instead of adding to them, which lets a test leave a drive out or map the drives by
    // a configuration.
    ProgramResult Check(std::vector<std::string> args = {}) const {
        if (args.empty())
            args = Args();
        args.push_back("--check");
        const auto before = FolderContents(board);
        ProgramResult result = RunKarvex("answers that must not be read\r", board, args);
        EXPECT_EQ(FolderContents(board), before) << "the check wrote to the board";
        return result;
    }
};

constexpr std::string_view FreshSummary =
    "Checked 3 records of DIR.LST, 3 lines of DLPATH.LST and 9 lines of DIR: 0 problems.\n";

TEST(ListCheck, FreshListsHaveNothingToReport) {
    const CheckedBoard board;
    const ProgramResult result = board.Check();
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.out, FreshSummary);
    EXPECT_EQ(result.err, "");
}

TEST(ListCheck, EachBreakageReportedWithItsNumber) {
    struct Case {
        std::string name;
        // The board is const because a breakage changes files on the disk, not the object.
        std::function<void(const CheckedBoard&)> breakIt;
        std::vector<std::string> lines;  // the report's lines but the summary, in order
    };
    namespace fs = std::filesystem;
    const std::vector<Case> cases = {
        {"a DIR file deleted",
         [](const CheckedBoard& b) { fs::remove(b.dir / "cds/cd1/PCBOARD/DIR2"); },
         {"DIR.LST record 2: DIR file E:\\PCBOARD\\DIR2 does not open: File not found"}},
        {"a DIR file's description changed",
         [](const CheckedBoard& b) {
             // The path line stays as it was, so the description alone is stale.
             WriteFile(b.dir / "cds/cd2/DIR1", DirText("Ham radio and CB", "PATH \\RADIO"));
         },
         {"DIR.LST record 3: description 'Ham radio' is no longer line 2 of F:\\DIR1 ('Ham "
          "radio and CB'): stale"}},
        {"a DIR file's path line changed",
         [](const CheckedBoard& b) {
             WriteFile(b.dir / "cds/cd2/DIR1", DirText("Ham radio", "PATH \\HAM"));
         },
         {"DIR.LST record 3: download path F:\\RADIO is no longer what line 3 of F:\\DIR1 "
          "gives (F:\\HAM): stale"}},
        {"a download folder renamed",
         [](const CheckedBoard& b) {
             // DIR1 still opens and still gives \GAMES, so record 1 agrees with it; only the
             // folder behind the download path is gone.
             fs::rename(b.dir / "cds/cd1/GAMES", b.dir / "cds/cd1/GAMES2");
         },
         {"DLPATH.LST line 1: download path E:\\GAMES: no such folder"}},
        {"DIR.LST cut in the middle of a record",
         [](const CheckedBoard& b) { fs::resize_file(b.board + "/DIR.LST", 96 + 40); },
         {"DIR.LST record 2: cut to 40 of its 96 bytes: DIR.LST has 136 bytes, not a whole "
          "number of records",
          "DLPATH.LST line 2: E:\\UTILS\\DISK\\ belongs to no record of DIR.LST",
          "DLPATH.LST line 3: F:\\RADIO\\ belongs to no record of DIR.LST",
          "DIR line 8: lists a record that DIR.LST does not hold",
          "DIR line 9: lists a record that DIR.LST does not hold"}},
        {"a DIR of another list",
         [](const CheckedBoard& b) {
             const CheckedBoard other(false);
             ASSERT_EQ(RunKarvex("", other.board, other.Args({"--cd", "F:\\"})).exitCode, 0);
             fs::copy_file(other.board + "/DIR", b.board + "/DIR",
                           fs::copy_options::overwrite_existing);
         },
         {"DIR line 7: does not list DIR.LST record 1 ('Arcade games')",
          "DIR line 8: missing: DIR lists 1 record, DIR.LST holds 3"}},
        {"a sort byte of no kind",
         [](const CheckedBoard& b) {
             std::string bytes = ReadFile(b.board + "/DIR.LST");
             // The sort byte is the last of a 96-byte record, at offset 95. Record 2 starts at 96,
             // so its sort byte is at 191; that of record 3 is at 287.
             bytes[96 + 95] = '\x07';
             bytes[2 * 96 + 95] = '\x04';  // date-desc: one PCBoard knows
             WriteFile(b.board + "/DIR.LST", bytes);
         },
         {"DIR.LST record 2: sort byte 7 is none that PCBoard knows (0 none, 1 name, 2 date, "
          "3 name-desc, 4 date-desc)"}},
        {"DLPATH.LST of another run",
         [](const CheckedBoard& b) {
             WriteFile(b.board + "/DLPATH.LST", "E:\\GAMES\\\r\nF:\\RADIO\\\r\nF:\\RADIO\\\r\n");
         },
         {"DLPATH.LST line 2: F:\\RADIO\\ is not the download path of DIR.LST record 2 "
          "(E:\\UTILS\\DISK)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new board for each case, so that breakages do not add up.
        const CheckedBoard board;
        c.breakIt(board);
        const ProgramResult result = board.Check();
        EXPECT_EQ(result.exitCode, 1) << result.out << result.err;
        std::string expected;
        for (const std::string& line : c.lines)
            expected += line + "\n";
        ASSERT_GE(result.out.size(), expected.size());
        EXPECT_EQ(result.out.substr(0, expected.size()), expected) << result.out;
        // The count shows that no report follows the expected ones. Leaving off the plural's s
        // matches both "1 problem" and "5 problems", and the leading ": " keeps 15 from passing
        // for 5.
        EXPECT_NE(result.out.find(": " + std::to_string(c.lines.size()) + " problem"),
                  std::string::npos)
            << result.out;
    }
}

// A folder typed by its long host name: it opens on this host, but the board sees it only by
// its DOS name, which the report names as the DOS view shows it.
TEST(ListCheck, ANameTheBoardDoesNotSee) {
    const CheckedBoard board(false);
    WriteFile(board.dir / "cds/cd1/PCBoardFiles/DIR1", DirText("Long", "PATH \\GAMES"));
    WriteFile(board.dir / "cds/cd1/Download Area/X.ZIP", "zip");
    WriteFile(board.dir / "cds/cd1/PCBOARD/DIR1", DirText("Blank", "PATH \\Download Area"));
    // Written by hand, since the test needs paths in the lists that the board cannot use. Record
    // 1's download folder E:\GAMES exists, so its DIR file's name is the only thing wrong with it.
    WriteFile(board.board + "/DIR.LST",
              testing::Record("E:\\PCBOARDFILES\\DIR1", "E:\\GAMES", "Long") +
                  testing::Record("E:\\PCBOARD\\DIR1", "E:\\DOWNLOAD AREA", "Blank"));
    WriteFile(board.board + "/DLPATH.LST", "E:\\GAMES\\\r\nE:\\DOWNLOAD AREA\\\r\n");
    const ProgramResult result = board.Check();
    EXPECT_EQ(result.exitCode, 1);
    // The expected text stops just before the short name, so the test does not depend on which one
    // is given.
    EXPECT_TRUE(result.out.starts_with(
        "DIR.LST record 1: DIR file E:\\PCBOARDFILES\\DIR1: 'PCBOARDFILES' is no name the "
        "board sees (it shows that entry as '"))
        << result.out;
    EXPECT_NE(result.out.find("DLPATH.LST line 2: download path E:\\DOWNLOAD AREA holds a blank, "
                              "which the board cannot take\n"),
              std::string::npos)
        << result.out;
    EXPECT_TRUE(testing::EndsWith(result.out, ": 2 problems.\n")) << result.out;
}

TEST(ListCheck, DownloadPathsOnDrivesOutsideTheTableAreCountedNotReported) {
    const CheckedBoard board;
    // Without drive F the DIR file of record 3 cannot be opened, but its download path cannot
    // be checked at all.
    const ProgramResult result = board.Check({"--drive", "E=" + board.dir / "cds/cd1"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out,
              "DIR.LST record 3: DIR file F:\\DIR1 does not open: Path not found\n"
              "Checked 3 records of DIR.LST, 3 lines of DLPATH.LST and 9 lines of DIR: 1 "
              "problem; 1 download path on drives the drive table does not hold not checked.\n");
}

TEST(ListCheck, ABoardMappedThroughADosboxConfigurationWithImages) {
    SKIP_WITHOUT_CD_IMAGES();
    const CheckedBoard folders(false);
    // An image holds the folder as it is now; later changes to the folder show only once the image
    // is made again.
    ASSERT_TRUE(testing::MakeIsoImage(folders.dir / "cds/cd1", folders.dir / "images/cd1.iso"));
    ASSERT_TRUE(testing::MakeIsoImage(folders.dir / "cds/cd2", folders.dir / "images/cd2.iso"));
    WriteFile(folders.dir / "dosbox.conf", "[autoexec]\nmount c " + folders.board +
                                               "\nimgmount e " + folders.dir / "images/cd1.iso" +
                                               " -t iso\nimgmount f " +
                                               folders.dir / "images/cd2.iso" + " -t cdrom\n");
    // Not empty, so Check uses it in place of the --drive options and the drives come from the
    // configuration alone.
    const std::vector<std::string> config = {"--dosbox", folders.dir / "dosbox.conf"};
    std::vector<std::string> run = config;
    run.insert(run.end(), {"--cd", "E:\\PCBOARD", "--cd", "F:\\"});
    const ProgramResult made = RunKarvex("", folders.board, run);
    ASSERT_EQ(made.exitCode, 0) << made.out << made.err;
    ProgramResult result = folders.Check(config);
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_EQ(result.out, FreshSummary);

    // The same lists against images of CDs that have changed since: the second without its
    // radio folder.
    std::filesystem::remove_all(folders.dir / "cds/cd2/RADIO");
    ASSERT_TRUE(testing::MakeIsoImage(folders.dir / "cds/cd2", folders.dir / "images/cd2.iso"));
    result = folders.Check(config);
    EXPECT_EQ(result.exitCode, 1);
    // DIR1 is still in the new image and still names \RADIO, so record 3 is not stale and the
    // first report is the missing folder.
    EXPECT_TRUE(
        result.out.starts_with("DLPATH.LST line 3: download path F:\\RADIO: no such folder\n"))
        << result.out;
}

TEST(ListCheck, FailuresAndUsageErrors) {
    const CheckedBoard board(false);
    ProgramResult result = board.Check();
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "karvex: cannot read DIR.LST: File not found\n");
    // An empty DIR.LST can be read and holds no records, so the check gets as far as the next list
    // and fails there.
    WriteFile(board.board + "/DIR.LST", "");
    result = board.Check();
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, "karvex: cannot read DLPATH.LST: File not found\n");

    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--check", "--cd", "E:\\"}, "option '--cd' has no effect with '--check'"},
        {{"--atomic", "--check"}, "option '--atomic' has no effect with '--check'"},
        {{"--check", "--fresh"}, "option '--fresh' has no effect with '--check'"},
        {{"--check", "--list"}, "options '--check' and '--list' exclude each other"},
        {{"--from-text", "x", "--check"}, "options '--check' and '--from-text' exclude each other"},
        {{"--check=yes"}, "option '--check' doesn't allow an argument"},
        {{"--check", "--make-dirs", "E:\\", "dest"},
         "options '--check' and '--make-dirs' exclude each other"},
        {{"--check", "--drive", "Q=/nonexistent/folder"},
         "option '--drive': 'Q=/nonexistent/folder': no such folder '/nonexistent/folder'"},
    };
    // This board still has no DLPATH.LST, so getting the usage error instead of the read error
    // shows that the options are judged before the lists are read.
    for (const auto& [args, error] : cases) {
        const ProgramResult usage = RunKarvex("", board.board, args);
        EXPECT_EQ(usage.exitCode, 2) << error;
        EXPECT_EQ(usage.out, "") << error;
        // Only the start is compared, so more text may follow the error line.
        EXPECT_TRUE(usage.err.starts_with("karvex: " + error + "\n")) << usage.err;
    }
}

}  // namespace
}  // namespace karvex
