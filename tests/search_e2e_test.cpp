// The whole program finding the DIR files of each CD, with answers on standard input.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "program_runner.h"
#include "temp_tree.h"

namespace karvex {
namespace {

using testing::RunKarvex;
using testing::TempTree;

// The shape of DIR file these tests use: a heading line, a description line, then a line with the
// download path.
const std::string DirFile = "Header\r\nCD directory\r\nPATH \\FILES\r\n";
// Compared with ends_with, so each CR LF counts and nothing may follow it in the output.
const std::string NoDirFiles =
    "Incorrect drive and path to PCBoard DIR files\r\n"
    "or problem with CD-ROM, no DIR* files found.\r\n";

// The first path exists but holds only README and DIR.TXT, so an extension keeps a file from
// counting; the second was never created. Both must give the same message and exit code 1.
TEST(SearchEndToEnd, CdWithoutDirFilesEndsTheRunEarly) {
    TempTree tree;
    const std::string board = tree.Dir("board");
    tree.File("cd1/README", "x");
    tree.File("cd1/DIR.TXT", "x");
    for (const std::string& path : {tree.Path("cd1"), tree.Path("nothing")}) {
        const auto result = RunKarvex("n\r\n" + path + "\r\ne\r\n", board);
        EXPECT_EQ(result.exitCode, 1) << path;
        EXPECT_TRUE(result.out.ends_with("? e\r\n" + NoDirFiles)) << result.out;
    }
}

// The files are created out of order, one in lower case, so neither creation order nor host
// spelling can produce the expected DIR1, DIR2, DIR3.
TEST(SearchEndToEnd, DirFilesEchoedInOrder) {
    TempTree tree;
    const std::string board = tree.Dir("board");
    tree.File("cd1/dir3", DirFile);
    tree.File("cd1/DIR1", DirFile);
    tree.File("cd1/DIR2", DirFile);
    tree.File("cd1/DIR2.TXT", "x");
    tree.File("cd1/ADIR", "x");
    const auto result = RunKarvex("n\r\n" + tree.Path("cd1") + "\r\ne\r\n", board);
    EXPECT_EQ(result.exitCode, 0) << result.out;
    const std::size_t first = result.out.find("? e\r\nDIR1\r\n");
    ASSERT_NE(first, std::string::npos) << result.out;
    // Each search starts at the previous hit, so a name echoed too early is not found.
    const std::size_t second = result.out.find("\r\nDIR2\r\n", first);
    ASSERT_NE(second, std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\r\nDIR3\r\n", second), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find("ADIR"), std::string::npos);
    EXPECT_EQ(result.out.find("DIR2.TXT"), std::string::npos);
}

TEST(SearchEndToEnd, SecondCdWithoutDirFilesEndsTheSetEarly) {
    TempTree tree;
    const std::string board = tree.Dir("board");
    tree.File("cd1/DIR1", DirFile);
    tree.Dir("cd2");
    // A set of three with answers for two CDs: the run has to end at the second without asking for
    // the third.
    const auto result = RunKarvex(
        "y\r\n3\r\n" + tree.Path("cd1") + "\r\ne\r\n" + tree.Path("cd2") + "\r\nf\r\n", board);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.out.find("? e\r\nDIR1\r\n"), std::string::npos) << result.out;
    EXPECT_TRUE(result.out.ends_with("disk #  2 \r\n? f\r\n" + NoDirFiles)) << result.out;
    EXPECT_EQ(result.out.find("CD number:  3"), std::string::npos);
}

TEST(SearchEndToEnd, PathsTypedTheDosWay) {
    TempTree tree;
    const std::string board = tree.Dir("board");
    tree.File("PcBoardFiles/dir1", DirFile);
    // The long folder typed by its host name, the DOS way: recorded by the board's name for it,
    // PCBOAR~1 (its folder's only long name).
    const std::string typed = testing::DosForm(tree.root) + "\\PCBOARDFILES\\";
    // The typed path already ends in a backslash, while the recorded one has a single separator
    // before DIR1.
    const auto result = RunKarvex("n\r\n" + typed + "\r\ne\r\n", board);
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_NE(result.out.find("? e\r\nDIR1\r\n"), std::string::npos) << result.out;
    const std::string recorded = testing::DosForm(tree.root) + "\\PCBOAR~1\\DIR1";
    // DIR.LST begins with the DIR file's path, of which 30 characters are compared. A root like
    // /tmp/kvXXXXXX gives 15 characters in DOS form, plus 14 for \PCBOAR~1\DIR1: 29, so the
    // minimum leaves out the character behind the path.
    EXPECT_EQ(
        testing::ReadFile(board + "/DIR.LST").substr(0, std::min<std::size_t>(30, recorded.size())),
        recorded.substr(0, 30));
}

}  // namespace
}  // namespace karvex
