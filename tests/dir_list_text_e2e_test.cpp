// The real program's --list and --from-text: the sample set's DIR.LST as text, a list of
// 10,000 records there and back byte for byte, and each fault of a text named while the old
// DIR.LST stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "expected_output.h"
#include "program_runner.h"
#include "sample_board.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::NamesIn;
using testing::ReadFile;
using testing::Record;
using testing::RunKarvex;
using testing::SampleBoard;
using testing::TempDir;
using testing::WriteFile;

// Handed to RunKarvex as the run's environment. LC_ALL outranks LANG and the single LC_ variables,
// so the expected UTF-8 text does not depend on the locale of the machine that runs the tests.
const std::vector<std::string> Utf8 = {"LC_ALL=C.UTF-8"};

TEST(DirListTextEndToEnd, SampleSetListedAndBack) {
    const SampleBoard sample;
    ASSERT_EQ(sample.Run().exitCode, 0);
    const std::string dirList = ReadFile(sample.Board() + "/DIR.LST");
    // Six records of 96 bytes make 576. These bytes are the reference for the way back, so a wrong
    // size ends the test here.
    ASSERT_EQ(dirList.size(), 6u * 96);

    const auto listed = RunKarvex("", sample.Board(), {"--list"}, Utf8);
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(listed.err, "");
    // Record 5 has no description, yet its line keeps the third tab: the text needs four fields in
    // a line, and one with three would be refused on the way back.
    EXPECT_EQ(listed.out,
              "1\tE:\\DIR1\tE:\\GAMES\\ARCADE\tArcade and action games\n"
              "2\tE:\\DIR10\tE:\\PROGRAM\\LANGS\tProgramming: compilers, libraries\n"
              "3\tE:\\DIR2\tE: \\UTILS\\DISK\tDisk utilities: copiers, checkers,\n"
              "4\tF:\\DIR1\tF:\\HOBBIES\\RADIO\\AMATEUR\\SOFTW\tHam radio: logs, antennas, morse\n"
              "5\tF:\\DIR2\tF:\\TEXT\\STORIES\t\n"
              "6\tF:\\DIR3\tF:\\GRAPHICS\tGraphics viewers & paint programs\n");

    // Back from the text: the same bytes, and only DIR.LST is written.
    WriteFile(sample.dir / "dir.txt", listed.out);
    const std::string dlpath = ReadFile(sample.Board() + "/DLPATH.LST");
    const std::string summary = ReadFile(sample.Board() + "/DIR");
    // Emptied first, so that the comparison below can only succeed if --from-text wrote the bytes
    // itself.
    WriteFile(sample.Board() + "/DIR.LST", "");
    const auto back = RunKarvex("", sample.Board(), {"--from-text", sample.dir / "dir.txt"}, Utf8);
    EXPECT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(back.out, "");
    EXPECT_EQ(back.err,
              "karvex: 'DIR.LST': 6 records written. DLPATH.LST and DIR are not rewritten: "
              "'karvex --check' tells whether they still match it\n");
    EXPECT_EQ(ReadFile(sample.Board() + "/DIR.LST"), dirList);
    EXPECT_EQ(ReadFile(sample.Board() + "/DLPATH.LST"), dlpath);
    EXPECT_EQ(ReadFile(sample.Board() + "/DIR"), summary);
    // The whole folder is compared, so a working file left behind by the write would show here.
    EXPECT_EQ(NamesIn(sample.Board()), (std::vector<std::string>{"DIR", "DIR.LST", "DLPATH.LST"}));
}

// A directory list of count records as runs write them: printable code page 437 text of
// every length, the end byte 0.
std::string GeneratedList(int count) {
    // Everything derives from n, so each call with the same count gives the same bytes and a
    // failing record can be found by its number.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(count) * 96);
    for (int n = 1; n <= count; ++n) {
        std::string description = "Record " + std::to_string(n) + " ";
        // Fills up to n % 36 characters with bytes from 0x80 on, which are no control bytes. For
        // 35, "Record 35 " has 10 characters and 25 bytes from 0xA3 to 0xBB follow. For 36 the
        // wanted length is 0, so the loop adds nothing and the 10 characters stand.
        for (int k = 0; description.size() < static_cast<std::size_t>(n % 36); ++k)
            description += static_cast<char>(0x80 + (n + k) % 128);
        // For 10000 the remainders are 4, 4 and 16, which gives E:\CD4\DIR10000 and the path
        // E:\QQQQ. The longest path is 3 + 27 = 30 characters, exactly what the field holds.
        bytes += Record("E:\\CD" + std::to_string(n % 7) + "\\DIR" + std::to_string(n),
                        "E:\\" + std::string(static_cast<std::size_t>(n % 28), 'A' + n % 26),
                        description.substr(0, 35));
    }
    return bytes;
}

