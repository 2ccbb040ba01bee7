// The command line: the parser on tables of argument lists, its texts, and the real program
// with options, its usage errors and their effect on the lists.
#include "setup/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "expected_output.h"
#include "host/process.h"
#include "program_runner.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::FileExists;
using testing::ReadFile;
using testing::Record;
using testing::RunKarvex;
using testing::TempDir;
using testing::WriteFile;

// Stands in for the program's start: args holds what follows the program name, and utf8 says how
// the bytes of a text are to be read. Most cases keep the default; the code page test also passes
// false.
CommandLine Parse(const std::vector<std::string>& args, bool utf8 = true) {
    // The views point into the strings of args and own nothing, so args has to outlive the call.
    // It does even for a braced list written at the call, which lives to the end of the full
    // expression.
    const std::vector<std::string_view> views(args.begin(), args.end());
    return ParseCommandLine(views, utf8);
}

// Accepted command lines, each with the values the parser has to report. A row whose action is
// Help or Version may carry a bad argument behind it, and must still come back without an error.
TEST(CommandLine, OptionsTakenInOrder) {
    const struct {
        std::vector<std::string> args;
        CommandAction action;
        // No value means the option was not given, and an empty string means it was given with
        // empty text. The two must stay apart, because without the option the program writes its
        // built-in banner line, while "--advert=" leaves that line blank.
        std::optional<std::string> advert;
        bool fresh;
    } cases[] = {
        {{}, CommandAction::Run, std::nullopt, false},
        {{"--fresh"}, CommandAction::Run, std::nullopt, true},
        {{"--advert", "My BBS"}, CommandAction::Run, "My BBS", false},
        {{"--advert=My BBS", "--fresh"}, CommandAction::Run, "My BBS", true},
        {{"--advert="}, CommandAction::Run, "", false},
        {{"--advert", "A=B"}, CommandAction::Run, "A=B", false},
        // The value of an option that takes one is the next argument, whatever it looks like.
        {{"--advert", "--fresh"}, CommandAction::Run, "--fresh", false},
        {{"--advert", "-"}, CommandAction::Run, "-", false},
        {{"--advert", "One", "--advert", "Two"}, CommandAction::Run, "Two", false},
        {{"--"}, CommandAction::Run, std::nullopt, false},
        {{"--fresh", "--"}, CommandAction::Run, std::nullopt, true},
        {{"--help"}, CommandAction::Help, std::nullopt, false},
        {{"--version"}, CommandAction::Version, std::nullopt, false},
        // --help and --version act at once: what follows them is not read.
        {{"--help", "--bogus"}, CommandAction::Help, std::nullopt, false},
        {{"--version", "--help"}, CommandAction::Version, std::nullopt, false},
        {{"--fresh", "--help", "extra"}, CommandAction::Help, std::nullopt, true},
        // -h is --help; its letters are taken in order as getopt takes them.
        {{"-h"}, CommandAction::Help, std::nullopt, false},
        {{"-h", "--bogus"}, CommandAction::Help, std::nullopt, false},
        {{"-hx"}, CommandAction::Help, std::nullopt, false},
        {{"--fresh", "-h"}, CommandAction::Help, std::nullopt, true},
    };
    for (const auto& c : cases) {
        // The trace puts each argument in brackets, so that the two spellings differ in a failure
        // message: [--advert][My BBS] against [--advert=My BBS]. An empty argument shows as [].
        std::ostringstream name;
        for (const std::string& arg : c.args)
            name << '[' << arg << ']';
        SCOPED_TRACE(name.str());
        const CommandLine line = Parse(c.args);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.advert, c.advert);
        // A --fresh read before --help stays set, although the action is then Help; the parser
        // does not reset what it took earlier.
        EXPECT_EQ(line.fresh, c.fresh);
        EXPECT_EQ(line.error, "");
    }
}

