// The walk of --make-dirs over host folders reached by several paths: a sibling that is a link to
// another folder, a link back up to a folder above. Each folder is listed once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "make_dirs_cd.h"
#include "program_runner.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::ProgramResult;
using testing::ReadFile;
using testing::RunKarvex;
using testing::TempDir;

TEST(MakeDirsWalkPosix, FoldersReachedThroughHostLinksAreListedOnce) {
    TempDir dir;
    testing::WriteFile(dir / "cd/a/file.txt", "a");
    testing::WriteFile(dir / "cd/a/deeper/more.txt", "m");
    std::filesystem::create_directory_symlink("a", testing::HostPath(dir / "cd/b"));
    std::filesystem::create_directory_symlink("../..", testing::HostPath(dir / "cd/a/deeper/up"));
    dir.Dir("dirs");
    const ProgramResult made =
        RunKarvex("", dir.path, {"--drive", "E=cd", "--make-dirs", "E:\\", "dirs"});
    EXPECT_EQ(made.exitCode, 0) << made.out << made.err;
    EXPECT_EQ(made.err,
              "karvex: 2 folders in DIR1 to DIR2, 2 files, 0 descriptions found, 2 missing, 0 "
              "names without a file\n");
    const std::string first = ReadFile(dir / "dirs/DIR1");
    const std::string second = ReadFile(dir / "dirs/DIR2");
    EXPECT_EQ(first.substr(0, first.find("\r\n")), "Files in E:\\A");
    EXPECT_EQ(second.substr(0, second.find("\r\n")), "Files in E:\\A\\DEEPER");
    testing::ExpectDirFileColumns(first);
    testing::ExpectDirFileColumns(second);
}

TEST(MakeDirsWalkPosix, ADescriptionFileThatCannotBeReadFailsOnlyAFolderThatGetsADirFile) {
    TempDir dir;
    testing::WriteFile(dir / "cd/sub/file.txt", "s");
    std::filesystem::create_symlink("gone", testing::HostPath(dir / "cd/files.bbs"));
    dir.Dir("dirs");
    const ProgramResult made =
        RunKarvex("", dir.path, {"--drive", "E=cd", "--make-dirs", "E:\\", "dirs"});
    EXPECT_EQ(made.exitCode, 0) << made.out << made.err;
    EXPECT_NE(made.err.find("karvex: warning: E:\\FILES.BBS: cannot be read; the folders in its "
                            "folder are not described\n"),
              std::string::npos)
        << made.err;
    EXPECT_EQ(ReadFile(dir / "dirs/DIR1").substr(0, 27), "Files in E:\\SUB\r\n\\SUB\r\nPATH");

    // Beside a file, the folder gets a DIR file, which cannot be made without it.
    testing::WriteFile(dir / "cd/top.txt", "t");
    dir.Dir("dirs2");
    const ProgramResult failed =
        RunKarvex("", dir.path, {"--drive", "E=cd", "--make-dirs", "E:\\", "dirs2"});
    EXPECT_EQ(failed.exitCode, 2) << failed.out << failed.err;
    EXPECT_TRUE(std::filesystem::is_empty(testing::HostPath(dir / "dirs2")));
}

}  // namespace
}  // namespace karvex
