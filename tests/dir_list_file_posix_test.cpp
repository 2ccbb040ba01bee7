// The directory list on a device that takes nothing: /dev/full.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "boardfiles/dir_list_file.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::TempDir;

TEST(DirListFile, RecordOnAFullMedium) {
    TempDir dir;
    // A record that meets a full medium: the file is closed, "Disk full".
    ASSERT_EQ(symlink("/dev/full", (dir / "DIR.LST").c_str()), 0);
    DirListFile list;
    ASSERT_EQ(OpenDirListFile(list, FullName{}, dir / "DIR.LST"), ErrorCode::None);
    DirListRecord record{};
    auto bytes = RecordBytes(record);
    std::fill(bytes.begin(), bytes.end() - 1, 'a');
    EXPECT_EQ(AppendRecord(list, record), ErrorCode::DiskFull);
    EXPECT_FALSE(list.open);
}

}  // namespace
}  // namespace karvex