// Each row has to end in UsageError with exactly this text. Where a row holds several doubtful
// arguments, the expected text fixes which one is reported: "-x --help" names x, and the help
// request behind it does not rescue the line.
TEST(CommandLine, UsageErrorsNameTheCulprit) {
    // One character more than the 79 that fit, so the row that uses it tests the first length that
    // is refused. The longest accepted text is in the code page test.
    const std::string tooLong(80, 'x');
    const struct {
        std::vector<std::string> args;
        // The message alone: UsageErrorText puts the program name before it and the hint about
        // --help after it. An option given as "--bogus=1" is named without its value, and names
        // are matched whole and by case, so "--hel" and "--HELP" are both unknown.
        std::string error;
    } cases[] = {
        {{"--hel"}, "unrecognized option '--hel'"},
        {{"--helpme"}, "unrecognized option '--helpme'"},
        {{"--HELP"}, "unrecognized option '--HELP'"},
        {{"--bogus=1"}, "unrecognized option '--bogus'"},
        {{"---help"}, "unrecognized option '---help'"},
        {{"--fresh", "--frezh"}, "unrecognized option '--frezh'"},
        {{"-xh"}, "invalid option -- 'x'"},
        {{"-H"}, "invalid option -- 'H'"},
        {{"-x", "--help"}, "invalid option -- 'x'"},
        {{"--advert"}, "option '--advert' requires an argument"},
        {{"--fresh", "--advert"}, "option '--advert' requires an argument"},
        {{"--help=yes"}, "option '--help' doesn't allow an argument"},
        {{"--fresh="}, "option '--fresh' doesn't allow an argument"},
        {{"--version=2"}, "option '--version' doesn't allow an argument"},
        {{"board"}, "extra operand 'board'"},
        {{"-"}, "extra operand '-'"},
        {{"--fresh", "board"}, "extra operand 'board'"},
        // After "--" nothing is an option, and the program takes no operands.
        {{"--", "--help"}, "extra operand '--help'"},
        {{"--", "--"}, "extra operand '--'"},
        {{"--advert", tooLong}, "option '--advert': TEXT has 80 characters, at most 79 fit"},
        {{"--advert", "tab\there"}, "option '--advert': TEXT holds the control character 9"},
        {{"--advert=bell\a"}, "option '--advert': TEXT holds the control character 7"},
        {{"--advert", "del\x7f"}, "option '--advert': TEXT holds the control character 127"},
        {{"--advert", "\xe2\x82\xac 5"},
         "option '--advert': TEXT holds '\xe2\x82\xac', "
         "which code page 437 lacks"},
        // A picture glyph of a control byte would put the control byte into DIR.
        {{"--advert", "\xe2\x98\xba"},
         "option '--advert': TEXT holds '\xe2\x98\xba', "
         "which code page 437 lacks"},
        {{"--advert", "caf\xe9"}, "option '--advert': TEXT is not valid UTF-8"},
        {{"--advert", "\xc3"}, "option '--advert': TEXT is not valid UTF-8"},
        {{"--advert", "\xc0\xa0"}, "option '--advert': TEXT is not valid UTF-8"},
        {{"--drive"}, "option '--drive' requires an argument"},
        {{"--drive", "E/srv/cd1"},
         "option '--drive': 'E/srv/cd1': no '=' between the drive letter and the folder "
         "(LETTER=FOLDER)"},
        {{"--drive=9=/srv"}, "option '--drive': '9=/srv': '9' is not a drive letter A to Z"},
        {{"--drive", "E=/a", "--drive=E:=/b", "--bogus"}, "unrecognized option '--bogus'"},
        {{"--dosbox"}, "option '--dosbox' requires an argument"},
        {{"--dosbox="}, "option '--dosbox': FILE is empty"},
        {{"--dosbox", "a.conf", "--dosbox=b.conf"}, "option '--dosbox' is given twice"},
        {{"--dosbox-cwd", "/srv/board"},
         "option '--dosbox-cwd' needs '--dosbox FILE': it names the folder DOSBox is started in "
         "for that configuration"},
        {{"--dosbox", "a.conf", "--dosbox-cwd="}, "option '--dosbox-cwd': DIR is empty"},
        {{"--dosbox-cwd=a", "--dosbox-cwd", "b", "--dosbox", "c"},
         "option '--dosbox-cwd' is given twice"},
        {{"--emulator"}, "option '--emulator' requires an argument"},
        {{"--emulator", "DOSBox"},
         "option '--emulator': 'DOSBox' is none of 'dosbox', 'dosbox-x' and 'host'"},
        {{"--emulator="}, "option '--emulator': '' is none of 'dosbox', 'dosbox-x' and 'host'"},
        {{"--emulator=host", "--emulator", "dosbox"}, "option '--emulator' is given twice"},
        {{"--emulator=host", "--list"}, "option '--emulator' has no effect with '--list'"},
    };
    for (const auto& c : cases) {
        std::ostringstream name;
        for (const std::string& arg : c.args)
            name << '[' << arg << ']';
        SCOPED_TRACE(name.str());
        const CommandLine line = Parse(c.args);
        EXPECT_EQ(line.action, CommandAction::UsageError);
        // Drive E given twice is not an error at this stage: the row with "E=/a" and "E:=/b"
        // expects the complaint about --bogus instead.
        EXPECT_EQ(line.error, c.error);
    }
}