TEST(DirListTextEndToEnd, TenThousandRecordsThereAndBack) {
    TempDir board;
    const std::string bytes = GeneratedList(10000);
    WriteFile(board / "DIR.LST", bytes);
    const auto listed = RunKarvex("", board.path, {"--list"}, Utf8);
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 10000);
    const std::string lastLine =
        listed.out.substr(listed.out.rfind('\n', listed.out.size() - 2) + 1);
    // rfind from position 0 can match only at the very start, so this asks whether the line begins
    // with the text.
    EXPECT_EQ(lastLine.rfind("10000\tE:\\CD4\\DIR10000\tE:\\", 0), 0u) << lastLine;

    WriteFile(board / "list.txt", listed.out);
    // With a second name the records go to NEW.LST. DIR.LST must keep its bytes, which the last
    // check of this test proves.
    const auto back = RunKarvex("", board.path, {"--from-text", "list.txt", "NEW.LST"}, Utf8);
    ASSERT_EQ(back.exitCode, 0) << back.err;
    EXPECT_EQ(ReadFile(board / "NEW.LST"), bytes);
    EXPECT_EQ(ReadFile(board / "DIR.LST"), bytes);
}

TEST(DirListTextEndToEnd, EachFaultNamedAndTheOldListUntouched) {
    // Stands in front of each fault, so the cases also show that one sound record is not written
    // when a later line is refused.
    const std::string good = "1\tE:\\DIR1\tE:\\GAMES\tGames\n";
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {good + "2\tE:\\DIR2\tE:\\\tTwo\twords\n",
         "line 2, sort 'words' is none of none, name, date, name-desc, date-desc"},
        {good + good + "3\tE:\\DIR3\tE:\\\n", "line 3: 3 fields where a record has 4"},
        {good + "2\tE:\\DIR2\x07\tE:\\\tx\n", "line 2, DIR file holds the control character 7"},
        {good + "2\tE:\\DIR2\tE:\\\t\xe2\x82\xac 5\n",
         "line 2, description holds '\xe2\x82\xac', which code page 437 lacks"},
        {good + "2\tE:\\DIR2\tE:\\" + std::string(30, 'X') + "\tx\n",
         "line 2, download path has 33 characters, at most 30 fit"},
        {good + "2\tE:\\DIR2\tE:\\\t" + std::string(36, 'y') + "\n",
         "line 2, description has 36 characters, at most 35 fit"},
        // Counted in code page 437 characters, not in the text's bytes.
        {good + "2\tE:\\DIR2\tE:\\\t" + std::string(35, 'y') + "\xc3\xa9\n",
         "line 2, description has 36 characters, at most 35 fit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        TempDir board;
        const std::string old = Record("E:\\OLD", "E:\\OLD", "Old");
        WriteFile(board / "DIR.LST", old);
        WriteFile(board / "edited.txt", c.text);
        const auto result = RunKarvex("", board.path, {"--from-text", "edited.txt"}, Utf8);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        // Only the beginning is compared, because some messages go on with a hint after the part
        // given in the table.
        EXPECT_EQ(result.err.rfind("karvex: 'edited.txt': " + c.error, 0), 0u) << result.err;
        EXPECT_TRUE(testing::EndsWith(result.err, "karvex: 'DIR.LST' is left as it was\n"))
            << result.err;
        EXPECT_EQ(ReadFile(board / "DIR.LST"), old);
        // A refused text must leave no new file either, not even a half-written list.
        EXPECT_EQ(NamesIn(board.path), (std::vector<std::string>{"DIR.LST", "edited.txt"}));
    }
}

TEST(DirListTextEndToEnd, ListOfAPartRecordAndOfNoFile) {
    TempDir board;
    WriteFile(board / "DIR.LST", Record("E:\\DIR1", "E:\\", "One") + std::string(50, 'x'));
    const auto part = RunKarvex("", board.path, {"--list"}, Utf8);
    // Exit code 1 means the whole records were listed and something was left over; 2, as below,
    // means that nothing could be listed or written.
    EXPECT_EQ(part.exitCode, 1);
    EXPECT_EQ(part.out, "1\tE:\\DIR1\tE:\\\tOne\n");
    EXPECT_EQ(part.err,
              "karvex: 'DIR.LST': the 50 bytes behind record 1 are no whole record of 96 and are "
              "not listed\n");

    const auto missing = RunKarvex("", board.path, {"--list", "NONE.LST"}, Utf8);
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.out, "");
    // What follows the colon is not compared, only that the message names the file that could not
    // be read.
    EXPECT_EQ(missing.err.rfind("karvex: cannot read 'NONE.LST': ", 0), 0u) << missing.err;

    const auto noText = RunKarvex("", board.path, {"--from-text", "none.txt"}, Utf8);
    EXPECT_EQ(noText.exitCode, 2);
    EXPECT_EQ(noText.err.rfind("karvex: cannot read 'none.txt': ", 0), 0u) << noText.err;
    // 96 + 50 bytes: the failed --from-text neither emptied the list nor cut off its part record.
    EXPECT_EQ(ReadFile(board / "DIR.LST").size(), 146u);
}

}  // namespace
}  // namespace karvex
