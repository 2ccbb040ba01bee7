// The walk of --make-dirs over CDs whose folders are reached by several paths (an image whose
// directories share their extents), folders too deep for a DIR file's PATH line, more than nine
// DIR files numbered with equal width, folders described by the folder above them, DEST given as
// a host folder from inside a drive's folder, and file names the board would take for includes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "iso_builder.h"
#include "make_dirs_cd.h"
#include "program_runner.h"
#include "sample_board.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::IsoBlock;
using testing::IsoDirectoryBytes;
using testing::IsoDirectoryStart;
using testing::IsoImage;
using testing::IsoRecord;
using testing::NamesIn;
using testing::ProgramResult;
using testing::ReadFile;
using testing::RunKarvex;
using testing::TempDir;

// An image whose every directory holds one file and two folders A and B that share one extent,
// the next level's, levels deep: 2 to the power of levels paths, levels + 1 directories.
std::string SharedExtentImage(std::uint32_t levels) {
    IsoImage image;
    const std::uint32_t fileBlock = 18 + levels + 1;
    for (std::uint32_t level = 0; level <= levels; ++level) {
        const std::uint32_t self = 18 + level;
        std::vector<IsoRecord> records = IsoDirectoryStart(self, level == 0 ? self : self - 1);
        if (level < levels) {
            records.push_back({"A", 2, self + 1, IsoBlock});
            records.push_back({"B", 2, self + 1, IsoBlock});
        }
        records.push_back({"X.TXT;1", 0, fileBlock, 5});
        image.contents[self] = IsoDirectoryBytes(records);
    }
    image.contents[fileBlock] = std::string(IsoBlock, 'x');
    return image.Bytes();
}

TEST(MakeDirsWalk, AnImageWhoseFoldersShareExtentsIsWalkedOncePerFolder) {
    TempDir dir;
    dir.File("cd.iso", SharedExtentImage(31));
    dir.Dir("dirs");
    const ProgramResult made =
        RunKarvex("", dir.path, {"--drive", "E=cd.iso", "--make-dirs", "E:\\", "dirs"});
    EXPECT_EQ(made.exitCode, 0) << made.out << made.err;
    EXPECT_EQ(made.err,
              "karvex: 32 folders in DIR01 to DIR32, 32 files, 0 descriptions found, 32 missing, "
              "0 names without a file\n");
    const std::vector<std::string> names = NamesIn(dir / "dirs");
    ASSERT_EQ(names.size(), 32u);
    EXPECT_EQ(names.front(), "DIR01");
    EXPECT_EQ(names.back(), "DIR32");
    // Depth first, each folder by the first path that meets it: E:\, E:\A, E:\A\A, ...
    std::string path = "E:\\";
    for (std::size_t n = 0; n < names.size(); ++n) {
        const std::string text = ReadFile(dir / ("dirs/" + names[n]));
        testing::ExpectDirFileColumns(text);
        EXPECT_EQ(text.substr(0, text.find("\r\n")), "Files in " + path) << names[n];
        path += path.back() == '\\' ? "A" : "\\A";
    }
}

TEST(MakeDirsWalk, MoreThanNineDirFilesTakeNumbersOfOneWidthThatTheUsualRunMeetsInOrder) {
    TempDir dir;
    for (int n = 1; n <= 12; ++n)
        testing::WriteFile(
            dir / ("cd/f" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "/file.txt"), "x");
    dir.Dir("dirs");
    dir.Dir("board");
    const ProgramResult made =
        RunKarvex("", dir.path, {"--drive", "E=cd", "--make-dirs", "E:\\", "dirs"});
    EXPECT_EQ(made.exitCode, 0) << made.out << made.err;
    EXPECT_NE(made.err.find("12 folders in DIR01 to DIR12"), std::string::npos) << made.err;
    std::vector<std::string> expected;
    for (int n = 1; n <= 12; ++n)
        expected.push_back((n < 10 ? "DIR0" : "DIR") + std::to_string(n));
    EXPECT_EQ(NamesIn(dir / "dirs"), expected);
    const ProgramResult usual =
        RunKarvex(testing::Answers({{"D:\\", "E"}}), dir / "board",
                  {"--drive", "E=" + (dir / "cd"), "--drive", "D=" + (dir / "dirs")});
    EXPECT_EQ(usual.exitCode, 0) << usual.out << usual.err;
    std::string paths;
    for (int n = 1; n <= 12; ++n)
        paths += "E:\\F" + std::string(n < 10 ? "0" : "") + std::to_string(n) + "\\\r\n";
    EXPECT_EQ(ReadFile(dir / "board/DLPATH.LST"), paths);
}