// With --list or --from-text the parser takes one operand, the list file, which is refused as an
// extra operand in a plain run. The test goes on to --graphics and --sort, and to the combinations
// of options that exclude each other.
TEST(CommandLine, TextFormOfTheListTakesItsFileAsOperand) {
    const struct {
        std::vector<std::string> args;
        CommandAction action;
        std::string textFile;
        // DIR.LST is the default when no operand is given. The operand may stand before the
        // option, as in "old.lst --list", so the parser cannot refuse it on sight; and after "--"
        // it may begin with a dash.
        std::string listFile;
    } cases[] = {
        {{"--list"}, CommandAction::List, "", "DIR.LST"},
        {{"--list", "board/DIR.LST"}, CommandAction::List, "", "board/DIR.LST"},
        {{"old.lst", "--list"}, CommandAction::List, "", "old.lst"},
        {{"--list", "--", "-odd"}, CommandAction::List, "", "-odd"},
        {{"--from-text", "dir.txt"}, CommandAction::FromText, "dir.txt", "DIR.LST"},
        {{"--from-text=dir.txt", "new.lst"}, CommandAction::FromText, "dir.txt", "new.lst"},
    };
    for (const auto& c : cases) {
        // The trace takes the first argument, so a row added here needs at least one.
        SCOPED_TRACE(c.args[0]);
        const CommandLine line = Parse(c.args);
        // An assertion rather than an expectation: after a usage error the file names below would
        // tell nothing, and the parser's own message explains the failure better.
        ASSERT_EQ(line.action, c.action) << line.error;
        EXPECT_EQ(line.textFile, c.textFile);
        EXPECT_EQ(line.listFile, c.listFile);
    }

    EXPECT_TRUE(Parse({"--graphics"}).graphics);
    EXPECT_FALSE(Parse({"--fresh"}).graphics);
    // The sort kinds and their bytes.
    EXPECT_FALSE(Parse({"--fresh"}).sort.has_value());
    // Both spellings are run for each kind, and the number is what the option's value has to
    // equal: "date-desc" gives 4. The value 0 for "none" is a given value, distinct from the empty
    // optional of a command line without --sort.
    for (const auto& [kind, byte] :
         {std::pair{"none", 0}, std::pair{"name", 1}, std::pair{"date", 2},
          std::pair{"name-desc", 3}, std::pair{"date-desc", 4}}) {
        EXPECT_EQ(Parse({"--sort", kind}).sort, byte) << kind;
        // The std::string is needed because two character pointers cannot be added.
        EXPECT_EQ(Parse({std::string("--sort=") + kind}).sort, byte) << kind;
    }

    // An option that would do nothing with the chosen action is an error, not silently ignored,
    // whichever of the two comes first: "--advert A --from-text t" is refused just as "--list
    // --fresh" is. With --make-dirs the wording differs, "does nothing with" in place of "has no
    // effect with".
    const struct {
        std::vector<std::string> args;
        std::string error;
    } errors[] = {
        {{"--list", "a", "b"}, "extra operand 'b'"},
        {{"--list", "--list"}, "option '--list' is given twice"},
        {{"--list", "--from-text", "t"}, "options '--list' and '--from-text' exclude each other"},
        {{"--from-text"}, "option '--from-text' requires an argument"},
        {{"--from-text="}, "option '--from-text': TEXT is empty"},
        {{"--list", ""}, "the FILE operand is empty"},
        {{"--list", "--fresh"}, "option '--fresh' has no effect with '--list'"},
        {{"--advert", "A", "--from-text", "t"},
         "option '--advert' has no effect with '--from-text'"},
        {{"--from-text", "t", "--drive", "E=/srv"},
         "option '--drive' has no effect with '--from-text'"},
        {{"--graphics", "board"}, "extra operand 'board'"},
        {{"--graphics", "--list"}, "option '--graphics' has no effect with '--list'"},
        {{"--make-dirs", "cd", "dirs", "--graphics"},
         "option '--graphics' does nothing with --make-dirs"},
        {{"--sort", "Name"},
         "option '--sort': KIND 'Name' is none of none, name, date, name-desc, date-desc"},
        {{"--sort=1"},
         "option '--sort': KIND '1' is none of none, name, date, name-desc, date-desc"},
        {{"--sort"}, "option '--sort' requires an argument"},
        {{"--sort", "name", "--sort=date"}, "option '--sort' is given twice"},
        {{"--sort", "date", "--list"}, "option '--sort' has no effect with '--list'"},
        {{"--check", "--sort", "date"}, "option '--sort' has no effect with '--check'"},
        {{"--check", "--graphics"}, "option '--graphics' has no effect with '--check'"},
        {{"--make-dirs", "cd", "dirs", "--sort", "name"},
         "option '--sort' does nothing with --make-dirs"},
    };
    for (const auto& c : errors) {
        // The expected message serves as the trace, since it differs from row to row while the
        // first argument often does not.
        SCOPED_TRACE(c.error);
        const CommandLine line = Parse(c.args);
        EXPECT_EQ(line.action, CommandAction::UsageError);
        EXPECT_EQ(line.error, c.error);
    }
}

