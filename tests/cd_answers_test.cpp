// The dialogue's answers from the command line: --cd values taken apart, the bytes they stand
// for, and whole runs given them, compared byte for byte with runs given the same answers on
// standard input; the usage errors, which touch no file of the board.
#include "setup/cd_answers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "expected_output.h"
#include "program_runner.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::Answers;
using testing::DirText;
using testing::FileExists;
using testing::ProgramResult;
using testing::ReadFile;
using testing::RunKarvex;
using testing::TempDir;
using testing::WriteFile;

// The cut is made at the last equals sign, so "E:\A=B=C" gives path "E:\A=B" and drive "C". A
// value without one takes its drive from the letter before the path's own colon, as "E:" gives
// "E".
TEST(CdAnswers, ValuesTakenApartAtTheLastEquals) {
    struct Case {
        std::string value;
        std::string path;
        std::string drive;
    };
    // Both parts are kept as typed: a lower-case letter stays lower-case, and "F:" keeps its
    // colon. A path without a letter of its own, such as "../cds/cd1", passes because "=e"
    // supplies the drive.
    const std::vector<Case> cases = {
        {"E:\\PCBOARD", "E:\\PCBOARD", "E"},
        {"e:\\pcboard", "e:\\pcboard", "e"},
        {"E:\\PCBOARD=f", "E:\\PCBOARD", "f"},
        {"E:\\PCBOARD=F:", "E:\\PCBOARD", "F:"},
        {"../cds/cd1=e", "../cds/cd1", "e"},
        {"E:\\A=B=C", "E:\\A=B", "C"},
        {"E:", "E:", "E"},
        {"E:\\MY CD", "E:\\MY CD", "E"},
    };
    for (const Case& c : cases) {
        const CdValue value = ParseCdValue(c.value);
        EXPECT_EQ(value.error, "") << c.value;
        EXPECT_EQ(value.answer.path, c.path) << c.value;
        EXPECT_EQ(value.answer.drive, c.drive) << c.value;
    }
}

TEST(CdAnswers, ValuesThatCannotStandAsAnswers) {
    const std::string cannotStand =
        "PATH cannot stand as an answer of the dialogue (a control character, a comma, a quote "
        "at its start, a blank at either end, or more than 255 characters)";
    // Some rows break two rules and so pin the order of the checks: the values that begin with a
    // quote or a blank have no drive letter in front either, yet the complaint is about the
    // characters. The last row is 3 + 253 = 256 characters, one above the limit.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "'': PATH is empty"},
        {"=E", "'=E': PATH is empty"},
        {"E:\\X=", "'E:\\X=': '' is not a drive letter A to Z"},
        {"E:\\X=1", "'E:\\X=1': '1' is not a drive letter A to Z"},
        {"E:\\X=EF", "'E:\\X=EF': 'EF' is not a drive letter A to Z"},
        {"E:\\X=\xc4", "'E:\\X=\xc4': '\xc4' is not a drive letter A to Z"},
        {"/mnt/cd1", "'/mnt/cd1': PATH has no drive letter: give the CD-ROM drive as PATH=LETTER"},
        {"PCBOARD", "'PCBOARD': PATH has no drive letter: give the CD-ROM drive as PATH=LETTER"},
        {"1:\\X", "'1:\\X': PATH has no drive letter: give the CD-ROM drive as PATH=LETTER"},
        {"E:\\A,B", "'E:\\A,B': " + cannotStand},
        {"\"E:\\A\"", "'\"E:\\A\"': " + cannotStand},
        {" E:\\A", "' E:\\A': " + cannotStand},
        {"E:\\A =E", "'E:\\A =E': " + cannotStand},
        {"E:\\A\tB", "'E:\\A\tB': " + cannotStand},
        {"E:\\A\rB", "'E:\\A\rB': " + cannotStand},
        {"E:\\" + std::string(253, 'A'), "'E:\\" + std::string(253, 'A') + "': " + cannotStand},
    };
    // Each message quotes the whole value, not just the part at fault; the option's name is the
    // same for all rows and is put in front here.
    for (const auto& [value, error] : cases)
        EXPECT_EQ(ParseCdValue(value).error, "option '--cd': " + error) << value;
    // 255 characters still fit an answer.
    EXPECT_EQ(ParseCdValue("E:\\" + std::string(252, 'A')).error, "");
}

