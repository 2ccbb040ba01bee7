// The directory list on real files: appends, the rounded count, reads past the end, access.
#include "boardfiles/dir_list_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "temp_dir.h"

namespace karvex {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The fill goes through the view RecordBytes gives onto the record and stops before byte 95, so
// the end byte keeps the 0 that the empty braces gave it. A record filled with 'a' is therefore 95
// times 'a' and one zero byte on disk, which is what the tests below compare with.
DirListRecord Filled(char ch) {
    DirListRecord record{};
    auto bytes = RecordBytes(record);
    std::fill(bytes.begin(), bytes.end() - 1, ch);
    return record;
}

TEST(DirListFile, CreatedWhenMissingAndAppendedRecordByRecord) {
    TempDir dir;
    const std::string path = dir / "DIR.LST";
    DirListFile list;
    ASSERT_EQ(OpenDirListFile(list, FullName{}, path), ErrorCode::None);
    EXPECT_TRUE(testing::FileExists(path));
    ASSERT_EQ(AppendRecord(list, Filled('a')), ErrorCode::None);
    // Nothing is buffered: the record is in the file as soon as it is appended.
    EXPECT_EQ(ReadFile(path).size(), 96u);
    ASSERT_EQ(AppendRecord(list, Filled('b')), ErrorCode::None);
    ASSERT_EQ(CloseDirListFile(list), ErrorCode::None);
    EXPECT_EQ(ReadFile(path), std::string(95, 'a') + '\0' + std::string(95, 'b') + '\0');
}

TEST(DirListFile, EarlierRecordsStayBehindTheNewOnes) {
    TempDir dir;
    const std::string path = dir / "DIR.LST";
    // The old file is 298 bytes: three records and a part of 10 bytes. Opening neither empties it
    // nor moves to its end, so the first append lands on record 1 and the 202 bytes from offset 96
    // on must survive both the append and the close.
    WriteFile(path, std::string(96 * 3 + 10, 'o'));
    DirListFile list;
    ASSERT_EQ(OpenDirListFile(list, FullName{}, path), ErrorCode::None);
    ASSERT_EQ(AppendRecord(list, Filled('n')), ErrorCode::None);
    ASSERT_EQ(CloseDirListFile(list), ErrorCode::None);
    EXPECT_EQ(ReadFile(path), std::string(95, 'n') + '\0' + std::string(96 * 2 + 10, 'o'));
}

TEST(DirListFile, CountRoundsHalfToEven) {
    // The ties are the lengths that leave half a record: 48 / 96 = 0.5 gives 0, 144 / 96 = 1.5
    // gives 2, 240 / 96 = 2.5 gives 2 and 336 / 96 = 3.5 gives 4. At the top, 3145680 / 96 =
    // 32767.5 goes to the even 32768, while one byte less stays at 32767.
    const struct {
        std::uint64_t length;
        std::uint64_t count;
    } cases[] = {{0, 0},   {47, 0},  {48, 0},  {49, 1},  {100, 1},         {144, 2},
                 {239, 2}, {240, 2}, {241, 3}, {336, 4}, {3145679, 32767}, {3145680, 32768}};
    for (const auto& c : cases) {
        EXPECT_EQ(RoundedRecordCount(c.length), c.count) << c.length;
    }
    TempDir dir;
    const std::string path = dir / "DIR.LST";
    // The count is handed out as a 16-bit signed number, so 32767 is the largest that fits. The
    // last length rounds to 32768 and must fail with Overflow; the 0 in its row is never compared.
    for (const auto& [length, count, failure] :
         {std::tuple{0, 0, ErrorCode::None}, std::tuple{241, 3, ErrorCode::None},
          std::tuple{3145679, 32767, ErrorCode::None},
          std::tuple{3145680, 0, ErrorCode::Overflow}}) {
        // resize_file needs an existing file, and emptying it first makes the new length consist
        // of zero bytes alone, whatever the round before left.
        WriteFile(path, "");
        std::filesystem::resize_file(path, static_cast<std::uintmax_t>(length));
        DirListFile list;
        ASSERT_EQ(OpenDirListFile(list, FullName{}, path), ErrorCode::None);
        // Starting at -1 shows that the count of 0 for the empty file was really stored.
        std::int16_t recordCount = -1;
        EXPECT_EQ(CountDirListRecords(list, recordCount), failure) << length;
        if (failure == ErrorCode::None) {
            EXPECT_EQ(recordCount, count) << length;
        }
        ASSERT_EQ(CloseDirListFile(list), ErrorCode::None);
    }
}

TEST(DirListFile, PartRecordReadsWithZeroBytes) {
    TempDir dir;
    const std::string path = dir / "DIR.LST";
    // 241 bytes are two whole records and 49 bytes of a third: 30 fill its dirFile and the other
    // 19 begin its downloadPath.
    WriteFile(path, std::string(192, 'r') + std::string(49, 'p'));
    DirListFile list;
    ASSERT_EQ(OpenDirListFile(list, FullName{}, path), ErrorCode::None);
    // The 'z' bytes would show through wherever the read left the record untouched, so the zeros
    // expected below must come from the read itself.
    DirListRecord record = Filled('z');
    ASSERT_EQ(ReadDirListRecord(list, 3, record), ErrorCode::None);
    EXPECT_EQ(ReadField(record.dirFile), std::string(30, 'p'));
    EXPECT_EQ(ReadField(record.downloadPath), std::string(19, 'p') + std::string(11, '\0'));
    EXPECT_EQ(ReadField(record.description), std::string(35, '\0'));
    EXPECT_EQ(record.endByte, 0);
    // Wholly behind the end: 96 zero bytes.
    record = Filled('z');
    // Records are numbered from 1, so record 9 would begin at byte 768, far behind the 241 bytes
    // there are. That is no failure, unlike the numbers 0 and -1.
    ASSERT_EQ(ReadDirListRecord(list, 9, record), ErrorCode::None);
    EXPECT_EQ(ReadField(record.dirFile), std::string(30, '\0'));
    EXPECT_EQ(ReadDirListRecord(list, 0, record), ErrorCode::BadRecordNumber);
    EXPECT_EQ(ReadDirListRecord(list, -1, record), ErrorCode::BadRecordNumber);
    ASSERT_EQ(CloseDirListFile(list), ErrorCode::None);
}

TEST(DirListFile, FailuresFromRealConditions) {
    TempDir dir;
    DirListFile list;
    // A directory takes the name of the list itself, so the path exists but cannot be opened as a
    // file. The "none" case differs: there the parent directory is missing, and opening creates
    // only the file.
    std::filesystem::create_directories(dir / "sub/DIR.LST");
    EXPECT_EQ(OpenDirListFile(list, FullName{}, dir / "sub/DIR.LST"),
              ErrorCode::PathFileAccessError);
    EXPECT_EQ(OpenDirListFile(list, FullName{}, dir / "none/DIR.LST"), ErrorCode::PathNotFound);
    EXPECT_FALSE(list.open);
}

}  // namespace
}  // namespace karvex
