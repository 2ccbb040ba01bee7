// Whole runs of --make-dirs: the DIR files made for a CD that has none, line by line and
// column by column, the usual run over them, the summary line, and the refusals that leave the
// target folder as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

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

// Runs the karvex binary over small CD trees built in temporary directories and compares its exit
// code, both output streams and the files it leaves with expected text. ContentsOf takes a sorted
// snapshot of a folder, and NamesIn is the same snapshot reduced to names. The refusal tests
// compare snapshots taken before and after a run. The tests of successful runs check the made
// files, and the first one also feeds them to a second, ordinary run. Exit code 0 goes with files
// made, 1 with a CD that has nothing to list, and 2 with a refusal.
constexpr std::string_view TryHelp = "Try 'karvex --help' for more information.\n";

// The names and contents of a folder's entries.
std::vector<std::pair<std::string, std::string>> ContentsOf(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> entries;
    // Only the top level is read: a subfolder is recorded by its name with "/" in place of
    // contents, and is not entered.
    for (const auto& entry : std::filesystem::directory_iterator(testing::HostPath(folder)))
        entries.emplace_back(entry.path().filename().string(),
                             entry.is_regular_file() ? ReadFile(entry.path().string()) : "/");
    // The directory iterator promises no order, so without the sort two snapshots of the same
    // folder could compare unequal.
    std::sort(entries.begin(), entries.end());
    return entries;
}

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& [name, contents] : ContentsOf(folder))
        names.push_back(name);
    return names;
}

// The lines of a text, each with its line end.
std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    // Line ends stay on the lines, so a lone LF where CR LF is expected shows as a difference.
    // "a\r\nb" gives "a\r\n" and "b": the last line counts without a line end too, and an empty
    // text gives no lines.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, next - start));
        start = next;
    }
    return lines;
}

void ExpectMadeDirFiles(const std::string& dirs) {
    const std::vector<std::string>& expected = testing::MakeDirsExpected;
    std::vector<std::string> names;
    // Built in number order, while NamesIn sorts as text. The two orders agree up to DIR9, but
    // DIR10 would sort before DIR2.
    for (std::size_t n = 1; n <= expected.size(); ++n)
        names.push_back("DIR" + std::to_string(n));
    // The whole list of names is compared, so a surplus file in the folder fails as well as a
    // lacking one.
    EXPECT_EQ(NamesIn(dirs), names);
    for (std::size_t n = 1; n <= expected.size(); ++n) {
        // File names count from 1 and the expected texts from 0, so DIR1 belongs to expected[0].
        const std::string made = ReadFile(dirs + "/DIR" + std::to_string(n));
        EXPECT_EQ(LinesOf(made), LinesOf(expected[n - 1])) << "DIR" << n;
        testing::ExpectDirFileColumns(made);
    }
}

// The folders most tests here start from: the CD, the area list, an empty target and an empty
// board folder. Tests run the program with dir.path as its working directory, which is why their
// arguments can be bare names such as "E=cd" and "dirs".
struct MadeCd {
    TempDir dir;
    MadeCd() {
        testing::MakeDirsCd(dir / "cd");
        dir.File("areas.txt", testing::MakeDirsAreas);
        dir.Dir("dirs");
        dir.Dir("board");
    }
};

