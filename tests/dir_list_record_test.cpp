/*
 * Pins down the byte layout of a list record and the rule for its blank-filled fields: a store
 * cuts or fills to the field's width, and a read gives back that whole width, fill included.
 */
#include "boardfiles/dir_list_record.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace karvex {
namespace {

TEST(DirListRecord, FieldsLieAtTheirOffsets) {
    EXPECT_EQ(offsetof(DirListRecord, dirFile), 0u);
    EXPECT_EQ(offsetof(DirListRecord, downloadPath), 30u);
    EXPECT_EQ(offsetof(DirListRecord, description), 60u);
    EXPECT_EQ(offsetof(DirListRecord, endByte), 95u);
}

TEST(DirListRecord, StoringCutsOrFillsWithBlanks) {
    DirListRecord record{};
    StoreField(record.description, std::string(40, 'x'));
    EXPECT_EQ(ReadField(record.description), std::string(35, 'x'));
    StoreField(record.description, "");
    EXPECT_EQ(ReadField(record.description), std::string(35, ' '));
    StoreField(record.downloadPath, "E:\\GAME");
    EXPECT_EQ(ReadField(record.downloadPath), "E:\\GAME" + std::string(23, ' '));
    // The 11 characters and their 8 typed blanks are filled up to 30, so typed blanks cannot be
    // told from the fill.
    StoreField(record.dirFile, "C:\\PCB\\DIR1        ");
    EXPECT_EQ(ReadField(record.dirFile), "C:\\PCB\\DIR1" + std::string(19, ' '));
    // The neighbours are untouched by a store.
    EXPECT_EQ(record.endByte, 0);
}

TEST(DirListRecord, ReadingKeepsZeroBytesAndHighBytes) {
    DirListRecord record{};
    EXPECT_EQ(ReadField(record.description), std::string(35, '\0'));
    StoreField(record.description, "\x80\xe9\xff");
    const std::string read = ReadField(record.description);
    EXPECT_EQ(read.substr(0, 3), "\x80\xe9\xff");
    EXPECT_EQ(read.size(), 35u);
    const auto bytes = RecordBytes(record);
    // The cast matters where char is signed: 0x80 would otherwise compare as -128. Byte 59, the
    // last of downloadPath, shows that the store into description began no earlier than byte 60.
    EXPECT_EQ(static_cast<unsigned char>(bytes[60]), 0x80);
    EXPECT_EQ(bytes[59], '\0');
}

}  // namespace
}  // namespace karvex
