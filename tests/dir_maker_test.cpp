// The DIR file maker's pure parts: the description files read as boards wrote them, the
// column-sensitive lines of a DIR file, a folder's DIR file put together, the areas file.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "dirmaker/area_list.h"
#include "dirmaker/description_files.h"
#include "dirmaker/dir_file_compose.h"
#include "dirmaker/dir_file_lines.h"

namespace karvex {
namespace {

// 12-25-94, packed as DOS packs it.
constexpr std::uint16_t Christmas94 = ((1994 - 1980) << 9) | (12 << 5) | 25;

// The expected values fix the reader's rules: CR LF, a lone LF and a lone CR each end a line, and
// the last line needs no ending.
TEST(DescriptionFiles, TextLinesEndAsDosAndHostFilesEndThem) {
    EXPECT_EQ(TextFileLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    // The second CR LF ends an empty line, which is kept, but the end of the text after it adds no
    // third one.
    EXPECT_EQ(TextFileLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
    // A tab becomes one blank, and the byte 0x1A ends the text, so "c" is the last line. The
    // literal is split because "\x1ad" would be read as one hex escape.
    EXPECT_EQ(TextFileLines("a\tb\r\nc\x1a"
                            "d\r\n"),
              (std::vector<std::string>{"a b", "c"}));
    // The length is passed because a plain literal would stop at the zero byte. The reader drops
    // that byte and closes the gap.
    EXPECT_EQ(TextFileLines(std::string("a\0b", 3)), (std::vector<std::string>{"ab"}));
    EXPECT_TRUE(TextFileLines("").empty());
    EXPECT_TRUE(TextFileLines("\x1a junk").empty());
}

TEST(DescriptionFiles, DosFileNamesAreTheOnesDosStores) {
    for (const std::string_view name : {"A", "FILE.ZIP", "pkz204g.exe", "12345678.123", "NOEXT"})
        EXPECT_TRUE(IsDosFileName(name)) << name;
    // Refused are the empty name, eleven characters before the dot, four after it, a second dot,
    // nothing before the dot, and characters such as + * : and [.
    for (const std::string_view name : {"", "TOOLONGNAME.ZIP", "FILE.ZIPX", "A.B.C", ".HIDDEN",
                                        "A+B.ZIP", "*.*", "Utilities:", "[00]"})
        EXPECT_FALSE(IsDosFileName(name)) << name;
}

TEST(DescriptionFiles, FilesBbsContinuationsInTheFormsBoardsWrote) {
    const std::vector<FilesBbsLine> lines = ReadFilesBbs(
        "=== Archivers ===\r\n"
        "pkz204g.exe  PKZIP 2.04g\r\n"
        "             the archiver\r\n"                        // indented
        "                               | of every board\r\n"  // PCBoard's bar, column 32
        "|in the land\r\n"                                     // a bar in column 1
        "  + and then some\r\n"                                // a plus, indented
        "\r\n"
        "   an indented heading\r\n"  // after a blank line: text
        "- a comment line\r\n"
        "ARJ.EXE\r\n"
        "+ described below its name\r\n"
        "Utilities for DOS   \r\n");
    // Twelve lines of input make seven entries, since four continue PKZ204G.EXE and one continues
    // ARJ.EXE. The ASSERT ends the test before the indexed checks could read past the end.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_TRUE(lines[0].isText);
    EXPECT_EQ(lines[0].text, "=== Archivers ===");
    EXPECT_FALSE(lines[1].isText);
    EXPECT_EQ(lines[1].name, "PKZ204G.EXE");
    // Each continuation loses its indentation and its bar or plus, and is joined with a single
    // blank.
    EXPECT_EQ(lines[1].text, "PKZIP 2.04g the archiver of every board in the land and then some");
    EXPECT_TRUE(lines[2].isText);
    EXPECT_EQ(lines[2].text, "");
    // A text line keeps its leading blanks, so headings stay where the board put them; trailing
    // blanks go, as the last entry shows.
    EXPECT_EQ(lines[3].text, "   an indented heading");
    EXPECT_TRUE(lines[3].isText);
    EXPECT_EQ(lines[4].text, "- a comment line");
    EXPECT_EQ(lines[5].name, "ARJ.EXE");
    // The name stood alone on its line, so the continuation is the whole description, with no
    // joining blank in front.
    EXPECT_EQ(lines[5].text, "described below its name");
    // Its first word is no 8.3 name, so the line is a heading.
    EXPECT_TRUE(lines[6].isText);
    EXPECT_EQ(lines[6].text, "Utilities for DOS");
}

TEST(DescriptionFiles, DescriptIonNamesPlainAndQuoted) {
    const std::vector<DescribedName> names = ReadDescriptIon(
        "game1.zip A game\r\n"
        "\"Long File Name.txt\"  a long one  \r\n"
        "notes.txt text\x04\xc2 other data\r\n"
        "\r\n"
        "bare.txt\r\n"
        "\"never ends.txt\r\n");
    // Of six lines, the blank one and the one whose quote never closes give no entry. A bare name
    // still gives one, with an empty description.
    ASSERT_EQ(names.size(), 4u);
    EXPECT_EQ(names[0].name, "game1.zip");
    EXPECT_EQ(names[0].description, "A game");
    EXPECT_EQ(names[1].name, "Long File Name.txt");
    EXPECT_EQ(names[1].description, "a long one");
    // The byte 0x04 ends the description; what other programs stored behind it must not reach the
    // DIR file.
    EXPECT_EQ(names[2].description, "text");
    EXPECT_EQ(names[3].name, "bare.txt");
    EXPECT_EQ(names[3].description, "");
}

TEST(DirFileLines, WrapsAtBlanksAndCutsAWordLongerThanTheWidth) {
    struct Case {
        std::string_view text;
        std::size_t width;
        std::vector<std::string_view> lines;
    };
    // Blanks at a break or at either end are dropped, and blank text gives no lines at all. In "ab
    // cdefghijk" at width 5 the nine-letter word does not fit after "ab", so it starts a new line
    // and is cut there into 5 and 4.
    const Case cases[] = {
        {"", 10, {}},
        {"   ", 10, {}},
        {"short", 10, {"short"}},
        {"exactly 10", 10, {"exactly 10"}},
        {"one two three", 7, {"one two", "three"}},
        {"one two  three", 8, {"one two", "three"}},
        {"abcdefghijkl", 5, {"abcde", "fghij", "kl"}},
        {"  lead and trail  ", 20, {"lead and trail"}},
        {"ab cdefghijk", 5, {"ab", "cdefg", "hijk"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WrapAtBlanks(c.text, c.width, c.width), c.lines) << c.text;
    // The third argument is the width of the first line alone, the second that of the lines after
    // it: "aa" fills 2, then "bb cc" fills 5.
    EXPECT_EQ(WrapAtBlanks("aa bb cc dd", 5, 2),
              (std::vector<std::string_view>{"aa", "bb cc", "dd"}));
}

// Counted from 0, the name starts at 0, the size is right-aligned in 14 to 20, the date starts at
// 23 and the description at 33.
TEST(DirFileLines, FileLineColumns) {
    std::string text;
    EXPECT_TRUE(AppendFileLines(text, "PKZ204G.EXE", 202574, Christmas94, "PKZIP 2.04g"));
    EXPECT_EQ(text, "PKZ204G.EXE    202574  12-25-94  PKZIP 2.04g\r\n");
    EXPECT_EQ(text.substr(0, 12), "PKZ204G.EXE ");
    EXPECT_EQ(text.substr(14, 7), " 202574");
    EXPECT_EQ(text.substr(23, 8), "12-25-94");
    EXPECT_EQ(text.substr(33, 11), "PKZIP 2.04g");

    text.clear();
    // Without a description the line ends right after the date, with no trailing blanks.
    AppendFileLines(text, "A", 0, Christmas94, "");
    EXPECT_EQ(text, "A                   0  12-25-94\r\n");

    // A description of 46 characters: the last word goes to a continuation line.
    text.clear();
    // From offset 33 a line of 78 has room for 45 characters, so 46 are one too many. The
    // continuation's 31 blanks, bar and blank also make 33, which puts its text under the
    // description.
    const std::string description = std::string(41, 'x') + " tail";
    AppendFileLines(text, "B.ZIP", 1, Christmas94, description);
    EXPECT_EQ(text, "B.ZIP               1  12-25-94  " + std::string(41, 'x') + "\r\n" +
                        std::string(31, ' ') + "| tail\r\n");
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
         start = end + 2)
        EXPECT_LE(end - start, DirLineWidth);
}

TEST(DirFileLines, ASizeTooWideIsWrittenWholeAndTheLineStillEndsByColumn78) {
    std::string text;
    // Ten digits overrun the seven-digit size column by three, which moves the date to 26 and the
    // description to 36. That leaves 42 of the 45 letters on the first line and 3 for the
    // continuation. The false result reports the overrun, yet the lines are still written.
    EXPECT_FALSE(AppendFileLines(text, "HUGE.ISO", 4294967295u, Christmas94, std::string(45, 'd')));
    const std::string first = text.substr(0, text.find("\r\n"));
    EXPECT_EQ(first.substr(0, 26), "HUGE.ISO      4294967295  ");
    EXPECT_EQ(first.size(), DirLineWidth);
    EXPECT_EQ(text.substr(text.find("\r\n") + 2), std::string(31, ' ') + "| ddd\r\n");
    text.clear();
    // Seven digits are the most that fit; the eighth turns the result false.
    EXPECT_TRUE(AppendFileLines(text, "BIG.ZIP", 9999999, Christmas94, ""));
    EXPECT_FALSE(AppendFileLines(text, "BIG.ZIP", 10000000, Christmas94, ""));
}

TEST(DirFileLines, DatesAndHeader) {
    EXPECT_EQ(DosDateText(Christmas94), "12-25-94");
    // The year field counts from 1980, so 20 is the year 2000, written as its last two digits.
    EXPECT_EQ(DosDateText((20 << 9) | (1 << 5) | 2), "01-02-00");
    EXPECT_EQ(DosDateText((0 << 9) | (1 << 5) | 1), "01-01-80");
    std::string text;
    AppendDirHeader(text, "E:\\UTILS", "Disk utilities", "\\UTILS");
    EXPECT_EQ(text, "Files in E:\\UTILS\r\nDisk utilities\r\nPATH \\UTILS\r\n\r\n");
}

TEST(DirFileLines, LongTextLinesWrapWithinTheLine) {
    std::string text;
    AppendTextLine(text, std::string(79, '-'));
    EXPECT_EQ(text, std::string(78, '-') + "\r\n-\r\n");
    text.clear();
    // At 83 characters without its trailing blanks the line is too long and breaks at the blank
    // between the words. The indentation survives, which WrapAtBlanks alone would have dropped.
    AppendTextLine(text, "  " + std::string(50, 'a') + " " + std::string(30, 'b') + "   ");
    EXPECT_EQ(text, "  " + std::string(50, 'a') + "\r\n" + std::string(30, 'b') + "\r\n");
    text.clear();
    AppendTextLine(text, "\xc9\xcd\xbb kept as bytes");
    EXPECT_EQ(text, "\xc9\xcd\xbb kept as bytes\r\n");
}

TEST(DirFileCompose, TextLinesStandBeforeTheFileThatFollowsThemAndNamesWithoutFilesAreCounted) {
    FolderContents folder;
    folder.cdPath = "E:\\UTILS";
    folder.description = "Utilities";
    // Each entry gives the DOS name, which the DIR file prints, then the host's name, which a
    // description may use instead.
    folder.files = {{"ARJ.EXE", "arj.exe", 100, Christmas94},
                    {"LONGFI~1.TXT", "Long File Name.txt", 5, Christmas94},
                    {"ZIP.EXE", "zip.exe", 200, Christmas94}};
    // A heading belongs to the next listed file that exists: GONE.ZIP is absent, so "--- More ---"
    // goes to ARJ.EXE. The output follows the order of folder.files, which is why "--- Packers
    // ---" moves down with ZIP.EXE. Text after the last name closes the file.
    folder.filesBbs =
        "--- Packers ---\r\n"
        "ZIP.EXE  Info-ZIP\r\n"
        "GONE.ZIP  not on the CD\r\n"
        "--- More ---\r\n"
        "ARJ.EXE  ARJ\r\n"
        "FILES.BBS  this very file\r\n"
        "-- end --\r\n";
    // Long names match whatever their case. ZIP.EXE already has its text from FILES.BBS, which
    // wins over this one.
    folder.descriptIon =
        "\"long file name.txt\" by its long name\r\nzip.exe not taken\r\nx.y z\r\n";
    DirFileTally tally;
    EXPECT_EQ(ComposeDirFile(folder, tally),
              "Files in E:\\UTILS\r\nUtilities\r\nPATH \\UTILS\r\n\r\n"
              "--- More ---\r\n"
              "ARJ.EXE           100  12-25-94  ARJ\r\n"
              "LONGFI~1.TXT        5  12-25-94  by its long name\r\n"
              "--- Packers ---\r\n"
              "ZIP.EXE           200  12-25-94  Info-ZIP\r\n"
              "-- end --\r\n");
    EXPECT_EQ(tally.files, 3u);
    EXPECT_EQ(tally.descriptionsFound, 3u);
    EXPECT_EQ(tally.descriptionsMissing, 0u);
    // FILES.BBS names itself without being in folder.files, and is not counted.
    EXPECT_EQ(tally.namesWithoutFile, 2u);  // GONE.ZIP and X.Y
    EXPECT_EQ(tally.sizesTooLarge, 0u);
}

TEST(DirFileCompose, RootWithoutDescriptionFiles) {
    FolderContents folder;
    folder.cdPath = "E:\\";
    // The root has no name of its own; its path without the drive is the lone backslash, which the
    // PATH line must keep.
    folder.description = "\\";
    folder.files = {{"README.TXT", "readme.txt", 12, Christmas94},
                    {"SETUP.EXE", "setup.exe", 123456789, Christmas94}};
    DirFileTally tally;
    EXPECT_EQ(ComposeDirFile(folder, tally),
              "Files in E:\\\r\n\\\r\nPATH \\\r\n\r\n"
              "README.TXT         12  12-25-94\r\n"
              "SETUP.EXE     123456789  12-25-94\r\n");
    EXPECT_EQ(tally.descriptionsMissing, 2u);
    EXPECT_EQ(tally.sizesTooLarge, 1u);
}

TEST(AreaList, PathsWithAndWithoutDriveAndTheirDescriptions) {
    // The path ends at the first blank and the rest is the description. Slashes of either kind and
    // letters of either case are equal in a path.
    const AreaList list = ReadAreaList(
        "E:\\UTILS  Disk utilities\r\n"
        "\r\n"
        "\\games/arcade Arcade games\n"
        "e:\\ The whole CD\n");
    ASSERT_TRUE(list.error.empty()) << list.error;
    ASSERT_EQ(list.areas.size(), 3u);
    // The blank second line makes no area but is counted, so line numbers match what an editor
    // shows.
    EXPECT_EQ(list.areas[1].line, 3u);
    ASSERT_NE(AreaOf(list, "E:\\UTILS"), nullptr);
    EXPECT_EQ(AreaOf(list, "E:\\UTILS")->description, "Disk utilities");
    // An area written with a drive answers for that drive only, while one without, such as
    // \games/arcade, answers for any drive.
    EXPECT_EQ(AreaOf(list, "F:\\UTILS"), nullptr);
    ASSERT_NE(AreaOf(list, "F:\\GAMES\\ARCADE"), nullptr);
    EXPECT_EQ(AreaOf(list, "F:\\GAMES\\ARCADE")->description, "Arcade games");
    ASSERT_NE(AreaOf(list, "E:\\"), nullptr);
    EXPECT_EQ(AreaOf(list, "E:\\")->description, "The whole CD");
    EXPECT_EQ(AreaOf(list, "E:\\GAMES"), nullptr);

    // The limit of 78 is the width of a DIR line, so a description always fits on one line of the
    // header.
    const AreaList tooLong = ReadAreaList("\\A short\r\n\\B " + std::string(79, 'x') + "\r\n");
    EXPECT_EQ(tooLong.error, "line 2: the description has 79 characters, at most 78 fit");
}

}  // namespace
}  // namespace karvex