TEST(MakeDirsEndToEnd, DirFilesForEveryFolderWithFilesThenTheUsualRunOverThem) {
    MadeCd cd;
    const ProgramResult made =
        RunKarvex("", cd.dir.path,
                  {"--drive", "E=cd", "--make-dirs", "E:\\", "dirs", "--areas", "areas.txt"});
    EXPECT_EQ(made.exitCode, 0) << made.out << made.err;
    // The summary line goes to standard error, so standard output has to stay empty.
    EXPECT_EQ(made.out, "");
    EXPECT_EQ(made.err, testing::MakeDirsSummary);
    ExpectMadeDirFiles(cd.dir / "dirs");

    // Step two: the made files as the board's drive D:, the CD as drive E.
    const ProgramResult usual =
        RunKarvex(Answers({{"D:\\", "E"}}), cd.dir / "board",
                  {"--drive", "D=" + (cd.dir / "dirs"), "--drive", "E=" + (cd.dir / "cd")});
    EXPECT_EQ(usual.exitCode, 0) << usual.out << usual.err;
    EXPECT_EQ(ReadFile(cd.dir / "board/DLPATH.LST"), testing::MakeDirsDownloadPaths);
    EXPECT_EQ(ReadFile(cd.dir / "board/DIR.LST"), testing::MakeDirsDirList());
    EXPECT_EQ(ReadFile(cd.dir / "board/DIR"), testing::MakeDirsSummaryFile());

    // The made files' folder typed as a host path gives the same download paths.
    const std::string typed = cd.dir.Dir("typed");
    // D: is not mapped this time, so the first answer can only be taken as a host path. A folder
    // of its own keeps this run's DLPATH.LST apart from the one already in board.
    const ProgramResult byHostPath =
        RunKarvex(Answers({{cd.dir / "dirs", "E"}}), typed, {"--drive", "E=" + (cd.dir / "cd")});
    EXPECT_EQ(byHostPath.exitCode, 0) << byHostPath.out << byHostPath.err;
    EXPECT_EQ(ReadFile(typed + "/DLPATH.LST"), testing::MakeDirsDownloadPaths);
}

TEST(MakeDirsEndToEnd, AFolderOfTheCdAndItsFoldersOnly) {
    MadeCd cd;
    const ProgramResult made =
        RunKarvex("", cd.dir.path, {"--drive", "E=cd", "--make-dirs", "e:\\utils", "dirs"});
    EXPECT_EQ(made.exitCode, 0) << made.out << made.err;
    EXPECT_EQ(made.err,
              "karvex: 2 folders in DIR1 to DIR2, 6 files, 5 descriptions found, 1 missing, 2 "
              "names without a file\n");
    // Numbering starts again at DIR1 for the chosen folder: the fourth and fifth files of the
    // whole CD's run are DIR1 and DIR2 here.
    EXPECT_EQ(NamesIn(cd.dir / "dirs"), (std::vector<std::string>{"DIR1", "DIR2"}));
    // Without --areas, line 2 is the folder's path.
    std::string utils = testing::MakeDirsExpected[3];
    // 14 is the length of "Disk utilities", and only its first occurrence is replaced. The text
    // must be present, since replace throws when find returns npos.
    utils.replace(utils.find("Disk utilities"), 14, "\\UTILS");
    EXPECT_EQ(ReadFile(cd.dir / "dirs/DIR1"), utils);
    // This folder's file reads the same with and without --areas, so its expected text needs no
    // change.
    EXPECT_EQ(ReadFile(cd.dir / "dirs/DIR2"), testing::MakeDirsExpected[4]);
}

TEST(MakeDirsEndToEnd, AnAreaThatNamesNoFolderIsAWarning) {
    MadeCd cd;
    // The first line names a folder with files and the second does not. The bad line costs only a
    // warning: the run still ends with 0 and the good line is applied.
    cd.dir.File("areas2.txt", "\\UTILS Tools\r\n\\NOWHERE Lost\r\n");
    const ProgramResult made =
        RunKarvex("", cd.dir.path,
                  {"--drive", "E=cd", "--make-dirs", "E:\\UTILS", "dirs", "--areas", "areas2.txt"});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    // The 2 after the file name is the line within areas2.txt. The warning is searched for, not
    // compared with all of standard error, so other lines may stand beside it.
    EXPECT_NE(made.err.find("karvex: warning: areas2.txt:2: \\NOWHERE is no folder of the CD "
                            "with files\n"),
              std::string::npos)
        << made.err;
    // The line ends on both sides make sure "Tools" fills a line by itself and is not part of a
    // longer one.
    EXPECT_NE(ReadFile(cd.dir / "dirs/DIR1").find("\r\nTools\r\n"), std::string::npos);
}