// Drives keep the order in which they were given, one entry for each --drive, and other options
// may stand between them.
TEST(CommandLine, DrivesInTheUsualLongOptionForms) {
    const CommandLine line = Parse({"--drive", "E=/srv/cd1", "--drive=f:=cds/two", "--dosbox",
                                    "~/.dosbox/dosbox.conf", "--drive", "e=/srv/again"});
    EXPECT_EQ(line.action, CommandAction::Run);
    // This must hold before the entries are indexed below.
    ASSERT_EQ(line.drives.size(), 3u);
    EXPECT_EQ(line.drives[0].letter, 'E');
    // Paths are kept as typed: "cds/two" stays relative, and the tilde in the --dosbox value is
    // not expanded by the parser.
    EXPECT_EQ(line.drives[0].path, "/srv/cd1");
    // The origin quotes the whole argument, in the same form that the parser's own errors about
    // --drive use.
    EXPECT_EQ(line.drives[0].origin, "option '--drive': 'E=/srv/cd1'");
    // "f:=cds/two" gives F: the letter is raised to upper case and the optional colon before the
    // equals sign is dropped.
    EXPECT_EQ(line.drives[1].letter, 'F');
    EXPECT_EQ(line.drives[1].path, "cds/two");
    // The same letter twice is found when the table is made, beside the configuration.
    EXPECT_EQ(line.drives[2].letter, 'E');
    EXPECT_EQ(line.dosbox, "~/.dosbox/dosbox.conf");
    EXPECT_FALSE(Parse({}).dosbox.has_value());
    EXPECT_FALSE(line.dosboxCwd.has_value());
    // --dosbox-cwd needs --dosbox but may come before it, so the parser can judge the pair only
    // after it has read all the arguments.
    const CommandLine started = Parse({"--dosbox-cwd=/srv/board", "--dosbox", "d.conf"});
    EXPECT_EQ(started.action, CommandAction::Run);
    EXPECT_EQ(started.dosboxCwd, "/srv/board");
    EXPECT_TRUE(Parse({}).drives.empty());
    EXPECT_FALSE(Parse({}).emulator.has_value());
    EXPECT_EQ(Parse({"--emulator", "host"}).emulator, BoardEmulator::Host);
    // --emulator goes together with --check, while it is refused with --list.
    EXPECT_EQ(Parse({"--emulator=dosbox", "--check"}).emulator, BoardEmulator::Dosbox);
    EXPECT_EQ(Parse({"--emulator", "dosbox-x"}).emulator, BoardEmulator::DosboxX);
}

