// The directory list as text and back: the lines ListDirList writes, the records
// ParseDirListText makes of them, and every fault of a line named with its line and field.
#include "boardfiles/dir_list_text.h"

#include <gtest/gtest.h>

#include <string>

#include "boardfiles/dir_list_record.h"
#include "expected_output.h"

namespace karvex {
namespace {

using testing::Record;

TEST(DirListText, OneLinePerRecordTrailingBlanksRemoved) {
    const std::string bytes = Record("E:\\DIR1", "E:\\GAMES\\ARCADE", "Arcade games") +
                              Record("F:\\PCBOARD\\DIR10", "F:\\", "  two leading blanks  ");
    const DirListListing listing = ListDirList(bytes, true);
    EXPECT_EQ(listing.text,
              "1\tE:\\DIR1\tE:\\GAMES\\ARCADE\tArcade games\n"
              "2\tF:\\PCBOARD\\DIR10\tF:\\\t  two leading blanks\n");
    EXPECT_EQ(listing.records, 2u);
    EXPECT_EQ(listing.partBytes, 0u);
    EXPECT_EQ(listing.changedRecords, 0u);
    EXPECT_EQ(ListDirList("", true).text, "");
}

TEST(DirListText, CodePage437AsUtf8OrAsTheBytesAre) {
    // e-acute, a box line, the blank of byte 255 and the picture glyph of byte 1.
    const std::string bytes = Record("E:\\DIR1", "E:\\", "Caf\x82 \xb3\xff\x01");
    EXPECT_EQ(ListDirList(bytes, true).text,
              "1\tE:\\DIR1\tE:\\\tCaf\xc3\xa9 \xe2\x94\x82\xc2\xa0\xe2\x98\xba\n");
    EXPECT_EQ(ListDirList(bytes, true).changedRecords, 0u);
    // Under another locale the bytes stand as they are, but a control byte never reaches the
    // text: it shows as '?' and the record is one the text changes.
    const DirListListing plain = ListDirList(bytes, false);
    EXPECT_EQ(plain.text, "1\tE:\\DIR1\tE:\\\tCaf\x82 \xb3\xff?\n");
    EXPECT_EQ(plain.changedRecords, 1u);
    EXPECT_EQ(plain.firstChangedRecord, 1u);
}

TEST(DirListText, RecordsTheTextCannotGiveBack) {
    std::string zeroByte = Record("E:\\DIR1", "E:\\", "zero");
    zeroByte[62] = '\0';
    std::string endByte = Record("E:\\DIR2", "E:\\", "sort byte of no kind");
    endByte[95] = '\x05';
    const std::string good = Record("E:\\DIR3", "E:\\", "good");
    const DirListListing listing = ListDirList(good + zeroByte + good + endByte, true);
    EXPECT_EQ(listing.records, 4u);
    EXPECT_EQ(listing.changedRecords, 2u);
    EXPECT_EQ(listing.firstChangedRecord, 2u);
}

TEST(DirListText, SortKindAsAFifthFieldAndBack) {
    const struct {
        unsigned char sortByte;
        std::string_view line;  // record 1 as listed
        bool faithful;
    } cases[] = {
        {0, "1\tE:\\DIR1\tE:\\A\tOne\n", true},
        {1, "1\tE:\\DIR1\tE:\\A\tOne\tname\n", true},
        {2, "1\tE:\\DIR1\tE:\\A\tOne\tdate\n", true},
        {3, "1\tE:\\DIR1\tE:\\A\tOne\tname-desc\n", true},
        {4, "1\tE:\\DIR1\tE:\\A\tOne\tdate-desc\n", true},
        // A byte of no kind shows its value, and the text cannot give it back.
        {5, "1\tE:\\DIR1\tE:\\A\tOne\t5\n", false},
        {255, "1\tE:\\DIR1\tE:\\A\tOne\t255\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.sortByte));
        std::string bytes = Record("E:\\DIR1", "E:\\A", "One");
        bytes[95] = static_cast<char>(c.sortByte);
        const DirListListing listing = ListDirList(bytes, true);
        EXPECT_EQ(listing.text, c.line);
        EXPECT_EQ(listing.changedRecords, c.faithful ? 0u : 1u);
        const DirListFromText back = ParseDirListText(listing.text, true);
        if (c.faithful) {
            ASSERT_TRUE(back.errors.empty()) << DescribeTextLineError(back.errors[0]);
            EXPECT_EQ(back.bytes, bytes);
        } else {
            EXPECT_FALSE(back.errors.empty());
        }
    }
    // "none" may be written out, and a line of four fields is the same.
    std::string none = Record("E:\\DIR1", "E:\\A", "One");
    EXPECT_EQ(ParseDirListText("1\tE:\\DIR1\tE:\\A\tOne\tnone\n", true).bytes, none);
}

TEST(DirListText, PartRecordAtTheEndIsNotListed) {
    const std::string bytes = Record("E:\\DIR1", "E:\\", "one") + std::string(40, 'x');
    const DirListListing listing = ListDirList(bytes, true);
    EXPECT_EQ(listing.records, 1u);
    EXPECT_EQ(listing.partBytes, 40u);
    EXPECT_EQ(listing.text, "1\tE:\\DIR1\tE:\\\tone\n");
}

TEST(DirListText, TextGivesTheRecordsBack) {
    // Every printable byte of code page 437 and every picture glyph of a control byte, in
    // fields of every length up to the full one, in both locales where the text can hold them.
    std::string bytes;
    for (int first = 1; first < 256; first += 35) {
        std::string description;
        for (int b = first; b < first + 35 && b < 256; ++b)
            description += static_cast<char>(b);
        bytes += Record(std::string(30, 'D'), std::string(first % 31, 'P'), description);
    }
    const DirListListing listing = ListDirList(bytes, true);
    EXPECT_EQ(listing.changedRecords, 0u);
    const DirListFromText back = ParseDirListText(listing.text, true);
    ASSERT_TRUE(back.errors.empty()) << DescribeTextLineError(back.errors[0]);
    EXPECT_EQ(back.bytes, bytes);

    std::string printable;
    for (int b = 32; b < 256; ++b) {
        if (b != 127)
            printable += static_cast<char>(b);
    }
    std::string plainBytes;
    for (std::size_t at = 0; at < printable.size(); at += 35)
        plainBytes += Record("E:\\DIR1", "E:\\", printable.substr(at, 35));
    const DirListFromText plainBack = ParseDirListText(ListDirList(plainBytes, false).text, false);
    ASSERT_TRUE(plainBack.errors.empty()) << DescribeTextLineError(plainBack.errors[0]);
    EXPECT_EQ(plainBack.bytes, plainBytes);
}

TEST(DirListText, LinesAsEditorsLeaveThem) {
    const std::string one = Record("E:\\DIR1", "E:\\A", "One");
    const std::string two = Record("E:\\DIR2", "E:\\B", "");
    const struct {
        std::string text;
        std::string bytes;
    } cases[] = {
        {"1\tE:\\DIR1\tE:\\A\tOne\n2\tE:\\DIR2\tE:\\B\t\n", one + two},
        // The number is ignored: the lines' order makes the records.
        {"7\tE:\\DIR2\tE:\\B\t\n\tE:\\DIR1\tE:\\A\tOne\n", two + one},
        {"1\tE:\\DIR1\tE:\\A\tOne\r\n2\tE:\\DIR2\tE:\\B\t\r\n", one + two},
        {"1\tE:\\DIR1\tE:\\A\tOne", one},
        {"\xef\xbb\xbf"
         "1\tE:\\DIR1\tE:\\A\tOne\n",
         one},
        {"", ""},
        // Trailing blanks typed into a field are the blanks the field is filled with anyway.
        {"1\tE:\\DIR1   \tE:\\A\tOne   \n", one},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DirListFromText result = ParseDirListText(c.text, true);
        ASSERT_TRUE(result.errors.empty()) << DescribeTextLineError(result.errors[0]);
        EXPECT_EQ(result.bytes, c.bytes);
    }
}

TEST(DirListText, EveryFaultNamesItsLineAndField) {
    const std::string good = "1\tE:\\DIR1\tE:\\\tGood\n";
    const struct {
        std::string line;
        bool utf8;
        std::string error;
    } cases[] = {
        {"2\tE:\\DIR2\tE:\\\tdesc\twith a tab\n", true,
         "line 2, sort 'with a tab' is none of none, name, date, name-desc, date-desc (a "
         "description cannot hold a tab)"},
        {"2\tE:\\DIR2\tE:\\\tdesc\tname\tx\n", true,
         "line 2, sort holds a tab: a line has at most 5 fields (a description cannot hold a "
         "tab)"},
        {"2\tE:\\DIR2\tE:\\\tdesc\tName\n", true,
         "line 2, sort 'Name' is none of none, name, date, name-desc, date-desc (a description "
         "cannot hold a tab)"},
        {"2\tE:\\DIR2\tE:\\\n", true,
         "line 2: 3 fields where a record has 4 (number, DIR file, download path, description, "
         "separated by tabs) or 5 (and its sort kind)"},
        {"\n", true,
         "line 2: 1 field where a record has 4 (number, DIR file, download path, description, "
         "separated by tabs) or 5 (and its sort kind)"},
        {"2\tE:\\DIR2\x1b[31m\tE:\\\tx\n", true, "line 2, DIR file holds the control character 27"},
        {"2\tE:\\DIR2\tE:\\\rX\tx\n", true, "line 2, download path holds the control character 13"},
        {"2\tE:\\DIR2\tE:\\\tdel\x7f\n", false,
         "line 2, description holds the control character 127"},
        {"2\tE:\\DIR2\tE:\\\t5 \xe2\x82\xac\n", true,
         "line 2, description holds '\xe2\x82\xac', which code page 437 lacks"},
        {"2\tE:\\DIR2\tE:\\\tcaf\xe9\n", true, "line 2, description is not valid UTF-8"},
        {"2\t" + std::string(31, 'D') + "\tE:\\\tx\n", true,
         "line 2, DIR file has 31 characters, at most 30 fit"},
        {"2\tE:\\DIR2\t" + std::string(31, 'P') + "\tx\n", true,
         "line 2, download path has 31 characters, at most 30 fit"},
        // Characters are counted in code page 437: 36 e-acutes are 72 bytes of UTF-8.
        {"2\tE:\\DIR2\tE:\\\t" +
             [] {
                 std::string text;
                 for (int i = 0; i < 36; ++i)
                     text += "\xc3\xa9";
                 return text;
             }() +
             "\n",
         true, "line 2, description has 36 characters, at most 35 fit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const DirListFromText result = ParseDirListText(good + c.line + good, c.utf8);
        ASSERT_EQ(result.errors.size(), 1u);
        EXPECT_EQ(DescribeTextLineError(result.errors[0]), c.error);
        EXPECT_TRUE(result.bytes.empty());
    }
    // A line with several faults has each named; the lines after it are read too.
    const DirListFromText several = ParseDirListText(
        "1\t" + std::string(31, 'D') + "\t" + std::string(31, 'P') + "\tok\n2\tx\n" + good, true);
    ASSERT_EQ(several.errors.size(), 3u);
    EXPECT_EQ(several.errors[0].field, "DIR file");
    EXPECT_EQ(several.errors[1].field, "download path");
    EXPECT_EQ(several.errors[2].line, 2u);
}

TEST(DirListText, NoMoreRecordsThanTheListCanCount) {
    std::string text;
    for (std::size_t n = 1; n <= MaxTextRecords; ++n)
        text += "\tE:\\DIR1\tE:\\\tx\n";
    const DirListFromText full = ParseDirListText(text, true);
    EXPECT_TRUE(full.errors.empty());
    EXPECT_EQ(full.bytes.size(), MaxTextRecords * DirListRecordSize);
    const DirListFromText over = ParseDirListText(text + "\tE:\\DIR1\tE:\\\tx\n", true);
    ASSERT_EQ(over.errors.size(), 1u);
    EXPECT_EQ(DescribeTextLineError(over.errors[0]),
              "line 32768: one record too many: DIR.LST holds at most 32767 records");
    EXPECT_TRUE(over.bytes.empty());
}

}  // namespace
}  // namespace karvex