TEST(CdAnswers, BytesOfTheDialogue) {
    // A single CD answers "n" to the multi-CD question and gives no count; two CDs answer "y" and
    // then "2". Path and drive follow for each CD, each answer ended by a carriage return alone.
    EXPECT_EQ(CdAnswerBytes(std::vector<CdAnswer>{{"E:\\PCBOARD", "E"}}), "n\rE:\\PCBOARD\rE\r");
    EXPECT_EQ(CdAnswerBytes(std::vector<CdAnswer>{{"E:\\", "e"}, {"F:\\X", "F:"}}),
              "y\r2\rE:\\\re\rF:\\X\rF:\r");
}

// Three CDs in folders, mapped as the board's drives E, F and G, and two boards to run in.
struct ThreeCds {
    TempDir dir;
    // The folder is "pcboard" in lower case while the tests ask for E:\PCBOARD, so these runs also
    // depend on names being found whatever their case. The .keep files are there to make the two
    // board folders exist before a run starts in them.
    ThreeCds() {
        WriteFile(dir / "cds/cd1/pcboard/DIR1", DirText("Arcade games", "PATH \\GAMES"));
        WriteFile(dir / "cds/cd1/pcboard/DIR2", DirText("Disk utilities", "PATH \\UTILS"));
        WriteFile(dir / "cds/cd2/DIR1", DirText("Ham radio", "PATH \\RADIO"));
        WriteFile(dir / "cds/cd3/lists/DIR1", DirText("Clip art", "PATH \\ART\\CLIPS"));
        WriteFile(dir / "cds/cd3/lists/DIR5", DirText("Fonts", "PATH \\ART\\FONTS"));
        WriteFile(dir / "piped/.keep", "");
        WriteFile(dir / "given/.keep", "");
    }
    // The slash binds tighter than the plus, so the path is joined first and the letter with its
    // equals sign is then put in front.
    std::vector<std::string> Drives() const {
        return {"--drive", "E=" + dir / "cds/cd1", "--drive", "F=" + dir / "cds/cd2",
                "--drive", "G=" + dir / "cds/cd3"};
    }
    // Runs the same answers on standard input in one board and as --cd options in the other,
    // and compares standard output and the three files byte for byte.
    void Compare(const std::vector<std::pair<std::string, std::string>>& cds,
                 const std::vector<std::string>& cdOptions) const {
        // Both runs get the same drive table, which leaves the way the answers arrive as the only
        // intended difference.
        const ProgramResult piped = RunKarvex(Answers(cds), dir / "piped", Drives());
        std::vector<std::string> args = Drives();
        args.insert(args.end(), cdOptions.begin(), cdOptions.end());
        // Standard input holds answers that differ: the run must not read them.
        const ProgramResult given = RunKarvex("y\r9\rX:\\\rx\r", dir / "given", args);
        EXPECT_EQ(piped.exitCode, 0) << piped.out << piped.err;
        EXPECT_EQ(given.exitCode, 0) << given.out << given.err;
        EXPECT_EQ(given.out, piped.out);
        EXPECT_EQ(given.err, piped.err);
        // Existence is checked apart from the contents, so that equal reads alone do not pass for
        // a written file. The loop variable is a std::string because the names are joined to the
        // folder with a plus.
        for (const std::string name : {"DLPATH.LST", "DIR.LST", "DIR"}) {
            EXPECT_TRUE(FileExists(dir / ("given/" + name))) << name;
            EXPECT_EQ(ReadFile(dir / ("given/" + name)), ReadFile(dir / ("piped/" + name))) << name;
        }
    }
};