TEST(CommandLine, AdvertTextBecomesCodePage437) {
    // The limit counts characters of code page 437, not bytes typed: 39 blanks and 40
    // e-acutes are 79 characters, 119 bytes.
    std::string longestTyped(39, ' ');
    std::string longestBytes(39, ' ');
    // Each round adds two typed bytes and one byte of the code page. A limit that counted typed
    // bytes would see 39 + 80 = 119 and refuse this text, which is exactly as long as allowed.
    for (int i = 0; i < 40; ++i) {
        longestTyped += "\xc3\xa9";
        longestBytes += '\x82';
    }
    // The literals are split where a letter that is also a hex digit follows an escape: without
    // the break, the "be" of "ber" would be read as part of \x9c.
    const struct {
        std::string typed;
        bool utf8;
        std::string bytes;
    } cases[] = {
        {"Plain ASCII ~ 123", true, "Plain ASCII ~ 123"},
        {"Caf\xc3\xa9 \xc3\x9c"
         "ber \xe2\x94\x82",
         true,
         "Caf\x82 \x9a"
         "ber \xb3"},
        {"\xc2\xa0nbsp", true,
         "\xff"
         "nbsp"},
        {longestTyped, true, longestBytes},
        // Under another locale bytes are taken as they stand.
        {"Caf\xe9 \xb3", false, "Caf\xe9 \xb3"},
        {"\xe2\x82\xac", false, "\xe2\x82\xac"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The flag takes the place of the locale, so both readings can be tested without changing
        // the environment. The euro sign shows the difference: as UTF-8 it is an error, as plain
        // bytes its three bytes pass unchanged.
        const CommandLine line = Parse({"--advert", c.typed}, c.utf8);
        ASSERT_EQ(line.action, CommandAction::Run) << line.error;
        EXPECT_EQ(line.advert, c.bytes);
    }
}

// The width is checked line by line, then the text is searched for its fixed parts.
TEST(CommandLine, HelpListsEveryOptionWithinTheLineWidth) {
    const std::string help = HelpText();
    std::istringstream lines(help);
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        ++count;
        EXPECT_LE(line.size(), 79u) << line;
    }
    // Without this an empty help text would pass the width check, as the loop would have had no
    // line to test.
    EXPECT_GT(count, 5);
    // A search backwards from position 0 can match only there, so this tests how the text begins.
    EXPECT_EQ(help.rfind("Usage: karvex [OPTION]...\n", 0), 0u);
    // The option entries start with a line break and two blanks and end in two blanks, so an
    // option merely mentioned in another one's description does not count as listed.
    for (const char* needle :
         {"\n  --advert TEXT  ", "\n  --fresh  ", "\n  --graphics  ", "\n  --list  ",
          "\n  --sort KIND  ", "\n  --from-text TEXT  ", "\n  or:  karvex --list [FILE]\n",
          "\n  -h, --help  ", "\n  --version  ", "\n  --  ", "standard input", "Exit status",
          " 130 "})
        EXPECT_NE(help.find(needle), std::string::npos) << needle;
    // The last line names the documentation as this host has it.
    EXPECT_TRUE(
        help.ends_with("\n\nFull documentation: " + std::string(DocumentationPlace()) + "\n"))
        << help;
}

TEST(CommandLine, VersionAndUsageErrorTexts) {
    // The caller passes the place of the license, which keeps this test independent of where the
    // program is installed.
    const std::string version = VersionText("/usr/share/doc/karvex/copyright");
    EXPECT_EQ(version.rfind("KARVEX ", 0), 0u);
    EXPECT_NE(version.find("\nCopyright (c) 2026 the KARVEX authors\n"), std::string::npos);
    // The place stands between "License MIT: " and a semicolon. The test of the real program's
    // --version cuts it out by these two marks, so a change of this wording has to be made there
    // too.
    EXPECT_NE(version.find("\nLicense MIT: /usr/share/doc/karvex/copyright; "), std::string::npos);
    EXPECT_EQ(UsageErrorText("unrecognized option '--hel'"),
              "karvex: unrecognized option '--hel'\n"
              "Try 'karvex --help' for more information.\n");
}

