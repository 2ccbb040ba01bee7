// The DIR file maker's pure parts: the description files read as boards wrote them, the
// column-sensitive lines of a DIR file, a folder's DIR file put together, the areas file.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dirmaker/area_list.h"
#include "dirmaker/description_files.h"
#include "dirmaker/dir_file_compose.h"
#include "dirmaker/dir_file_lines.h"
#include "pcboard_dir_reader.h"

namespace karvex {
namespace {

// 12-25-94, packed as DOS packs it.
constexpr std::uint16_t Christmas94 = ((1994 - 1980) << 9) | (12 << 5) | 25;

// CR LF, a lone LF and a lone CR each end a line. The last line counts without an ending too, but
// an ending at the very end opens no further empty line, so two endings after "a" give two lines
// and not three.
TEST(DescriptionFiles, TextLinesEndAsDosAndHostFilesEndThem) {
    EXPECT_EQ(TextFileLines("a\r\nb\nc\rd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(TextFileLines("a\r\n\r\n"), (std::vector<std::string>{"a", ""}));
    // A tab becomes a blank, and byte 0x1A, the end mark of DOS text files, drops all that follows
    // it. The literal is split in two because a d right after \x1a would be read as one more hex
    // digit.
    EXPECT_EQ(TextFileLines("a\tb\r\nc\x1a"
                            "d\r\n"),
              (std::vector<std::string>{"a b", "c"}));
    // The length is given because a string built from the bare literal would end at the zero byte.
    // That byte is dropped and its neighbours close up.
    EXPECT_EQ(TextFileLines(std::string("a\0b", 3)), (std::vector<std::string>{"ab"}));
    EXPECT_TRUE(TextFileLines("").empty());
    // An end mark at the front leaves no line at all, not one empty line.
    EXPECT_TRUE(TextFileLines("\x1a junk").empty());
}

// At most eight characters, then at most one dot with up to three more. Lower case passes as well,
// since lists often name their files that way.
TEST(DescriptionFiles, DosFileNamesAreTheOnesDosStores) {
    for (const std::string_view name : {"A", "FILE.ZIP", "pkz204g.exe", "12345678.123", "NOEXT"})
        EXPECT_TRUE(IsDosFileName(name)) << name;
    // Besides names that are too long, this refuses an empty base, a second dot, wildcards and the
    // signs + : [ ], so headings such as "Utilities:" are not taken for files.
    for (const std::string_view name : {"", "TOOLONGNAME.ZIP", "FILE.ZIPX", "A.B.C", ".HIDDEN",
                                        "A+B.ZIP", "*.*", "Utilities:", "[00]"})
        EXPECT_FALSE(IsDosFileName(name)) << name;
}

// A folder of three files and a folder, as the lookup of the description files sees it.
NamedKind LookUpInFolder(std::string_view name, std::uint32_t& index) {
    // Only a to z are raised, so code page bytes above 127 stay as they are and the locale plays
    // no part. The names below must therefore be in capitals: pkz204g.exe finds entry 0.
    const std::string upper = [name] {
        std::string u(name);
        for (char& ch : u)
            ch = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 32) : ch;
        return u;
    }();
    const std::string_view files[] = {"PKZ204G.EXE", "ARJ.EXE", "OVLSIZE.ZIP"};
    // index is written for a file or a folder only. For the other kinds the caller's value stays,
    // so an entry's index means something only together with its kind.
    for (std::uint32_t i = 0; i < 3; ++i) {
        if (upper == files[i]) {
            index = i;
            return NamedKind::File;
        }
    }
    if (upper == "TOOLS") {
        index = 0;
        return NamedKind::Folder;
    }
    // Kept apart from Nothing: a list that names itself must not count as naming a file that is
    // gone.
    if (upper == "FILES.BBS" || upper == "DESCRIPT.ION")
        return NamedKind::DescriptionFile;
    return NamedKind::Nothing;
}

// One list holds every form of further line next to text that only resembles one. A further line
// joins the entry above it, so a wrong decision shifts all entries behind it and the count of 12
// fails first.
TEST(DescriptionFiles, FilesBbsContinuationsInTheFormsBoardsWrote) {
    std::string bytes =
        "=== Archivers ===\r\n"
        "pkz204g.exe  PKZIP 2.04g\r\n"
        "             the archiver\r\n"                        // indented
        "                               | of every board\r\n"  // the board's bar, column 32
        "|in the land\r\n"                                     // a bar in column 1
        "  + and then some\r\n"                                // a plus, indented
        "             +--------+\r\n"                          // a box's corner: text
        "             | a box  |\r\n"                          // its side: text
        "                                 | column 34\r\n"     // a bar from column 34: text
        "\r\n"
        "   an indented heading\r\n"  // after a blank line: text
        "- a comment line\r\n"
        "ARJ.EXE\r\n"
        "+ described below its name\r\n"
        "Utilities for DOS   \r\n"                 // no name of the folder: text
        "Version 1.02 Beta. A great D&D Kill\r\n"  // text, though its first word could be a name
        "1.02 is a number, not a name\r\n"
        "GONE.ZIP  a name without a file\r\n"
        "  | and its further line\r\n"
        "TOOLS  the folder of tools\r\n"
        "FILES.BBS  this very file\r\n";
    // The lines of the entries are string views, so the bytes they point to must outlive them.
    // That is why bytes is a named string and not a temporary.
    const std::vector<DescribedEntry> entries = ReadFilesBbs(PrepareText(bytes), LookUpInFolder);
    ASSERT_EQ(entries.size(), 12u);
    EXPECT_TRUE(entries[0].isText);
    EXPECT_EQ(entries[0].lines, (std::vector<std::string_view>{"=== Archivers ==="}));
    EXPECT_FALSE(entries[1].isText);
    EXPECT_EQ(entries[1].kind, NamedKind::File);
    EXPECT_EQ(entries[1].index, 0u);
    // Marks of the board's own form are removed, a box drawn in the text is kept. The description
    // starts in column 14 here, so 13 blanks are cut from a further line: the bar in column 34 has
    // 33 in front and keeps 20.
    EXPECT_EQ(entries[1].lines,
              (std::vector<std::string_view>{"PKZIP 2.04g", "the archiver", "of every board",
                                             "in the land", "and then some", "+--------+",
                                             "| a box  |", "                    | column 34"}));
    // The blank line is an entry of its own with one empty line, and it closes the description of
    // the file above.
    EXPECT_EQ(entries[2].lines, (std::vector<std::string_view>{""}));
    EXPECT_EQ(entries[3].lines, (std::vector<std::string_view>{"   an indented heading"}));
    EXPECT_TRUE(entries[3].isText);
    EXPECT_EQ(entries[4].lines.front(), "- a comment line");
    EXPECT_EQ(entries[5].index, 1u);
    // The empty first line stands for the bare name. AppendFileLines later skips empty lines at
    // the front, so the text still begins beside the date.
    EXPECT_EQ(entries[5].lines, (std::vector<std::string_view>{"", "described below its name"}));
    EXPECT_TRUE(entries[6].isText);
    EXPECT_EQ(entries[6].lines.front(), "Utilities for DOS");
    EXPECT_TRUE(entries[7].isText);
    EXPECT_TRUE(entries[8].isText);
    // A name without a file is still an entry, and it takes its further line with it. Otherwise
    // "and its further line" would turn up as loose text or join a neighbour.
    EXPECT_FALSE(entries[9].isText);
    EXPECT_EQ(entries[9].kind, NamedKind::Nothing);
    EXPECT_EQ(entries[9].name, "GONE.ZIP");
    EXPECT_EQ(entries[10].kind, NamedKind::Folder);
    EXPECT_EQ(entries[10].lines.front(), "the folder of tools");
    EXPECT_EQ(entries[11].kind, NamedKind::DescriptionFile);
}

// In this format each line stands alone: a name, in quotes if it holds blanks, then its
// description. Further lines are written inside the description as a backslash and the letter n.
TEST(DescriptionFiles, DescriptIonNamesPlainAndQuotedAndDescriptionsOfSeveralLines) {
    std::string bytes =
        "game1.zip A game\r\n"
        "\"Long File Name.txt\"  a long one  \r\n"
        "notes.txt text\x04 other data\r\n"
        "\r\n"
        "bare.txt\r\n"
        "\"never ends.txt\r\n"
        "arj.exe First line\\n  second, indented\\nthird\x04\xc2\r\n"
        "tools \x82t\x82 folder\r\n";
    const std::vector<DescribedEntry> names = ReadDescriptIon(PrepareText(bytes), LookUpInFolder);
    // Eight lines give six entries: the blank line and the name whose quote is never closed give
    // none.
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(names[0].name, "game1.zip");
    EXPECT_EQ(names[0].kind, NamedKind::Nothing);
    EXPECT_EQ(names[0].lines, (std::vector<std::string_view>{"A game"}));
    EXPECT_EQ(names[1].name, "Long File Name.txt");
    EXPECT_EQ(names[1].lines.front(), "a long one");
    // Byte 4 ends the description; what stands behind it is data and must not reach the DIR file.
    EXPECT_EQ(names[2].lines.front(), "text");
    EXPECT_EQ(names[3].name, "bare.txt");
    // A name with nothing after it has no lines at all, unlike the bare ARJ.EXE of a FILES.BBS,
    // which has one empty line.
    EXPECT_TRUE(names[3].lines.empty());
    EXPECT_EQ(names[4].kind, NamedKind::File);
    // The blanks after a line break belong to the text and stay, while blanks around a whole
    // description are cut, as entry 1 shows. The bytes from 4 on are gone here too.
    EXPECT_EQ(names[4].lines,
              (std::vector<std::string_view>{"First line", "  second, indented", "third"}));
    EXPECT_EQ(names[5].kind, NamedKind::Folder);
    EXPECT_EQ(names[5].lines.front(), "\x82t\x82 folder");  // code page bytes as they stand
}

TEST(DescriptionFiles, WhatListsPutBeforeADescriptionIsLeftOut) {
    // size is the file's true size, which helps to decide whether a leading number is a listed
    // size; left is what must remain of text.
    struct Case {
        std::string_view text;
        std::uint64_t size;
        std::string_view left;
    };
    // A leading number goes if a date follows it, if the word bytes follows it, or if it equals
    // the file's size. So 202574 is removed for a file of that size, but 80386 stays for one of
    // 1234 bytes. A date must be possible: 13-45-91 stays. A date with no text behind it leaves an
    // empty description.
    const Case cases[] = {
        {"315899  11-22-91  PCBoard 14.5a Demo Disk #1", 315899, "PCBoard 14.5a Demo Disk #1"},
        {"7986  11-25-91  Use to adjust", 1, "Use to adjust"},  // a size and a date: the form
        {"12/15/2010 06:34 PM  11258 Bytes Clock tool", 11258, "Clock tool"},
        {"12/15/2010 06:34 PM  11,258 bytes Clock tool", 99, "Clock tool"},
        {"1994-12-25 18:34:10 202574 PKZIP", 202574, "PKZIP"},
        {"25.12.94 PKZIP", 0, "PKZIP"},
        {"202574 PKZIP", 202574, "PKZIP"},
        {"80386 processor manual", 1234, "80386 processor manual"},
        {"3.11 for workgroups", 311, "3.11 for workgroups"},
        {"13-45-91 is no date", 0, "13-45-91 is no date"},
        {"11-22-91", 5, ""},
        {"  Plain text", 5, "Plain text"},
        {"6:34p tool", 5, "tool"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithoutListedSizeAndDate(c.text, c.size), c.left) << c.text;
}

TEST(DirFileLines, WrapsAtBlanksAndCutsAWordLongerThanTheWidth) {
    struct Case {
        std::string_view text;
        std::size_t width;
        std::vector<std::string_view> lines;
    };
    // All blanks at a break are dropped, also two in a row. A word longer than the width starts on
    // a line of its own before it is cut: "ab cdefghijk" at width 5 gives ab, cdefg, hijk and not
    // "ab cd" first.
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
    // The third argument is the width of the first line, the second that of the lines after it.
    // "aa" fills the first line of 2, "bb cc" the next of 5. Exchanged, they would give "aa bb",
    // "cc", "dd".
    EXPECT_EQ(WrapAtBlanks("aa bb cc dd", 5, 2),
              (std::vector<std::string_view>{"aa", "bb cc", "dd"}));
}

// Readers of a DIR file go by column: the name from 1, the size ending in 21, the date from 24,
// the description from 34. The substr offsets below count from 0 and so are one less.
TEST(DirFileLines, FileLineColumns) {
    std::string text;
    EXPECT_TRUE(AppendFileLines(text, "PKZ204G.EXE", 202574, Christmas94, "PKZIP 2.04g"));
    EXPECT_EQ(text, "PKZ204G.EXE    202574  12-25-94  PKZIP 2.04g\r\n");
    EXPECT_EQ(text.substr(0, 12), "PKZ204G.EXE ");
    EXPECT_EQ(text.substr(14, 7), " 202574");
    EXPECT_EQ(text.substr(23, 8), "12-25-94");
    EXPECT_EQ(text.substr(33, 11), "PKZIP 2.04g");

    text.clear();
    AppendFileLines(text, "A", 0, Christmas94, "");
    // Without a description the line ends at the date, with no blanks behind it.
    EXPECT_EQ(text, "A                   0  12-25-94\r\n");

    // A description of 46 characters: the last word goes to a continuation line.
    text.clear();
    // Columns 34 to 78 hold 45 characters, so 41 + 1 + 4 = 46 is one too many. The word "tail"
    // moves behind a bar in column 32 and starts in column 34 again.
    const std::string description = std::string(41, 'x') + " tail";
    AppendFileLines(text, "B.ZIP", 1, Christmas94, description);
    EXPECT_EQ(text, "B.ZIP               1  12-25-94  " + std::string(41, 'x') + "\r\n" +
                        std::string(31, ' ') + "| tail\r\n");
    // Measures each line without its CR LF; the step of 2 skips that pair. The condition sets end
    // before the body or the step uses it.
    for (std::size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
         start = end + 2)
        EXPECT_LE(end - start, DirLineWidth);
}

TEST(DirFileLines, ASizeTooWideIsWrittenWholeAndTheLineStillEndsByColumn78) {
    std::string text;
    // Ten digits start in column 15 and push the date to column 27 and the description to 37. That
    // leaves 78 - 36 = 42 columns, so 42 of the 45 letters stand here and 3 go to the next line.
    // The result false reports the shifted columns; the line is written all the same.
    EXPECT_FALSE(AppendFileLines(text, "HUGE.ISO", 4294967295u, Christmas94, std::string(45, 'd')));
    const std::string first = text.substr(0, text.find("\r\n"));
    EXPECT_EQ(first.substr(0, 26), "HUGE.ISO      4294967295  ");
    EXPECT_EQ(first.size(), DirLineWidth);
    EXPECT_EQ(text.substr(text.find("\r\n") + 2), std::string(31, ' ') + "| ddd\r\n");
    text.clear();
    // The border lies between eight and nine digits. Up to eight, the size ends in column 21 and
    // grows to the left; from nine on it starts in column 15, moves the date and gives false.
    EXPECT_TRUE(AppendFileLines(text, "BIG.ZIP", 9999999, Christmas94, ""));
    EXPECT_TRUE(AppendFileLines(text, "BIG.ZIP", 99999999, Christmas94, "eight digits"));
    EXPECT_FALSE(AppendFileLines(text, "BIG.ZIP", 100000000, Christmas94, ""));
    EXPECT_EQ(text,
              "BIG.ZIP       9999999  12-25-94\r\n"
              "BIG.ZIP      99999999  12-25-94  eight digits\r\n"
              "BIG.ZIP       100000000  12-25-94\r\n");
    // Eight digits flush right in column 21, behind a name of twelve characters.
    text.clear();
    AppendFileLines(text, "ABCDEFGH.ZIP", 12345678, Christmas94, "");
    EXPECT_EQ(text, "ABCDEFGH.ZIP 12345678  12-25-94\r\n");
}

TEST(DirFileLines, ADescriptionKeepsItsLinesWhereTheyFit) {
    std::string text;
    const std::string longLine = "a line longer than the forty-five columns of the description";
    // Empty lines in front are skipped, one in the middle becomes a bare bar without a blank after
    // it, and the indent of "  end" stays. The long line breaks after 44 characters, because "
    // the" would make 48 where 45 fit.
    const std::vector<std::string_view> lines = {"", "+------+", "| box  |", "", longLine, "  end"};
    AppendFileLines(text, "BOX.ZIP", 10, Christmas94, lines);
    EXPECT_EQ(text,
              "BOX.ZIP            10  12-25-94  +------+\r\n"
              "                               | | box  |\r\n"
              "                               |\r\n"
              "                               | a line longer than the forty-five columns of\r\n"
              "                               | the description\r\n"
              "                               |   end\r\n");
}

TEST(DirFileLines, DatesAndHeader) {
    // The packed date holds the years since 1980 from bit 9 up, the month in bits 5 to 8 and the
    // day in the lowest five.
    EXPECT_EQ(DosDateText(Christmas94), "12-25-94");
    // The year is written with two digits: 1980 + 20 is 2000 and gives 00.
    EXPECT_EQ(DosDateText((20 << 9) | (1 << 5) | 2), "01-02-00");
    EXPECT_EQ(DosDateText((0 << 9) | (1 << 5) | 1), "01-01-80");
    std::string text;
    AppendDirHeader(text, "E:\\UTILS", "Disk utilities", "\\UTILS");
    EXPECT_EQ(text, "Files in E:\\UTILS\r\nDisk utilities\r\nPATH \\UTILS\r\n\r\n");
}

// Text lines may use all 78 columns from column 1 and carry no bar. Where a long one is broken,
// its rest therefore starts in column 1, the place where file lines begin.
TEST(DirFileLines, LongTextLinesWrapWithinTheLine) {
    std::string text;
    AppendTextLine(text, std::string(79, '-'));
    EXPECT_EQ(text, std::string(78, '-') + "\r\n-\r\n");
    text.clear();
    // 2 + 50 + 1 + 30 = 83 characters do not fit, so the line breaks at the blank. The indent
    // stays on the first piece and is not repeated on the second; the blanks at the end are
    // dropped.
    AppendTextLine(text, "  " + std::string(50, 'a') + " " + std::string(30, 'b') + "   ");
    EXPECT_EQ(text, "  " + std::string(50, 'a') + "\r\n" + std::string(30, 'b') + "\r\n");
    // A piece that the board would take for a file line or an include begins with a blank.
    text.clear();
    const std::string fileLike = "FAKE.ZIP          100  12-25-94  no file";
    // 70 + 1 + 8 = 79, so FAKE.ZIP just misses the first line and would open the next one with
    // name, size and date in their columns.
    AppendTextLine(text, std::string(70, 'x') + " " + fileLike);
    EXPECT_EQ(text, std::string(70, 'x') + "\r\n " + fileLike + "\r\n");
    text.clear();
    AppendTextLine(text, std::string(75, 'y') + " %INCLUDE");
    EXPECT_EQ(text, std::string(75, 'y') + "\r\n %INCLUDE\r\n");
    text.clear();
    AppendTextLine(text, "\xc9\xcd\xbb kept as bytes");
    EXPECT_EQ(text, "\xc9\xcd\xbb kept as bytes\r\n");
}

// The DIR file of a folder, judged by the board's reader as well.
std::string Composed(FolderContents folder, DirFileTally& tally,
                     std::vector<std::string>* folderDescriptions = nullptr) {
    // ComposeDirFile returns the text, counts into tally and fills described with one description
    // for each subfolder.
    std::vector<std::string> described;
    const std::string text = ComposeDirFile(folder, tally, described);
    // Reading the result back catches lines that match the expected text but that a board would
    // misread. Each fault becomes a failure with the whole text beside it.
    const testing::PcbDirReading reading = testing::ReadPcbDirFile(text);
    for (const std::string& fault : reading.faults)
        ADD_FAILURE() << fault << "\n" << text;
    // The pointer may be null, for tests that do not ask for the descriptions of the folders.
    if (folderDescriptions != nullptr)
        *folderDescriptions = described;
    return text;
}

TEST(DirFileCompose, FilesBbsOrderIsKeptAndTheFilesItLacksFollow) {
    FolderContents folder;
    folder.cdPath = "E:\\UTILS";
    folder.description = "Utilities";
    // Each file carries two names: the first is written to the DIR file, and either can be used by
    // a description file, without regard to case.
    folder.files = {{"ARJ.EXE", "arj.exe", 100, Christmas94},
                    {"LONGFI~1.TXT", "Long File Name.txt", 5, Christmas94},
                    {"NOTE.TXT", "note.txt", 7, Christmas94},
                    {"ZIP.EXE", "zip.exe", 200, Christmas94}};
    // GONE.ZIP is left out and counted; FILES.BBS is left out and not counted; the second zip.exe
    // is left out because its file is already listed. Text lines stay in place, even where the
    // entry between them is dropped.
    folder.filesBbs =
        "--- Packers ---\r\n"
        "ZIP.EXE  Info-ZIP\r\n"
        "GONE.ZIP  not on the CD\r\n"
        "--- More ---\r\n"
        "ARJ.EXE  ARJ\r\n"
        "FILES.BBS  this very file\r\n"
        "zip.exe  named twice: listed once\r\n"
        "-- end --\r\n";
    // Asked only for files that FILES.BBS does not list, so the line for zip.exe has no effect.
    // x.y is counted as a name without a file all the same.
    folder.descriptIon =
        "\"long file name.txt\" by its long name\r\nzip.exe not taken\r\nx.y z\r\n";
    DirFileTally tally;
    EXPECT_EQ(Composed(folder, tally),
              "Files in E:\\UTILS\r\nUtilities\r\nPATH \\UTILS\r\n\r\n"
              "--- Packers ---\r\n"
              "ZIP.EXE           200  12-25-94  Info-ZIP\r\n"
              "--- More ---\r\n"
              "ARJ.EXE           100  12-25-94  ARJ\r\n"
              "-- end --\r\n"
              "LONGFI~1.TXT        5  12-25-94  by its long name\r\n"
              "NOTE.TXT            7  12-25-94\r\n");
    EXPECT_EQ(tally.files, 4u);
    // ZIP.EXE and ARJ.EXE come from one list and LONGFI~1.TXT from the other; NOTE.TXT has none.
    // Found and missing together make the four files.
    EXPECT_EQ(tally.descriptionsFound, 3u);
    EXPECT_EQ(tally.descriptionsMissing, 1u);
    EXPECT_EQ(tally.namesWithoutFile, 2u);  // GONE.ZIP and X.Y
    EXPECT_EQ(tally.sizesTooLarge, 0u);
}

// With neither description file the files follow the header in the folder's own order. The drive
// is cut from the path, but the root keeps its backslash.
TEST(DirFileCompose, RootWithoutDescriptionFiles) {
    FolderContents folder;
    folder.cdPath = "E:\\";
    folder.description = "\\";
    folder.files = {{"README.TXT", "readme.txt", 12, Christmas94},
                    {"SETUP.EXE", "setup.exe", 123456789, Christmas94}};
    DirFileTally tally;
    std::vector<std::string> none;
    EXPECT_EQ(ComposeDirFile(folder, tally, none),
              "Files in E:\\\r\n\\\r\nPATH \\\r\n\r\n"
              "README.TXT         12  12-25-94\r\n"
              "SETUP.EXE     123456789  12-25-94\r\n");
    EXPECT_EQ(tally.descriptionsMissing, 2u);
    // 123456789 has nine digits, one more than its column takes. The line is still written, with
    // the date from column 26 instead of 24, and the tally counts it.
    EXPECT_EQ(tally.sizesTooLarge, 1u);
}

// The description files of the kinds real CDs carry, written for these tests, and the DIR file
// each gives.
struct FormatCase {
    // Printed with each failed check, since all the cases run in one test.
    std::string_view what;
    std::vector<FolderFile> files;
    // nullopt means the folder has no such file, which is not the same as having an empty one.
    std::optional<std::string> filesBbs;
    std::optional<std::string> descriptIon;
    std::string body;  // the DIR file below its header
    // Has a default so that cases whose lists name no lost file can leave it out.
    std::uint32_t namesWithoutFile = 0;
};

// 11-25-91 and 12-15-10, packed.
constexpr std::uint16_t Nov91 = ((1991 - 1980) << 9) | (11 << 5) | 25;
constexpr std::uint16_t Dec2010 = ((2010 - 1980) << 9) | (12 << 5) | 15;

// The table is built at the first call and lives until the program ends, so the reference stays
// valid. In the cases with sizes and dates in the list, the DIR file shows the file's own:
// DEMO1.ZIP is listed with 11-22-91 and comes out with 11-25-91.
const std::vector<FormatCase>& FormatCases() {
    static const std::vector<FormatCase> cases = {
        {"one line per file",
         {{"QEDIT.ZIP", "qedit.zip", 98304, Nov91}, {"TAPCIS.ZIP", "tapcis.zip", 45056, Nov91}},
         "QEDIT.ZIP    A quick editor for DOS, with macros and windows\r\n"
         "TAPCIS.ZIP   An offline reader for a big online service\r\n",
         std::nullopt,
         "QEDIT.ZIP       98304  11-25-91  A quick editor for DOS, with macros and\r\n"
         "                               | windows\r\n"
         "TAPCIS.ZIP      45056  11-25-91  An offline reader for a big online service\r\n"},
        {"indented, each line of an archive's description kept",
         {{"MAZE.ZIP", "maze.zip", 5000, Nov91}},
         "MAZE.ZIP     +--------------------------+\r\n"
         "             |  MAZE RUNNER v1.0        |\r\n"
         "             |  1. walk   2. run        |\r\n"
         "             +--------------------------+\r\n"
         "             | ---- ECHO WITH COLOR ---- |\r\n",
         std::nullopt,
         "MAZE.ZIP         5000  11-25-91  +--------------------------+\r\n"
         "                               | |  MAZE RUNNER v1.0        |\r\n"
         "                               | |  1. walk   2. run        |\r\n"
         "                               | +--------------------------+\r\n"
         "                               | | ---- ECHO WITH COLOR ---- |\r\n"},
        {"in the board's own form, a banner on top",
         {{"DEMO1.ZIP", "demo1.zip", 315899, Nov91}, {"OVLSIZE.ZIP", "ovlsize.zip", 7986, Nov91}},
         "=====[ Our Program Files ]=====\r\n"
         "\r\n"
         "The demo is offered through a door.\r\n"
         "Version 1.02 Beta. A great D&D Kill\r\n"
         "\r\n"
         "DEMO1.ZIP      315899  11-22-91  Demo disk #1\r\n"
         "\r\n"
         "Overlay Size Adjustment\r\n"
         "-----------------------\r\n"
         "OVLSIZE.ZIP      7986  11-25-91  Use to adjust the size of the overlay buffer\r\n"
         "                               | in the overlay version\r\n"
         "                               | or the one before.\r\n",
         std::nullopt,
         "=====[ Our Program Files ]=====\r\n"
         "\r\n"
         "The demo is offered through a door.\r\n"
         "Version 1.02 Beta. A great D&D Kill\r\n"
         "\r\n"
         "DEMO1.ZIP      315899  11-25-91  Demo disk #1\r\n"
         "\r\n"
         "Overlay Size Adjustment\r\n"
         "-----------------------\r\n"
         "OVLSIZE.ZIP      7986  11-25-91  Use to adjust the size of the overlay buffer\r\n"
         "                               | in the overlay version\r\n"
         "                               | or the one before.\r\n"},
        {"only an archive's description text",
         {{"KIT.ZIP", "kit.zip", 1234, Nov91}},
         "   The Starter Kit   \r\n"
         "All files here are packed. See KIT.ZIP for a suitable unpacker.\r\n",
         std::nullopt,
         "   The Starter Kit\r\n"
         "All files here are packed. See KIT.ZIP for a suitable unpacker.\r\n"
         "KIT.ZIP          1234  11-25-91\r\n"},
        {"a list of dates, times and sizes before the text",
         {{"CLOCK.ZIP", "clock.zip", 11258, Dec2010}, {"CPU.TXT", "cpu.txt", 40, Dec2010}},
         "clock.zip    12/15/2010 06:34 PM  11258 Bytes  A clock for the taskbar\r\n"
         "             that sets itself\r\n"
         "cpu.txt      80386 processor manual\r\n",
         std::nullopt,
         "CLOCK.ZIP       11258  12-15-10  A clock for the taskbar\r\n"
         "                               | that sets itself\r\n"
         "CPU.TXT            40  12-15-10  80386 processor manual\r\n"},
        {"an index of a file server used as FILES.BBS",
         {{"ZIPTOOL.ZIP", "ziptool.zip", 20480, Dec2010}},
         "ziptool.zip  20480  2010-12-15  Tools for zip archives\r\n"
         "gone.zip     100  2010-12-15  No longer here\r\n"
         "README            500  12-15-10  A line in the board's form, of no file\r\n",
         std::nullopt,
         "ZIPTOOL.ZIP     20480  12-15-10  Tools for zip archives\r\n",
         2},
        {"4DOS, code page bytes, a quoted long name, several lines",
         {{"CAFE.TXT", "caf\x82.txt", 10, Nov91},
          {"LONGNA~1.ZIP", "Long name.zip", 20, Nov91},
          {"TOOL.EXE", "tool.exe", 30, Nov91}},
         std::nullopt,
         "caf\x82.txt Men\x81 of the caf\x82\r\n"
         "\"Long name.zip\" The long one\r\n"
         "tool.exe First line\\n  second, indented\\nthird\x04\xc2\r\n",
         "CAFE.TXT           10  11-25-91  Men\x81 of the caf\x82\r\n"
         "LONGNA~1.ZIP       20  11-25-91  The long one\r\n"
         "TOOL.EXE           30  11-25-91  First line\r\n"
         "                               |   second, indented\r\n"
         "                               | third\r\n"},
        {"a file whose name begins with %, and a size of eight digits",
         {{"%BIG.ISO", "%big.iso", 12345678, Nov91}},
         std::nullopt,
         std::nullopt,
         "%BIG.ISO     12345678  11-25-91\r\n"},
    };
    return cases;
}

TEST(DirFileCompose, EveryKindOfDescriptionFileKeepsItsLines) {
    for (const FormatCase& c : FormatCases()) {
        FolderContents folder;
        folder.cdPath = "E:\\F";
        folder.description = "F";
        folder.files = c.files;
        folder.filesBbs = c.filesBbs;
        folder.descriptIon = c.descriptIon;
        DirFileTally tally;
        std::vector<std::string> described;
        const std::string text = ComposeDirFile(folder, tally, described);
        // The header is the same for every case, so body holds only what the files and their
        // descriptions give.
        EXPECT_EQ(text, "Files in E:\\F\r\nF\r\nPATH \\F\r\n\r\n" + c.body) << c.what;
        EXPECT_EQ(tally.namesWithoutFile, c.namesWithoutFile) << c.what;
        const testing::PcbDirReading reading = testing::ReadPcbDirFile(text);
        // A line that begins with % is read as an include, not as a file. Such a file stands in
        // the text but is missing among the files read back, so one fewer is expected.
        const bool include = c.files.front().dosName.front() == '%';
        ASSERT_EQ(reading.files.size(), c.files.size() - (include ? 1 : 0)) << c.what;
        for (std::size_t i = 0; i < reading.files.size(); ++i) {
            // Every file is read back as the folder lists it, whatever line it stands on.
            const auto listed = std::find_if(
                c.files.begin(), c.files.end(),
                [&](const FolderFile& file) { return file.dosName == reading.files[i].name; });
            // Must hold before listed is used below: the end of the files must not be
            // dereferenced.
            ASSERT_NE(listed, c.files.end()) << c.what;
            EXPECT_EQ(reading.files[i].size, listed->size) << c.what;
            EXPECT_EQ(reading.files[i].date, DosDateText(listed->date)) << c.what;
        }
        EXPECT_TRUE(reading.faults.empty()) << c.what;
        // The case with % has that one file, so its line is the last one. In the other cases the
        // last line must not be an include; the test for empty lines guards back().
        EXPECT_EQ(!reading.lines.empty() &&
                      reading.lines.back().kind == testing::PcbDirLine::Kind::Include,
                  include)
            << c.what;
    }
}

TEST(DirFileCompose, FoldersDescribedGiveTheirDirFilesLineTwo) {
    FolderContents folder;
    folder.cdPath = "E:\\";
    folder.files = {{"README.TXT", "readme.txt", 12, Christmas94}};
    // described follows this order and not the order in which the lists name the folders.
    folder.folders = {{"GAMES", "games"}, {"GRAPHI~1", "Graphics Tools"}, {"UTILS", "utils"}};
    // The two lines about GAMES are joined with a blank, as a description has one line in the
    // header. The folder gets no line in this DIR file; its text goes only into described.
    folder.filesBbs =
        "GAMES        Games of the month\r\n"
        "             and of the year\r\n"
        "README.TXT   Read me first\r\n";
    // The date in front is removed as it is for files. The rest has 20 + 1 + 70 = 91 characters,
    // more than a line of 78 holds, so it ends at the blank after "painters".
    folder.descriptIon =
        "games not taken: FILES.BBS came first\r\n"
        "\"Graphics Tools\" 12-25-94 Viewers and painters " +
        std::string(70, 'x') + "\r\n";
    DirFileTally tally;
    std::vector<std::string> described;
    EXPECT_EQ(
        Composed(folder, tally, &described),
        "Files in E:\\\r\n\r\nPATH \\\r\n\r\nREADME.TXT         12  12-25-94  Read me first\r\n");
    // UTILS has no description but keeps its place with an empty string, so entry i always belongs
    // to folder i.
    EXPECT_EQ(described, (std::vector<std::string>{"Games of the month and of the year",
                                                   "Viewers and painters", ""}));
    // The folders named in the lists exist, so they do not count as names without a file.
    EXPECT_EQ(tally.namesWithoutFile, 0u);
}

TEST(AreaList, PathsWithAndWithoutDriveAndTheirDescriptions) {
    // The path ends at the first blank and the rest is the description. Lower case and forward
    // slashes are brought to one form, so \games/arcade is found as \GAMES\ARCADE.
    const AreaList list = ReadAreaList(
        "E:\\UTILS  Disk utilities\r\n"
        "\r\n"
        "\\games/arcade Arcade games\n"
        "e:\\ The whole CD\n");
    ASSERT_TRUE(list.error.empty()) << list.error;
    ASSERT_EQ(list.areas.size(), 3u);
    // The blank line makes no area but is counted, so line numbers in messages match what an
    // editor shows.
    EXPECT_EQ(list.areas[1].line, 3u);
    ASSERT_NE(AreaOf(list, "E:\\UTILS"), nullptr);
    EXPECT_EQ(AreaOf(list, "E:\\UTILS")->description, "Disk utilities");
    // A path written with a drive holds for that drive only; one without, as two lines below, is
    // found on F: though the list never names F:.
    EXPECT_EQ(AreaOf(list, "F:\\UTILS"), nullptr);
    ASSERT_NE(AreaOf(list, "F:\\GAMES\\ARCADE"), nullptr);
    EXPECT_EQ(AreaOf(list, "F:\\GAMES\\ARCADE")->description, "Arcade games");
    ASSERT_NE(AreaOf(list, "E:\\"), nullptr);
    EXPECT_EQ(AreaOf(list, "E:\\")->description, "The whole CD");
    // Only the exact folder matches: neither the entry for the root nor the one for \GAMES\ARCADE
    // covers E:\GAMES.
    EXPECT_EQ(AreaOf(list, "E:\\GAMES"), nullptr);

    const AreaList tooLong = ReadAreaList("\\A short\r\n\\B " + std::string(79, 'x') + "\r\n");
    EXPECT_EQ(tooLong.error, "line 2: the description has 79 characters, at most 78 fit");
}

}  // namespace
}  // namespace karvex
