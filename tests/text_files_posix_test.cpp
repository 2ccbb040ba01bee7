// The line reader and the buffered text output where POSIX makes the condition: a dangling
// symbolic link, the file creation mask, a full device (/dev/full).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "boardfiles/text_input_file.h"
#include "boardfiles/text_output_file.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::TempDir;

TEST(TextInputFile, DanglingSymbolicLinkIsAMissingFile) {
    TempDir dir;
    ASSERT_EQ(symlink((dir / "nowhere").c_str(), (dir / "dangling").c_str()), 0);
    TextInputFile input;
    EXPECT_EQ(OpenTextInputFile(input, FullName{}, dir / "dangling"), ErrorCode::FileNotFound);
    EXPECT_FALSE(input.open);
}

TEST(TextOutputFile, CreatedWithTheUsualMode) {
    TempDir dir;
    const std::string path = dir / "DIR";
    const mode_t old = umask(027);
    TextOutputFile output;
    ASSERT_EQ(OpenTextOutputFile(output, FullName{}, path), ErrorCode::None);
    umask(old);
    ASSERT_EQ(CloseTextOutputFile(output), ErrorCode::None);
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(TextOutputFile, ShortWriteIsDiskFull) {
    TempDir dir;
    const std::string path = dir / "DLPATH.LST";
    ASSERT_EQ(symlink("/dev/full", path.c_str()), 0);
    TextOutputFile output;
    ASSERT_EQ(OpenTextOutputFile(output, FullName{}, path), ErrorCode::None);
    ASSERT_EQ(WriteText(output, std::string(512, 'a')), ErrorCode::None);
    EXPECT_EQ(WriteText(output, "b"), ErrorCode::DiskFull);
    EXPECT_FALSE(output.open);
    // A file that has been dropped has nothing more to write out.
    EXPECT_EQ(CloseTextOutputFile(output), ErrorCode::None);

    ASSERT_EQ(OpenTextOutputFile(output, FullName{}, path), ErrorCode::None);
    ASSERT_EQ(WriteText(output, "short"), ErrorCode::None);
    EXPECT_EQ(CloseTextOutputFile(output), ErrorCode::DiskFull);
    EXPECT_FALSE(output.open);
}

}  // namespace
}  // namespace karvex