// Host names that are no DOS names come out as the board sees them, and a CD path typed by the
// host's name of a folder is named by its board name.
TEST(MakeDirsEndToEnd, LongHostNamesAsTheBoardNamesThem) {
    // The CD's root, the folder by its host name and the folder by its short name in lower case
    // must all give the same DIR1. Each pass builds a new directory, because a DIR1 left by the
    // pass before would make the program refuse the target.
    for (const std::string typed : {"E:\\", "E:\\Graphics Tools", "e:\\graphi~1"}) {
        TempDir dir;
        testing::MakeLongNamesCd(dir / "cd");
        dir.Dir("dirs");
        const ProgramResult made =
            RunKarvex("", dir.path, {"--drive", "E=cd", "--make-dirs", typed, "dirs"});
        EXPECT_EQ(made.exitCode, 0) << typed << made.err;
        EXPECT_EQ(made.err,
                  "karvex: 1 folder in DIR1, 2 files, 2 descriptions found, 0 missing, 0 names "
                  "without a file\n")
            << typed;
        EXPECT_EQ(ReadFile(dir / "dirs/DIR1"), testing::MakeDirsLongNamesExpected) << typed;
    }
}

TEST(MakeDirsEndToEnd, NoFolderWithFilesIsExitOne) {
    TempDir dir;
    dir.Dir("cd/only/folders");
    // The description list itself does not count as a file of the folder: with nothing else on the
    // CD, the run still finds no folder that holds files.
    dir.File("cd/files.bbs", "GONE.ZIP nothing here\r\n");
    dir.Dir("dirs");
    const ProgramResult made =
        RunKarvex("", dir.path, {"--drive", "E=cd", "--make-dirs", "E:", "dirs"});
    EXPECT_EQ(made.exitCode, 1) << made.err;
    // The path typed as "E:" is reported as "E:\", the drive's root.
    EXPECT_EQ(made.err, "karvex: no folder of E:\\ holds files: no DIR file made\n");
    EXPECT_TRUE(NamesIn(dir / "dirs").empty());
}

TEST(MakeDirsEndToEnd, ASizeTooWideForItsColumnsIsWrittenWholeAndCounted) {
    TempDir dir;
    const std::string huge = dir.File("cd/huge.iso");
    // Extends the file to a nine-digit size without writing its contents.
    std::filesystem::resize_file(testing::HostPath(huge), 123456789);
    // The date is set after the resize, which would otherwise replace it with the current time.
    testing::SetDate(huge, 2001, 9, 8);
    dir.File("cd/files.bbs", "HUGE.ISO  A whole CD in one file, far too large for its columns\r\n");
    dir.Dir("dirs");
    const ProgramResult made =
        RunKarvex("", dir.path, {"--drive", "E=cd", "--make-dirs", "E:\\", "dirs"});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(made.err,
              "karvex: 1 folder in DIR1, 1 file, 1 description found, 0 missing, 0 names without "
              "a file, 1 size wider than its column\n");
    // All nine digits are written, and the rest of the line follows them. The second line is "\"
    // because no --areas names the root. The description is broken between words and goes on
    // behind a "|".
    EXPECT_EQ(ReadFile(dir / "dirs/DIR1"),
              "Files in E:\\\r\n\\\r\nPATH \\\r\n\r\n"
              "HUGE.ISO      123456789  09-08-01  A whole CD in one file, far too large for\r\n"
              "                               | its columns\r\n");
}