// The real program: texts on the right stream, exit codes, and the board left alone.
TEST(CommandLineEndToEnd, HelpAndVersionOnStandardOutput) {
    // The output is compared with HelpText itself, so the wording is tested in one place and here
    // only the stream and the exit code matter.
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const auto help = RunKarvex("", "", {option});
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_EQ(help.out, HelpText());
        EXPECT_EQ(help.err, "");
    }
    // The license as the program finds it where it lies: a file beside it, or the source's.
    const auto version = RunKarvex("", "", {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    const std::string before = "\nLicense MIT: ";
    // The marker begins with a line break, so it is found only at the start of a line. The place
    // then runs from the marker's end up to the next semicolon, and would be cut short if a path
    // held a semicolon itself.
    const std::size_t start = version.out.find(before);
    ASSERT_NE(start, std::string::npos) << version.out;
    const std::size_t end = version.out.find(';', start);
    ASSERT_NE(end, std::string::npos) << version.out;
    const std::string place =
        version.out.substr(start + before.size(), end - start - before.size());
    // The place is either this fixed phrase or a path, and a path has to name a file that exists
    // on this host.
    EXPECT_TRUE(place == "the LICENSE file of its source" ||
                std::filesystem::is_regular_file(testing::HostPath(place)))
        << place;
    // Building the text again from the place that was cut out checks the rest of the output,
    // before and after it, byte for byte.
    EXPECT_EQ(version.out, VersionText(place));
    EXPECT_EQ(version.err, "");
}

// A usage error has to end the program before it changes the board. The rows with --fresh matter
// most: that option was read correctly before the error, and still the old list must not be
// emptied.
TEST(CommandLineEndToEnd, UsageErrorsTouchNoFileOfTheBoard) {
    const struct {
        std::vector<std::string> args;
        std::string firstLine;
    } cases[] = {
        {{"--hel"}, "karvex: unrecognized option '--hel'\n"},
        {{"--advert"}, "karvex: option '--advert' requires an argument\n"},
        {{"--fresh", "--advert", std::string(80, 'x')},
         "karvex: option '--advert': TEXT has 80 characters, at most 79 fit\n"},
        {{"--fresh", "cdset"}, "karvex: extra operand 'cdset'\n"},
        {{"-?"}, "karvex: invalid option -- '?'\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstLine);
        TempDir board;
        // The board starts with a list and a path file, so that a change to either one shows
        // below.
        WriteFile(board / "DIR.LST", Record("C:\\OLD\\DIR1", "E:\\OLD", "Old"));
        WriteFile(board / "DLPATH.LST", "E:\\OLD\\\r\n");
        // Standard input holds the same answers that drive complete runs in the tests below, so
        // the program does not stop merely for want of input.
        const auto result = RunKarvex("n\r\ncd1\r\nd\r\n", board.path, c.args);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.firstLine + "Try 'karvex --help' for more information.\n");
        EXPECT_EQ(ReadFile(board / "DIR.LST"), Record("C:\\OLD\\DIR1", "E:\\OLD", "Old"));
        EXPECT_EQ(ReadFile(board / "DLPATH.LST"), "E:\\OLD\\\r\n");
        // DIR is the summary that a completed run writes, and its absence shows that no run took
        // place.
        EXPECT_FALSE(FileExists(board / "DIR"));
    }
}

// A board with one CD of two DIR files and a DIR.LST of four records from an earlier run.
struct BoardWithOldList {
    TempDir dir;
    // The bytes of DIR.LST before the run, kept so that tests can compare the whole list or a tail
    // of it.
    std::string old;
    BoardWithOldList() {
        // Each DIR file describes one entry, so a run over this CD writes two records, fewer than
        // the four already in the list. That difference is what shows whether old records survive.
        WriteFile(dir / "cd1/DIR1", "Header\r\nNew one\r\nPATH \\N1\r\n");
        WriteFile(dir / "cd1/DIR2", "Header\r\nNew two\r\nPATH \\N2\r\n");
        for (const char* description : {"Old one", "Old two", "Old three", "Old four"})
            old += Record("C:\\OLD\\DIRX", "E:\\OLD", description);
        WriteFile(dir / "DIR.LST", old);
    }
    // The default input names the CD's folder in its second line and the drive letter in its
    // third: "cd1" and "d" lead to records with CD1\DIR1 and D:\N1.
    testing::ProgramResult Run(const std::vector<std::string>& args,
                               const std::string& input = "n\r\ncd1\r\nd\r\n") const {
        return RunKarvex(input, dir.path, args);
    }
    // The file is read anew at each call, so the result is that of the latest run.
    std::string DirList() const { return ReadFile(dir / "DIR.LST"); }
    std::string Summary() const { return ReadFile(dir / "DIR"); }
};

const std::string NewRecords =
    Record("CD1\\DIR1", "D:\\N1", "New one") + Record("CD1\\DIR2", "D:\\N2", "New two");

// The summary's line n: the description in its 35 bytes.
std::string SummaryLine(int n, const std::string& description) {
    // The blanks before the number are fixed, which fits the one-digit numbers used here.
    return "      " + std::to_string(n) + "           " + testing::Field(description, 35) + "\r\n";
}

TEST(CommandLineEndToEnd, FreshEmptiesTheListWhereTheDefaultKeepsOldRecords) {
    BoardWithOldList kept;
    ASSERT_EQ(kept.Run({}).exitCode, 0);
    // Four records of 96 bytes make up the old list, so 192 is the start of the third. A run
    // without --fresh writes its two records over the first two and leaves the last two as they
    // were.
    EXPECT_EQ(kept.DirList(), NewRecords + kept.old.substr(192));
    // The summary is made from the whole list, kept records included, and so "Old four" is
    // numbered 4.
    EXPECT_NE(kept.Summary().find(SummaryLine(4, "Old four")), std::string::npos);

    BoardWithOldList fresh;
    ASSERT_EQ(fresh.Run({"--fresh"}).exitCode, 0);
    EXPECT_EQ(fresh.DirList(), NewRecords);
    const std::string summary = fresh.Summary();
    // The summary has to end with these two lines, so nothing may follow the new records; the
    // search for "Old" covers what comes before them.
    EXPECT_TRUE(testing::EndsWith(summary, SummaryLine(1, "New one") + SummaryLine(2, "New two")))
        << summary;
    EXPECT_EQ(summary.find("Old"), std::string::npos);
}

TEST(CommandLineEndToEnd, FreshLeavesTheListWhenNoRecordIsWritten) {
    // A CD without DIR files ends the run before its first record; so does input that ends.
    for (const std::string input : {"n\r\nnodir\r\nd\r\n", "n\r\n"}) {
        SCOPED_TRACE(input);
        BoardWithOldList board;
        WriteFile(board.dir / "nodir/README", "nothing here\r\n");
        const auto result = board.Run({"--fresh"}, input);
        EXPECT_NE(result.exitCode, 0);
        // --fresh must not empty the list at the start of the run, but only once there is a record
        // to write. Otherwise a mistyped folder would cost the user the old list.
        EXPECT_EQ(board.DirList(), board.old);
        EXPECT_FALSE(FileExists(board.dir / "DIR"));
    }
}

TEST(CommandLineEndToEnd, AdvertIsTheThirdBannerLineOfDir) {
    const struct {
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {{}, "The Silver Lantern BBS  +1 555 0142  V.34bis  8-N-1  open 24 hours"},
        {{"--advert", "Harbour Lights BBS  +44 20 7946 0000"},
         "Harbour Lights BBS  +44 20 7946 0000"},
        {{"--advert=", "--"}, ""},
        {{"--advert", std::string(79, '*')}, std::string(79, '*')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        BoardWithOldList board;
        ASSERT_EQ(board.Run(c.args).exitCode, 0);
        const std::string summary = board.Summary();
        const std::size_t line3 = summary.find("\r\n", summary.find("\r\n") + 2) + 2;
        EXPECT_EQ(summary.substr(0, line3),
                  "This dir file was automatically generated by KARVEX 1.0\r\n"
                  "Written in 2026 by the KARVEX project\r\n");
        // Three more bytes than the text are compared: the line break and the dash that opens the
        // next line. This shows that nothing trails the text, and that an empty advert leaves a
        // blank line instead of removing it.
        EXPECT_EQ(summary.substr(line3, c.line.size() + 3), c.line + "\r\n-");
    }
}

TEST(CommandLineEndToEnd, AdvertUnderAUtf8LocaleIsWrittenInCodePage437) {
    BoardWithOldList board;
    // The program is called directly because Run has no parameter for the environment. LC_ALL is
    // set so that the argument is read as UTF-8 whatever the locale of the host.
    const auto result = RunKarvex("n\r\ncd1\r\nd\r\n", board.dir.path,
                                  {"--advert", "Caf\xc3\xa9 \xe2\x95\x90 BBS"}, {"LC_ALL=C.UTF-8"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The two bytes of the e-acute become 0x82 and the three of the double line become 0xcd. The
    // line breaks on both sides show that the text fills its line alone.
    EXPECT_NE(board.Summary().find("\r\nCaf\x82 \xcd BBS\r\n"), std::string::npos);
}

}  // namespace
}  // namespace karvex