TEST(CdAnswersEndToEnd, OneCdAsThePipedRun) {
    const ThreeCds cds;
    cds.Compare({{"E:\\PCBOARD", "E"}}, {"--cd", "E:\\PCBOARD"});
    // Two runs that both missed a DIR file would still compare equal, so one expected record is
    // looked for by name.
    EXPECT_NE(ReadFile(cds.dir / "given/DIR.LST").find("E:\\PCBOARD\\DIR2"), std::string::npos);
    // The drive given behind the path, in the option's other form.
    cds.Compare({{"e:\\pcboard", "f"}}, {"--cd=e:\\pcboard=f"});
    // The second comparison runs in boards that already hold the first one's lists, and only the
    // F: lines remain. The DIR files were still found through E:; the drive answer decides just
    // the letter of the download paths.
    EXPECT_EQ(ReadFile(cds.dir / "given/DLPATH.LST"), "F:\\GAMES\\\r\nF:\\UTILS\\\r\n");
}

TEST(CdAnswersEndToEnd, ThreeCdsAsThePipedRun) {
    const ThreeCds cds;
    // H is not in the drive table, and the run still succeeds: the letter behind the equals sign
    // is written into the lists, while the search goes through G:.
    cds.Compare({{"E:\\PCBOARD", "E"}, {"F:\\", "F"}, {"G:\\LISTS", "H"}},
                {"--cd", "E:\\PCBOARD", "--cd", "F:\\", "--cd", "G:\\LISTS=H"});
    EXPECT_EQ(
        ReadFile(cds.dir / "given/DLPATH.LST"),
        "E:\\GAMES\\\r\nE:\\UTILS\\\r\nF:\\RADIO\\\r\nH:\\ART\\CLIPS\\\r\nH:\\ART\\FONTS\\\r\n");
}

TEST(CdAnswersEndToEnd, UsageErrorsTouchNoFileOfTheBoard) {
    const ThreeCds cds;
    const std::string board = cds.dir / "given";
    WriteFile(board + "/DLPATH.LST", "old line\r\n");
    // The second row has a good CD before the bad one, so every value must be checked before
    // anything is written. The row of 80 letters is well below the 255 characters an answer may
    // have and is refused for the search instead.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--cd", "X:\\PCBOARD"},
         "option '--cd': 'X:\\PCBOARD': drive X: is not in the drive table (--drive, --dosbox)"},
        {{"--cd", "E:\\PCBOARD", "--cd", "E:\\NOWHERE"},
         "option '--cd': 'E:\\NOWHERE': no such directory"},
        {{"--cd", "E:\\PCBOARD\\DIR1"}, "option '--cd': 'E:\\PCBOARD\\DIR1': no such directory"},
        {{"--cd", "E:\\PCBOARD=5"},
         "option '--cd': 'E:\\PCBOARD=5': '5' is not a drive letter A to Z"},
        {{"--cd"}, "option '--cd' requires an argument"},
        {{"--cd", "E:\\" + std::string(80, 'A')},
         "option '--cd': 'E:\\" + std::string(80, 'A') + "': the path is too long to search"},
    };
    // All cases share one board, so a file left by one case would also fail those after it.
    for (const auto& [options, error] : cases) {
        std::vector<std::string> args = cds.Drives();
        args.insert(args.end(), options.begin(), options.end());
        const ProgramResult result = RunKarvex("", board, args);
        EXPECT_EQ(result.exitCode, 2) << error;
        // Empty standard output shows that the dialogue had not begun when the error was found.
        EXPECT_EQ(result.out, "") << error;
        EXPECT_EQ(result.err, "karvex: " + error + "\nTry 'karvex --help' for more information.\n");
        EXPECT_EQ(ReadFile(board + "/DLPATH.LST"), "old line\r\n") << error;
        EXPECT_FALSE(FileExists(board + "/DIR.LST")) << error;
        EXPECT_FALSE(FileExists(board + "/DIR")) << error;
    }
}

}  // namespace
}  // namespace karvex