// The refusals write nothing: the folder DEST stays as it was, and so does the CD.
TEST(MakeDirsEndToEnd, RefusalsLeaveDestAsItWas) {
    MadeCd cd;
    // The old listing has a lower-case name, so this case also shows that the search for existing
    // DIR files ignores case.
    cd.dir.File("full/dir.old", "an old listing\r\n");
    cd.dir.File("full/notes.txt", "kept\r\n");
    cd.dir.File("sub/dirs/README", "a folder named DIR... counts too\r\n");
    cd.dir.File("afile", "not a folder\r\n");
    struct Case {
        std::vector<std::string> args;
        std::string dest;  // the folder that must stay as it was
        std::string error;
    };
    // Where the DEST argument is not a folder, or the command line is already wrong, dest is
    // "dirs": ContentsOf needs a folder it can open.
    const std::vector<Case> cases = {
        {{"--drive", "E=cd", "--make-dirs", "E:\\", "full"},
         "full",
         "option '--make-dirs': DEST 'full' holds 'dir.old' already: nothing is overwritten"},
        {{"--drive", "E=cd", "--make-dirs", "E:\\", "sub"},
         "sub",
         "option '--make-dirs': DEST 'sub' holds 'dirs' already: nothing is overwritten"},
        {{"--drive", "E=cd", "--make-dirs", "E:\\", "missing"},
         "dirs",
         "option '--make-dirs': DEST 'missing' names no folder"},
        {{"--drive", "E=cd", "--make-dirs", "E:\\", "afile"},
         "dirs",
         "option '--make-dirs': DEST 'afile' names no folder"},
        {{"--drive", "E=cd", "--make-dirs", "E:\\NOTHING", "dirs"},
         "dirs",
         "option '--make-dirs': CDPATH 'E:\\NOTHING' names no folder"},
        {{"--drive", "E=cd", "--make-dirs", "F:\\", "dirs"},
         "dirs",
         "option '--make-dirs': CDPATH 'F:\\' names no folder"},
        {{"--drive", "E=cd", "--make-dirs", "E:\\README.TXT", "dirs"},
         "dirs",
         "option '--make-dirs': CDPATH 'E:\\README.TXT' names no folder"},
        {{"--make-dirs", "cd"}, "dirs", "option '--make-dirs' requires CDPATH and DEST"},
        {{"--make-dirs", "cd", "dirs", "--fresh"},
         "dirs",
         "option '--fresh' does nothing with --make-dirs"},
        {{"--make-dirs", "cd", "dirs", "--cd", "E:\\"},
         "dirs",
         "option '--cd' does nothing with --make-dirs"},
        {{"--areas", "areas.txt"}, "dirs", "option '--areas' needs --make-dirs"},
        {{"--make-dirs", "cd", "dirs", "--areas", "nosuch.txt"},
         "dirs",
         "option '--areas': 'nosuch.txt' cannot be read: " + testing::MissingFileText()},
    };
    // All cases share one CD and none may change it, so one snapshot before the loop and one
    // comparison after it are enough.
    const auto cdBefore = ContentsOf(cd.dir / "cd");
    for (const Case& c : cases) {
        const auto before = ContentsOf(cd.dir / c.dest);
        const ProgramResult result = RunKarvex("", cd.dir.path, c.args);
        EXPECT_EQ(result.exitCode, 2) << c.error;
        EXPECT_EQ(result.out, "") << c.error;
        // Standard error is compared whole: one message line, then the hint, and nothing else.
        EXPECT_EQ(result.err, "karvex: " + c.error + "\n" + std::string(TryHelp)) << c.error;
        EXPECT_EQ(ContentsOf(cd.dir / c.dest), before) << c.error;
    }
    EXPECT_EQ(ContentsOf(cd.dir / "cd"), cdBefore);
    EXPECT_TRUE(NamesIn(cd.dir / "dirs").empty());
}

TEST(MakeDirsEndToEnd, AnAreaDescriptionTooLongForItsLineIsRefused) {
    MadeCd cd;
    // The first line is valid and the second has 80 characters where 78 fit. That dirs stays empty
    // shows the list is checked before the first DIR file is written.
    cd.dir.File("long.txt", "\\UTILS fine\r\n\\GAMES " + std::string(80, 'g') + "\r\n");
    const ProgramResult result = RunKarvex(
        "", cd.dir.path, {"--drive", "E=cd", "--make-dirs", "E:\\", "dirs", "--areas", "long.txt"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err,
              "karvex: option '--areas': long.txt:2: the description has 80 characters, at most "
              "78 fit\n" +
                  std::string(TryHelp));
    EXPECT_TRUE(NamesIn(cd.dir / "dirs").empty());
}

}  // namespace
}  // namespace karvex