TEST(MakeDirsWalk, AFolderTooDeepForItsPathLineIsPassedOverWithAWarning) {
    TempDir dir;
    // Levels of eight letters below \TOP: at the eighth, the path has 76 characters, more than
    // line 3 holds (73 behind "PATH ").
    std::string deep = "cd/top";
    testing::WriteFile(dir / "cd/top/top.txt", "t");
    for (int level = 0; level < 9; ++level) {
        deep += '/';
        deep.append(8, static_cast<char>('a' + level));
    }
    testing::WriteFile(dir / (deep + "/deep.txt"), "d");
    std::filesystem::create_directories(testing::HostPath(dir / (deep + "/empty/more")));
    dir.Dir("dirs");
    const ProgramResult made =
        RunKarvex("", dir.path, {"--drive", "E=cd", "--make-dirs", "E:\\", "dirs"});
    EXPECT_EQ(made.exitCode, 0) << made.out << made.err;
    EXPECT_NE(made.err.find("karvex: warning: E:\\TOP\\AAAAAAAA\\BBBBBBBB\\CCCCCCCC\\DDDDDDDD\\"
                            "EEEEEEEE\\FFFFFFFF\\GGGGGGGG\\HHHHHHHH: too deep for a DIR "
                            "file's PATH line: passed over with the folders in it\n"),
              std::string::npos)
        << made.err;
    EXPECT_NE(made.err.find("karvex: 1 folder in DIR1, 1 file"), std::string::npos) << made.err;
    EXPECT_EQ(NamesIn(dir / "dirs"), (std::vector<std::string>{"DIR1"}));
}

TEST(MakeDirsWalk, FoldersDescribedAboveThemTakeThatDescriptionUnlessTheAreasNameThem) {
    TempDir dir;
    testing::WriteFile(dir / "cd/readme.txt", "r");
    testing::WriteFile(dir / "cd/files.bbs",
                       "README.TXT  Read me\r\n"
                       "GAMES       Games of the month\r\n"
                       "UTILS       Utilities, described here\r\n");
    testing::WriteFile(dir / "cd/games/descript.ion", "game.zip A game\r\n");
    testing::WriteFile(dir / "cd/games/game.zip", "g");
    testing::WriteFile(dir / "cd/utils/tool.exe", "u");
    dir.File("areas.txt", "\\UTILS Utilities, from the areas\r\n");
    dir.Dir("dirs");
    const ProgramResult made = RunKarvex(
        "", dir.path, {"--drive", "E=cd", "--make-dirs", "E:\\", "dirs", "--areas", "areas.txt"});
    EXPECT_EQ(made.exitCode, 0) << made.out << made.err;
    const std::string games = ReadFile(dir / "dirs/DIR2");
    testing::ExpectDirFileColumns(games);
    EXPECT_EQ(games.substr(0, games.find("PATH")), "Files in E:\\GAMES\r\nGames of the month\r\n");
    EXPECT_NE(games.find("A game"), std::string::npos);
    const std::string utils = ReadFile(dir / "dirs/DIR3");
    testing::ExpectDirFileColumns(utils);
    EXPECT_EQ(utils.substr(0, utils.find("PATH")),
              "Files in E:\\UTILS\r\nUtilities, from the areas\r\n");
    EXPECT_NE(made.err.find(", 0 names without a file"), std::string::npos) << made.err;
}

TEST(MakeDirsWalk, DestAsAHostFolderFromInsideADrivesFolder) {
    TempDir dir;
    testing::WriteFile(dir / "cd/sub/file.txt", "x");
    dir.Dir("dirs");
    // The working directory lies inside drive E's folder: the current drive is E, and DEST is
    // still the host folder its path names.
    const ProgramResult made = RunKarvex(
        "", dir / "cd/sub", {"--drive", "E=" + (dir / "cd"), "--make-dirs", "E:\\", dir / "dirs"});
    EXPECT_EQ(made.exitCode, 0) << made.out << made.err;
    EXPECT_EQ(NamesIn(dir / "dirs"), (std::vector<std::string>{"DIR1"}));
    EXPECT_EQ(NamesIn(dir / "cd/sub"), (std::vector<std::string>{"file.txt"}));

    // With C: mapped to the CD as well, no drive holds the working directory: the lists would
    // need one, the DIR files do not.
    dir.Dir("dirs2");
    const ProgramResult mapped = RunKarvex("", dir.path,
                                           {"--drive", "C=" + (dir / "cd"), "--drive",
                                            "E=" + (dir / "cd"), "--make-dirs", "E:\\", "dirs2"});
    EXPECT_EQ(mapped.exitCode, 0) << mapped.out << mapped.err;
    EXPECT_EQ(NamesIn(dir / "dirs2"), (std::vector<std::string>{"DIR1"}));
}

TEST(MakeDirsWalk, AFileNameBeginningWithPercentIsWarnedOf) {
    TempDir dir;
    testing::WriteFile(dir / "cd/%top.zip", "x");
    dir.Dir("dirs");
    const ProgramResult made =
        RunKarvex("", dir.path, {"--drive", "E=cd", "--make-dirs", "E:\\", "dirs"});
    EXPECT_EQ(made.exitCode, 0) << made.out << made.err;
    EXPECT_NE(made.err.find("karvex: warning: E:\\%TOP.ZIP: its line begins with %, which the "
                            "board takes for a file to show in the line's place\n"),
              std::string::npos)
        << made.err;
}

// The DIR files that the other tests of --make-dirs expect, word for word, read as the board
// reads them.
TEST(MakeDirsWalk, TheExpectedDirFilesOfTheOtherTestsReadAsTheBoardReadsThem) {
    for (const std::string& text : testing::MakeDirsExpected)
        testing::ExpectDirFileColumns(text);
    testing::ExpectDirFileColumns(testing::MakeDirsLongNamesExpected);
}

}  // namespace
}  // namespace karvex
