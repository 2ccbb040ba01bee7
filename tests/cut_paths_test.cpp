// The count of cut paths per CD and the warning lines made of it.
#include "runs/cut_paths.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "dosview/dos_fs.h"

namespace karvex {
namespace {

// The length judged is the typed path plus the file name with its trailing blanks dropped, and 30
// characters is the most that is not cut. The pairs below stand on both sides of that limit.
TEST(DirFilePathIsCut, TypedPathAndNameWithoutItsBlanksAgainstTheField) {
    // 22 characters with the backslash, and a name of 8: exactly 30 fit.
    EXPECT_FALSE(DirFilePathIsCut("E:\\PCBOARD\\CDROM\\DIRS\\", "DIRABCDE    "));
    // One folder character more than above gives 23 + 8 = 31, so the same name is now cut.
    EXPECT_TRUE(DirFilePathIsCut("E:\\PCBOARD\\CDROM\\DIRS1\\", "DIRABCDE    "));
    // The 23-character path fits again with a short name: 23 + 4 = 27. Counting the name's blanks
    // would make it 35 and wrongly report a cut.
    EXPECT_FALSE(DirFilePathIsCut("E:\\PCBOARD\\CDROM\\DIRS1\\", "DIR1        "));
    // The name's filling does not count, though the record stores it.
    EXPECT_FALSE(DirFilePathIsCut(std::string(26, 'X'), "DIR1        "));
    // 27 + 4 = 31 is cut, where the line above with 26 + 4 = 30 is not.
    EXPECT_TRUE(DirFilePathIsCut(std::string(27, 'X'), "DIR1        "));
    EXPECT_FALSE(DirFilePathIsCut("E:\\", "DIR1        "));
}

// The drive letter and colon count towards the 30 characters, and an empty path is not cut.
TEST(DownloadPathIsCut, DriveAndPathAgainstTheField) {
    EXPECT_FALSE(DownloadPathIsCut(""));
    EXPECT_FALSE(DownloadPathIsCut("E:\\GAMES"));
    // 2 + 28 = 30 just fits; the next line with 2 + 29 = 31 is the first length that is cut.
    EXPECT_FALSE(DownloadPathIsCut("E:" + std::string(28, 'X')));
    EXPECT_TRUE(DownloadPathIsCut("E:" + std::string(29, 'X')));
}

// The board's names set for the length of a test, the DOSBox default after it.
struct BoardNamesScope {
    // The names are state shared by the whole program, so a test that changes them must give them
    // back. The destructor sets the default and not the earlier value: an inner scope that ends
    // would also undo an outer one.
    explicit BoardNamesScope(BoardEmulator emulator) { SetBoardNames(BoardView{emulator, false}); }
    ~BoardNamesScope() { SetBoardNames(BoardView{}); }
    // A copy would reset the names when it dies, while the first scope is still in use.
    BoardNamesScope(const BoardNamesScope&) = delete;
    BoardNamesScope& operator=(const BoardNamesScope&) = delete;
};

// A path opens only if its components pass the rule of the emulator set at the time; the three
// flags tell why it does not. More than one flag can be raised for one path.
TEST(BoardCanOpenPath, EachComponentByTheEmulatorsRule) {
    struct Case {
        std::string_view path;
        BoardEmulator emulator;
        bool opens, beyondAscii, notShort, refused;
    };
    // SUB_DI-1 has 8 characters and opens, SUB_DIR-1 has 9 and does not. SUBDIR1234 opens under
    // Host alone. LONGFOLDER before CAF\xc9 raises two flags, so the look goes on after a name
    // that is too long; but A=B before LONGFOLDER reports the refusal alone. A+B counts as no
    // short name, not as refused. Lower case and a closing backslash do no harm.
    const std::vector<Case> cases = {
        {"E:\\UTILS\\SUBDIR1", BoardEmulator::Dosbox, true, false, false, false},
        {"E:\\UTILS\\SUB_DI-1\\", BoardEmulator::Dosbox, true, false, false, false},
        {"E:\\UTILS\\SUB_DIR-1", BoardEmulator::Dosbox, false, false, true, false},
        {"E:\\UTILS\\SUBDIR1234", BoardEmulator::Dosbox, false, false, true, false},
        {"E:\\UTILS\\SUBDIR1234", BoardEmulator::DosboxX, false, false, true, false},
        {"E:\\UTILS\\SUBDIR1234", BoardEmulator::Host, true, false, false, false},
        {"E:\\LONGFOLDER\\A+B", BoardEmulator::Dosbox, false, false, true, false},
        {"E:\\A=B\\LONGFOLDER", BoardEmulator::Dosbox, false, false, false, true},
        {"E:\\A+B\\LONGFOLDER", BoardEmulator::Dosbox, false, false, true, false},
        {"E:\\LONGFOLDER\\CAF\xc9", BoardEmulator::Dosbox, false, true, true, false},
        {"E:\\utils\\subdir1", BoardEmulator::Dosbox, true, false, false, false},
        {"E:\\FILES.OLD\\X", BoardEmulator::Dosbox, true, false, false, false},
        {"E:\\", BoardEmulator::Dosbox, true, false, false, false},
    };
    for (const Case& c : cases) {
        // The scope lives for one row, so the emulator of one case cannot reach the next.
        const BoardNamesScope names(c.emulator);
        bool beyondAscii = false;
        bool notShort = false;
        bool refused = false;
        EXPECT_EQ(BoardCanOpenPath(c.path, beyondAscii, notShort, refused), c.opens) << c.path;
        EXPECT_EQ(beyondAscii, c.beyondAscii) << c.path;
        EXPECT_EQ(notShort, c.notShort) << c.path;
        EXPECT_EQ(refused, c.refused) << c.path;
    }
}

// Both cuts are counted apart from each other and from the number of records: the DIR10 record
// adds one to all three counts. A new CD number starts a new tally.
TEST(TallyRecord, CountsPerCdInTheOrderMet) {
    std::vector<CutPathTally> tallies;
    const std::string longPath = "E:\\A\\VERY\\LONG\\BOARD\\PATH\\";  // 26 characters
    TallyRecord(tallies, 1, longPath, "DIR1        ", "E:\\GAMES");
    // Both paths of this record are too long: 26 + 5 = 31 for the DIR file and 2 + 40 = 42 for the
    // download path.
    TallyRecord(tallies, 1, longPath, "DIR10       ", "E:" + std::string(40, 'G'));
    TallyRecord(tallies, 1, longPath, "DIR2        ", "E:\\UTILS");
    TallyRecord(tallies, 2, "F:\\", "DIR1        ", "F:\\X");
    // The assertion ends the test on a wrong size, since the lines below index both elements.
    ASSERT_EQ(tallies.size(), 2u);
    EXPECT_EQ(tallies[0].cdNumber, 1);
    EXPECT_EQ(tallies[0].dirFilesPath, longPath);
    EXPECT_EQ(tallies[0].records, 3u);
    EXPECT_EQ(tallies[0].cutDirFiles, 1u);  // only DIR10: 26 + 5 > 30
    EXPECT_EQ(tallies[0].cutDownloads, 1u);
    EXPECT_EQ(tallies[1].cdNumber, 2);
    EXPECT_EQ(tallies[1].records, 1u);
    EXPECT_EQ(tallies[1].cutDirFiles, 0u);
    EXPECT_EQ(tallies[1].cutDownloads, 0u);
}

// The warnings are made from the counts alone, so the tallies are filled by hand: CD number, typed
// path, records, cut DIR-file paths, cut download paths. CD 2 has no cuts and gets no line; CD 4
// has both kinds, joined by a semicolon in one line.
TEST(CutPathWarnings, OneLineForEachCdWithCutPaths) {
    std::vector<CutPathTally> tallies(4);
    tallies[0] = {1, "E:\\LONG\\PATH\\", 5, 3, 0};
    tallies[1] = {2, "F:\\", 4, 0, 0};
    tallies[2] = {3, "G:\\X\\", 2, 0, 1};
    tallies[3] = {4, "H:\\Y\\", 7, 7, 2};
    EXPECT_EQ(CutPathWarnings(tallies, false),
              "karvex: warning: CD 1, path E:\\LONG\\PATH\\: DIR-file path cut to 30 characters "
              "in 3 of 5 DIR.LST records\n"
              "karvex: warning: CD 3, path G:\\X\\: download path cut to 30 characters in 1 of 2 "
              "DIR.LST records\n"
              "karvex: warning: CD 4, path H:\\Y\\: DIR-file path cut to 30 characters in 7 of 7 "
              "DIR.LST records; download path cut to 30 characters in 2 of 7 DIR.LST records\n");
}

// Two ways to have nothing to say: a CD whose ten records are all whole, and no CD at all.
TEST(CutPathWarnings, NothingWhenNothingIsCut) {
    const std::vector<CutPathTally> tallies = {{1, "E:\\", 10, 0, 0}};
    EXPECT_EQ(CutPathWarnings(tallies, true), "");
    EXPECT_EQ(CutPathWarnings({}, true), "");
}

// A typed path can hold an escape byte, and sent raw, ESC [2J would clear the terminal's screen.
// As a glyph the byte is an arrow, and the rest stays plain text.
TEST(CutPathWarnings, TheTypedPathIsShownAsGlyphsNeverAsControlBytes) {
    // The literal is split after \x82 because E is a hexadecimal digit and would be read as part
    // of the escape.
    const std::vector<CutPathTally> tallies = {{1,
                                                "E:\\DONN\x82"
                                                "ES\x1b[2J\\",
                                                1, 1, 0}};
    const std::string utf8 = CutPathWarnings(tallies, true);
    EXPECT_NE(utf8.find("path E:\\DONN\xc3\xa9"
                        "ES\xe2\x86\x90[2J\\: "),
              std::string::npos)
        << utf8;
    // Without UTF-8 both the accented letter and the escape byte become a question mark.
    const std::string ascii = CutPathWarnings(tallies, false);
    EXPECT_NE(ascii.find("path E:\\DONN?ES?[2J\\: "), std::string::npos) << ascii;
}

// Paths no form of which the board opens under DOSBox, and DIR-file paths not from a drive's
// root: one line per CD, with the count and the reason.
TEST(CutPathWarnings, PathsTheBoardCannotOpen) {
    // PCBOARDF.ILE has 8 and 3 characters and fits the short form as it stands; its row passes a
    // true finding of the DOS view and expects the 8.3 reason. CAF\x82 with the same finding gets
    // the reason of its byte instead. The three paths that lack a drive, a root backslash or both
    // get the other kind of line, while dot components after a root give none.
    const struct {
        std::string dirFilesPath;
        std::string downloadPath;
        bool beyond;  // what the DOS view found of the DIR-file path
        std::string warning;
    } cases[] = {
        {"E:\\PCBOAR~1\\", "E:\\GAMES", false, ""},
        {"E:\\PCBOARDFILES\\", "E:\\GAMES", false,
         "karvex: warning: CD 1, path E:\\PCBOARDFILES\\: DIR-file path opens in no form under "
         "DOSBox in 1 of 1 DIR.LST records (names that are no 8.3 names)\n"},
        {"E:\\CAF\x82\\", "E:\\GAMES", true,
         "karvex: warning: CD 1, path E:\\CAF?\\: DIR-file path opens in no form under DOSBox in 1 "
         "of 1 DIR.LST records (bytes beyond ASCII)\n"},
        {"E:\\PCBOARDF.ILE\\", "E:\\GAMES", true,
         "karvex: warning: CD 1, path E:\\PCBOARDF.ILE\\: DIR-file path opens in no form under "
         "DOSBox in 1 of 1 DIR.LST records (names that are no 8.3 names)\n"},
        {"E:\\PCBOARD\\", "E:\\LONGFOLDER\\X", false,
         "karvex: warning: CD 1, path E:\\PCBOARD\\: download path opens in no form under DOSBox "
         "in "
         "1 of 1 DIR.LST records (names that are no 8.3 names)\n"},
        // A blank gives the reason the list check gives for the same path.
        {"E:\\PCBOARD\\", "E: \\UTILS\\DISK", false,
         "karvex: warning: CD 1, path E:\\PCBOARD\\: download path opens in no form under DOSBox "
         "in 1 of 1 DIR.LST records (a blank, which the board cannot take)\n"},
        {"PCBOARD\\", "E:\\GAMES", false,
         "karvex: warning: CD 1, path PCBOARD\\: the DIR-file path is not from a drive's root: its "
         "records open only where the board's current directory is the one this run had\n"},
        {"\\PCBOARD\\", "E:\\GAMES", false,
         "karvex: warning: CD 1, path \\PCBOARD\\: the DIR-file path is not from a drive's root: "
         "its records open only where the board's current directory is the one this run had\n"},
        {"E:PCBOARD\\", "E:\\GAMES", false,
         "karvex: warning: CD 1, path E:PCBOARD\\: the DIR-file path is not from a drive's root: "
         "its records open only where the board's current directory is the one this run had\n"},
        {"E:\\PCB\\..\\PCBOARD\\.\\", "E:\\GAMES", false, ""},
    };
    for (const auto& c : cases) {
        // A fresh list for each row keeps every count at 1 of 1. No names are set here, so the
        // expected texts rest on the DOSBox default being in force.
        std::vector<CutPathTally> tallies;
        TallyRecord(tallies, 1, c.dirFilesPath, "DIR1        ", c.downloadPath, c.beyond);
        EXPECT_EQ(CutPathWarnings(tallies, false), c.warning) << c.dirFilesPath;
    }
}

// The kinds are bits joined in one value, so several bytes of a kind still give one bit. Bytes
// from 32 up, with 0x7f and 0x80, are no control characters here.
TEST(TallyRecord, ControlCharactersInDownloadPathAndDescription) {
    EXPECT_EQ(ControlKindsIn("plain text ~\x7f\x80"), 0u);
    EXPECT_EQ(ControlKindsIn("a\tb"), unsigned{ControlTab});
    EXPECT_EQ(ControlKindsIn("a\nb\tc"), unsigned{ControlTab | ControlLineFeed});
    // The length is given because the text begins with a zero byte, at which a plain C string
    // would end.
    EXPECT_EQ(ControlKindsIn(std::string_view("\0\x1b\x1f", 3)), unsigned{ControlOther});
    // A control character at every place of a longer text, which is looked through eight
    // bytes at a time.
    for (std::size_t at = 0; at < 20; ++at) {
        // Twenty bytes make two whole groups of eight and a rest of four, so the tab is tried in
        // both.
        std::string text(20, 'x');
        text[at] = '\t';
        EXPECT_EQ(ControlKindsIn(text), unsigned{ControlTab}) << at;
        text[at] = '\x7f';
        // Neither 0x7f nor bytes with the top bit set may be taken for a control character,
        // wherever they fall in a group.
        EXPECT_EQ(ControlKindsIn(text + "\xff\xa0 abcdefgh"), 0u) << at;
    }

    std::vector<CutPathTally> tallies;
    // 35 blanks fill a whole description field; the text with the line feed below is padded to the
    // same length, 9 + 26.
    const std::string clean(35, ' ');
    TallyRecord(tallies, 1, "E:\\", "DIR1        ", "E:\\GAMES\t", false, clean);
    TallyRecord(tallies, 1, "E:\\", "DIR2        ", "E:\\UTILS", false,
                "Two\nlines" + std::string(26, ' '));
    // Two kinds in one description, a tab and a bell, still count as one record.
    TallyRecord(tallies, 1, "E:\\", "DIR3        ", "E:\\TEXT", false, "Tab\there, bell\x07");
    TallyRecord(tallies, 1, "E:\\", "DIR4        ", "E:\\OK", false, clean);
    // A control byte beyond the 30 bytes the record keeps of the download path is not in it.
    TallyRecord(tallies, 2, "F:\\", "DIR1        ", "F:\\ABCDEFGH\\ABCDEFGH\\ABCDEFGH\\X\t", false,
                clean);
    ASSERT_EQ(tallies.size(), 2u);
    EXPECT_EQ(tallies[0].controlDownloads, 1u);
    EXPECT_EQ(tallies[0].controlDownloadKinds, unsigned{ControlTab});
    EXPECT_EQ(tallies[0].controlDescriptions, 2u);
    EXPECT_EQ(tallies[0].controlDescriptionKinds,
              unsigned{ControlTab | ControlLineFeed | ControlOther});
    EXPECT_EQ(tallies[1].controlDownloads, 0u);
    // The parts of a line have a fixed order: cuts, paths that do not open, control characters in
    // download paths, then in descriptions. The kinds are also listed in a fixed order, tab first,
    // though the line feed was met before it.
    EXPECT_EQ(
        CutPathWarnings(tallies, false),
        "karvex: warning: CD 1, path E:\\: download path opens in no form under DOSBox in 1 of "
        "4 DIR.LST records (characters DOS refuses); control characters (tab) in the "
        "download path of 1 of 4 DIR.LST records: the board finds no folder by such a path; "
        "control "
        "characters (tab, line feed, other bytes below 32) in the description of 2 of 4 "
        "DIR.LST records: DIR and DIRG show them as they stand, and a line feed splits a "
        "line in two\n"
        "karvex: warning: CD 2, path F:\\: download path cut to 30 characters in 1 of 1 "
        "DIR.LST records; download path opens in no form under DOSBox in 1 of 1 DIR.LST "
        "records (characters DOS refuses)\n");
}

// Entries DOSBox-X shows by one name, opening one only: each named once for its CD, after the
// CD's other warnings of its records, even where every record opens.
TEST(CutPathWarnings, EntriesTheBoardShowsByOneNameAreNamedOnce) {
    std::vector<CutPathTally> tallies;
    // This text differs from the later ones, so it would show in the warning if it were kept.
    TallyShadowing(tallies, "DATA is data, never Data");  // no CD yet: nothing to note it in
    TallyRecord(tallies, 1, "E:\\DATA\\", "DIR1", "E:\\GAMES", false, "D", 0);
    TallyShadowing(tallies, "DATA is data, never Data, DATA");
    // An empty text adds nothing, not even a separator.
    TallyShadowing(tallies, "");
    TallyRecord(tallies, 1, "E:\\DATA\\", "DIR2", "E:\\GAMES", false, "D", 0);
    // The same text again for the same CD is dropped, while the new one on the next line is added
    // after a semicolon.
    TallyShadowing(tallies, "DATA is data, never Data, DATA");
    TallyShadowing(tallies, "DIR2 is DIR2, never dir2");
    // CD 2 has nothing noted and nothing cut, so it gets a tally but no line.
    TallyRecord(tallies, 2, "F:\\", "DIR1", "F:\\GAMES", false, "D", 0);
    ASSERT_EQ(tallies.size(), 2u);
    EXPECT_EQ(CutPathWarnings(tallies, false),
              "karvex: warning: CD 1, path E:\\DATA\\: DOSBox-X shows several host entries by "
              "one name and opens one only, so that the DIR files of the others are in no "
              "record: DATA is data, never Data, DATA; DIR2 is DIR2, never dir2\n");
}

}  // namespace
}  // namespace karvex
