// The mounts of a DOSBox configuration's [autoexec] section.
#include "setup/dosbox_config.h"
#include "dos/board_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace karvex {
namespace {

// A configuration as users write them: other sections, comments, a mount line in a section
// other than [autoexec], mounts with quotes and options, a remount, an unmount.
constexpr std::string_view UserConfig =
    "# This is the configuration file for DOSBox 0.74-3.\r\n"        // 1
    "[sdl]\r\n"                                                      // 2
    "fullscreen=false\r\n"                                           // 3
    "mount x /not/in/autoexec\r\n"                                   // 4
    "\r\n"                                                           // 5
    "[dosbox]\r\n"                                                   // 6
    "machine=svga_s3\r\n"                                            // 7
    "\r\n"                                                           // 8
    "[AutoExec]\r\n"                                                 // 9
    "# Lines in this section will be run at startup.\r\n"            // 10
    "@echo off\r\n"                                                  // 11
    "MOUNT C ~/dos/pcboard\r\n"                                      // 12
    "  mount d: \"/srv/my cds/disc one\" -t cdrom -label DISC1\r\n"  // 13
    "@mount -t cdrom -ioctl e /srv/cds/disc2\r\n"                    // 14
    "mount e /srv/cds/ignored\r\n"                                   // 15
    "mount f cds/disc3 -freesize 100\r\n"                            // 16
    "Mount G \"/srv/gone\"\r\n"                                      // 17
    "mount -u g\r\n"                                                 // 18
    "mount -u h:\r\n"                                                // 19
    "rem mount i /srv/remark\r\n"                                    // 20
    "mount\r\n"                                                      // 21
    "mounted j /srv/other\r\n"                                       // 22
    "c:\r\n"                                                         // 23
    "pcboard\r\n"                                                    // 24
    "[serial]\r\n"                                                   // 25
    "mount k /srv/after\r\n";                                        // 26

TEST(ParseDosboxConfig, ReadsTheMountsOfAutoexecAsUsersWriteThem) {
    const DosboxConfig config = ParseDosboxConfig(UserConfig);
    EXPECT_EQ(config.error, "");
    // Lines count from 1, so 0 can stand for "no line is at fault".
    EXPECT_EQ(config.errorLine, 0u);
    // This has to stop the test on a mismatch: the loop below runs to the size of config.commands
    // and indexes the table with it, so a ninth command would read past its end.
    ASSERT_EQ(config.commands.size(), 8u);
    const struct {
        MountAction action;
        char letter;
        // A list, because one IMGMOUNT line can name several images. A folder mount fills one
        // entry, an unmount none.
        std::vector<std::string> paths;
        std::string type;
        // Counted from the top of the whole text, not from the section header. The numbers behind
        // the lines of UserConfig are these values, so a line added there shifts both them and the
        // origins expected in the next test.
        std::size_t line;
    } expected[] = {
        {MountAction::MountFolder, 'C', {"~/dos/pcboard"}, "", 12},
        {MountAction::MountFolder, 'D', {"/srv/my cds/disc one"}, "cdrom", 13},
        {MountAction::MountFolder, 'E', {"/srv/cds/disc2"}, "cdrom", 14},
        {MountAction::MountFolder, 'E', {"/srv/cds/ignored"}, "", 15},
        {MountAction::MountFolder, 'F', {"cds/disc3"}, "", 16},
        {MountAction::MountFolder, 'G', {"/srv/gone"}, "", 17},
        {MountAction::Unmount, 'G', {}, "", 18},
        {MountAction::Unmount, 'H', {}, "", 19},
    };
    for (std::size_t i = 0; i < config.commands.size(); ++i) {
        const MountCommand& command = config.commands[i];
        EXPECT_EQ(command.action, expected[i].action) << i;
        EXPECT_EQ(command.letter, expected[i].letter) << i;
        EXPECT_EQ(command.paths, expected[i].paths) << i;
        EXPECT_EQ(command.type, expected[i].type) << i;
        EXPECT_EQ(command.line, expected[i].line) << i;
    }
}

TEST(DrivesOfConfig, GivesTheTableDosboxWouldHave) {
    const DosboxConfig config = ParseDosboxConfig(UserConfig);
    // The second argument is only a label here, the part before the colon in each origin. The
    // third is the folder DOSBox is started in, which comes back as baseFolder.
    const std::vector<ConfigDrive> configDrives =
        DrivesOfConfig(config.commands, "dosbox.conf", std::string("/srv/board"));
    std::vector<DriveMapping> drives;
    // Errors and notes belong to a single drive, so they are checked here before the bare mappings
    // are collected for the comparison.
    for (const ConfigDrive& drive : configDrives) {
        EXPECT_EQ(drive.error, "");
        EXPECT_EQ(drive.note, "");
        drives.push_back(drive.mapping);
    }
    ASSERT_EQ(drives.size(), 4u);
    const struct {
        char letter;
        std::string path;
        std::string origin;
    } expected[] = {
        {'C', "~/dos/pcboard", "dosbox.conf:12"},
        {'D', "/srv/my cds/disc one", "dosbox.conf:13"},
        {'E', "/srv/cds/disc2", "dosbox.conf:14"},  // the second mount of E is ignored
        {'F', "cds/disc3", "dosbox.conf:16"},       // G is unmounted again
    };
    for (std::size_t i = 0; i < drives.size(); ++i) {
        EXPECT_EQ(drives[i].letter, expected[i].letter) << i;
        EXPECT_EQ(drives[i].kind, DriveRootKind::Folder) << i;
        // The path stays as the line has it: "~/dos/pcboard" keeps its tilde and "cds/disc3" is
        // not joined to the start folder. What is needed to resolve them travels beside the path,
        // in homeTilde and baseFolder.
        EXPECT_EQ(drives[i].path, expected[i].path) << i;
        EXPECT_EQ(drives[i].origin, expected[i].origin) << i;
        // Set for every drive of a configuration, also for paths without a tilde. ParseDriveValue
        // leaves it false for --drive.
        EXPECT_TRUE(drives[i].homeTilde) << i;
        EXPECT_EQ(drives[i].baseFolder, "/srv/board") << i;
    }
}

// DOSBox takes a relative folder from the folder it is started in, which only the operator
// knows: without it, the drive of such a line is not known, and the line is named.
TEST(DrivesOfConfig, ARelativeFolderNeedsTheFolderDosboxStartsIn) {
    const DosboxConfig config = ParseDosboxConfig(UserConfig);
    const std::vector<ConfigDrive> drives =
        DrivesOfConfig(config.commands, "dosbox.conf", std::nullopt);
    // The drive that cannot be placed is not dropped: F keeps its entry, at index 3, and carries
    // the error. The other three drives stay free to be used.
    ASSERT_EQ(drives.size(), 4u);
    EXPECT_EQ(drives[0].error, "");  // ~/dos/pcboard
    EXPECT_EQ(drives[1].error, "");  // /srv/my cds/disc one
    EXPECT_EQ(drives[3].error,
              "dosbox.conf:16: 'cds/disc3' is relative: DOSBox takes it from the folder it is "
              "started in; name that folder with --dosbox-cwd DIR");
    // An empty string is what std::nullopt turns into, for absolute paths as well as for the
    // relative one.
    for (const ConfigDrive& drive : drives)
        EXPECT_EQ(drive.mapping.baseFolder, "");
    // The first five are relative and "~x" is the odd one out, so the expected value is computed
    // from the path. A lone "C" is a folder name because it lacks the colon; "~x" counts as a
    // tilde path although no slash follows the tilde.
    for (const std::string_view path : {"cds", "./cds", "../cds", "cd.iso", "C", "~x"})
        EXPECT_EQ(IsRelativeMountPath(path), path != "~x") << path;
    // A leading slash or backslash, a tilde, or a drive letter with its colon each make a path not
    // relative, whichever slash follows the colon.
    for (const std::string_view path : {"/srv", "~", "~/cds", "C:\\cds", "d:/cds", "\\cds"})
        EXPECT_FALSE(IsRelativeMountPath(path)) << path;
}

TEST(MountsInEffect, AnUnmountedLetterCanBeMountedAgain) {
    // These lines end in a bare line feed, while those of UserConfig end in CR LF; the parser has
    // to take both.
    const DosboxConfig config = ParseDosboxConfig(
        "[autoexec]\n"
        "mount e /first\n"
        "mount -u e\n"
        "mount e /second\n"
        "mount e /third\n");
    ASSERT_EQ(config.error, "");
    const std::vector<MountCommand> mounts = MountsInEffect(config.commands);
    ASSERT_EQ(mounts.size(), 1u);
    EXPECT_EQ(mounts[0].paths, std::vector<std::string>{"/second"});
    // The line of the mount that won, not that of the first mount of the letter, so that a message
    // points to the right place.
    EXPECT_EQ(mounts[0].line, 4u);
}

// Lines that are skipped in silence, unlike those of LinesThatCannotBeUnderstoodNameTheirLine. The
// command must be exactly mount or imgmount as the first word: "mountx", "echo mount" and
// "::mount" are other commands. For images, -t hdd wins over the ending .iso, and disk.img without
// -t is not taken for a CD.
TEST(ParseDosboxConfig, LinesThatMapNothing) {
    const DosboxConfig config = ParseDosboxConfig(
        "[autoexec]\n"
        "\n"
        "  \t\n"
        "mount\n"                          // lists the mounts
        "imgmount 0 boot.img -t floppy\n"  // a BIOS disk number, no DOS drive
        "imgmount 2 hdd.img -size 512,63,16,142\n"
        // Disk images: DOSBox mounts them as hard disks or floppies, never as CDs.
        "imgmount c hdd.img -t hdd\n"
        "imgmount a floppy.img -t Floppy\n"
        "imgmount c c.img -size 512,63,16,142\n"
        "imgmount d disk.img\n"
        "imgmount c c.iso -fs none -t hdd\n"
        "mountx c /srv\n"
        "echo mount c /srv\n"
        "::mount c /srv\n");
    // As important as the empty list: an ordinary disk image in a user's file must not stop the
    // rest of the configuration from being read.
    EXPECT_EQ(config.error, "");
    EXPECT_TRUE(config.commands.empty());
}

// A missing [autoexec] is no error, and the mount line in [sdl] is not picked up in its place.
TEST(ParseDosboxConfig, NoAutoexecSectionGivesNoMounts) {
    const DosboxConfig config = ParseDosboxConfig("[sdl]\nmount c /srv\n[cpu]\ncycles=auto\n");
    EXPECT_EQ(config.error, "");
    EXPECT_TRUE(config.commands.empty());
}

TEST(ParseDosboxConfig, ImageMountsAreReadWithTheirImagesAndType) {
    // The text starts with a UTF-8 byte order mark, which must not hide the section header on the
    // same line. The last hex escape ends where it should because "[" is not a hex digit.
    const DosboxConfig config = ParseDosboxConfig(
        "\xEF\xBB\xBF[autoexec]\n"
        "imgmount e /srv/cds/disc1.iso -t iso\n"
        "IMGMOUNT F: \"/srv/my cds/a.iso\" -t CDROM -fs iso -size 2048,1,65535,1\n"
        "imgmount -u e\n");
    ASSERT_EQ(config.error, "");
    ASSERT_EQ(config.commands.size(), 3u);
    EXPECT_EQ(config.commands[0].action, MountAction::MountImage);
    EXPECT_EQ(config.commands[0].letter, 'E');
    EXPECT_EQ(config.commands[0].paths, std::vector<std::string>{"/srv/cds/disc1.iso"});
    EXPECT_EQ(config.commands[0].type, "iso");
    EXPECT_EQ(config.commands[1].action, MountAction::MountImage);
    EXPECT_EQ(config.commands[1].letter, 'F');
    // One path only: "iso" behind -fs and "2048,1,65535,1" behind -size are consumed as option
    // values. If they were not, they would count as further images of a set.
    EXPECT_EQ(config.commands[1].paths, std::vector<std::string>{"/srv/my cds/a.iso"});
    // Types come out in lower case, whatever the line has.
    EXPECT_EQ(config.commands[1].type, "cdrom");
    EXPECT_EQ(config.commands[1].line, 3u);
    // imgmount -u gives the same action as mount -u, so one rule frees a letter for folders and
    // images alike.
    EXPECT_EQ(config.commands[2].action, MountAction::Unmount);
    const std::vector<ConfigDrive> drives = DrivesOfConfig(config.commands, "c.conf", std::nullopt);
    ASSERT_EQ(drives.size(), 1u);
    EXPECT_EQ(drives[0].mapping.letter, 'F');
    EXPECT_EQ(drives[0].mapping.kind, DriveRootKind::Image);
    EXPECT_EQ(drives[0].mapping.path, "/srv/my cds/a.iso");
    EXPECT_EQ(drives[0].mapping.origin, "c.conf:3");
    EXPECT_EQ(drives[0].error, "");
    EXPECT_EQ(drives[0].note, "");
}

// Several CD images behind one letter are a set that DOSBox swaps: it mounts the first.
TEST(ParseDosboxConfig, ASetOfImagesMapsItsFirst) {
    // The second line has no -t: names ending in .iso are enough to make it a CD mount.
    const DosboxConfig config = ParseDosboxConfig(
        "[autoexec]\n"
        "imgmount d /srv/one.iso /srv/two.iso \"/srv/disc three.iso\" -t iso\n"
        "imgmount e cd1.iso cd2.iso\n");
    ASSERT_EQ(config.error, "");
    ASSERT_EQ(config.commands.size(), 2u);
    // The command keeps the whole set in order. It is DrivesOfConfig that narrows it to the first
    // image, and it needs the full list for the count in its note.
    EXPECT_EQ(config.commands[0].paths,
              (std::vector<std::string>{"/srv/one.iso", "/srv/two.iso", "/srv/disc three.iso"}));
    const std::vector<ConfigDrive> drives =
        DrivesOfConfig(config.commands, "c.conf", std::string("/srv"));
    ASSERT_EQ(drives.size(), 2u);
    EXPECT_EQ(drives[0].mapping.path, "/srv/one.iso");
    // A note and not an error: the drive can be used, but the user should learn that two of the
    // three images are not read.
    EXPECT_EQ(drives[0].note,
              "c.conf:2: drive D: is a set of 3 CD images, which DOSBox swaps; the lists are read "
              "from the first, '/srv/one.iso', which DOSBox mounts first");
    // This set comes from relative names. As with folders, the name and the folder it starts from
    // are handed on separately.
    EXPECT_EQ(drives[1].mapping.path, "cd1.iso");
    EXPECT_EQ(drives[1].mapping.baseFolder, "/srv");
}

// Quotes as DOSBox reads them: at the start of a word, up to the closing quote; one left open
// holds the rest of the line.
TEST(ParseDosboxConfig, QuotesAtTheStartOfAWordHoldBlanks) {
    const DosboxConfig config = ParseDosboxConfig(
        "[autoexec]\n"
        "mount c \"/srv/my cds/one\"\n"
        "mount d \"-dash folder\"\n"
        "mount e \"/srv/open quote -t cdrom\n"
        "mount f \"/srv/cd\" -t cdrom\n"
        "mount\tg /srv/g\n"
        "mount h /srv/h\t\n");
    ASSERT_EQ(config.error, "");
    ASSERT_EQ(config.commands.size(), 6u);
    EXPECT_EQ(config.commands[0].paths.front(), "/srv/my cds/one");
    // A quoted word is never an option, even when it begins with a dash.
    EXPECT_EQ(config.commands[1].paths.front(), "-dash folder");
    // The quote is never closed, so " -t cdrom" becomes part of the folder name and the type below
    // stays empty.
    EXPECT_EQ(config.commands[2].paths.front(), "/srv/open quote -t cdrom");
    EXPECT_EQ(config.commands[2].type, "");
    EXPECT_EQ(config.commands[3].paths.front(), "/srv/cd");
    EXPECT_EQ(config.commands[3].type, "cdrom");
    // A tab directly behind the command word separates it from its arguments. Between later words
    // a tab is an error, as "mount c\t/srv" shows in the next test.
    EXPECT_EQ(config.commands[4].letter, 'G');
    // Blanks and tabs at the end of the line are cut off before the words are split; otherwise the
    // tab would count as part of the folder.
    EXPECT_EQ(config.commands[5].paths.front(), "/srv/h");
}

// A line and the exact message it must give. The message holds no line number, which is reported
// apart in errorLine.
struct BadLine {
    std::string line;
    std::string error;
};

TEST(ParseDosboxConfig, LinesThatCannotBeUnderstoodNameTheirLine) {
    const BadLine cases[] = {
        {"mount c /srv/\"my cds\"/one",
         "a quote inside the word '/srv/\"my', which DOSBox takes as a character of the name; a "
         "quote counts only at the start of a word"},
        {"mount c \"/srv/my cds\"/one",
         "text behind a closing quote ('/one'), which DOSBox leaves out of the word; put the "
         "whole name in the quotes"},
        {"mount e \"\"\"/quoted\"",
         "text behind a closing quote ('\"/quoted\"'), which DOSBox leaves out of the word; put "
         "the whole name in the quotes"},
        {"mount c\t/srv",
         "a tab in 'c\t/srv': DOSBox separates the words of a line by blanks only"},
        {"mount c /srv\t-t cdrom",
         "a tab in '/srv\t-t': DOSBox separates the words of a line by blanks only"},
        {"mount c", "no folder behind the drive letter"},
        {"mount cd /srv", "'cd' is not a drive letter A to Z"},
        {"mount 3 /srv", "'3' is not a drive letter A to Z"},
        {"mount c: /srv/my cds",
         "more than one folder behind the drive letter ('/srv/my', "
         "'cds'); quote a folder whose name holds blanks"},
        {"mount c /srv -t", "option '-t' needs a value"},
        {"mount c /srv -label", "option '-label' needs a value"},
        {"mount -u", "no drive letter behind -u"},
        {"mount -u cc", "'cc' is not a drive letter A to Z"},
        {"mount c \"\"", "an empty folder"},
        {"imgmount e", "no image file behind the drive letter"},
        {"imgmount ee x.iso", "'ee' is not a drive letter A to Z"},
        {"imgmount e disc1.iso \"\" -t iso", "an empty image file name"},
        {"imgmount e /srv/disc.cue -t iso",
         "'/srv/disc.cue' is a CUE/BIN image: only ISO 9660 image files (.iso) can be read"},
        {"imgmount e DISC.BIN -t cdrom",
         "'DISC.BIN' is a CUE/BIN image: only ISO 9660 image files (.iso) can be read"},
    };
    for (const BadLine& c : cases) {
        // The line under test is always the fifth: two lines of [sdl], the header and a good mount
        // come before it. The good mount behind it makes sure that reading on does not move or
        // clear the error.
        const DosboxConfig config = ParseDosboxConfig("[sdl]\nx=1\n[autoexec]\nmount a /fine\n" +
                                                      c.line + "\nmount b /b\n");
        EXPECT_EQ(config.errorLine, 5u) << c.line;
        EXPECT_EQ(config.error, c.error) << c.line;
    }
}

// Section headers as DOSBox 0.74 reads them (learnt by running it; the DOSBox test in
// emulator_judges_posix_test.cpp judges the same headers): an unknown section leaves the one
// before going on, a known one ends [autoexec], a "[" line without "]" is no header, "#" and
// "%" lines are comments.
TEST(ParseDosboxConfig, SectionHeadersAsDosboxReadsThem) {
    // DOSBox-X (learnt by running it; judged in emulator_judges_posix_test.cpp too) ends
    // [autoexec] at every header, and runs the text behind a "%".
    struct Case {
        std::string text;
        std::string dosbox;   // the letters mounted under DOSBox 0.74, in order
        std::string dosboxX;  // ... under DOSBox-X
    };
    // Some rows turn on small differences. "[ autoexec ]" with blanks does not open the section
    // under either reader, while "[AutoExec]junk" does. A second [autoexec] adds to the first.
    // DOSBox-X drops exactly one "%": "%mount e" runs, but "%% mount f" leaves "% mount f" and "%x
    // mount g" leaves "x mount g", neither of which is a mount. In the [4dos] row, DOSBox 0.74
    // goes on past [4dos] and [config] and stops at [ipx], hence "EF".
    const std::vector<Case> cases = {
        {"[autoexec]\nmount e /a\n[extras]\nmount f /b\n", "EF", "E"},
        {"[autoexec]\nmount e /a\n[ dos ]\nmount f /b\n", "EF", "E"},
        {"[autoexec]\nmount e /a\n[ extras ]\nmount f /b\n", "EF", "E"},
        {"[autoexec]\nmount e /a\n[]\nmount f /b\n", "EF", "E"},
        {"[autoexec]\nmount e /a\n[dos]\nmount f /b\n", "E", "E"},
        {"[autoexec]\nmount e /a\n[DOS]\nmount f /b\n[AutoExec]junk\nmount g /c\n", "EG", "EG"},
        {"[autoexec]\nmount e /a\n[cpu\nmount f /b\n", "EF", "EF"},
        {"[autoexec]\n# mount e /a\n% mount f /b\nmount g /c\n", "G", "FG"},
        {"[autoexec]\n%mount e /a\n%% mount f /b\n%x mount g /c\n", "", "E"},
        {"[extras]\nmount e /a\n[autoexec]\nmount f /b\n", "F", "F"},
        {"[sdl]\n[extras]\nmount e /a\n[ autoexec ]\nmount f /b\n", "", ""},
        {"[autoexec]\n[4dos]\nmount e /a\n[config]\nmount f /b\n[ipx]\nmount g /c\n", "EF", ""},
        {"[autoexec]\nmount e /a\n[dos]\nver=7.1\n[autoexec]\nmount f /b\n", "EF", "EF"},
    };
    for (const Case& c : cases) {
        // Each text is read twice, once for each reader. Both pairs must have the same type, or
        // the braced list does not compile.
        for (const auto& [reader, expected] : {std::pair{ConfigReader::Dosbox, c.dosbox},
                                               std::pair{ConfigReader::DosboxX, c.dosboxX}}) {
            const DosboxConfig config = ParseDosboxConfig(c.text, reader);
            EXPECT_EQ(config.error, "") << c.text;
            // The letters are joined in command order, so a missing, extra or swapped mount shows
            // in one comparison.
            std::string letters;
            for (const MountCommand& command : config.commands)
                letters.push_back(command.letter);
            EXPECT_EQ(letters, expected)
                << c.text << (reader == ConfigReader::DosboxX ? " (DOSBox-X)" : " (DOSBox)");
        }
    }
}

// The [dos] keys that choose DOSBox-X's long names: the last of each, as given, in its
// section only; and the mode they choose.
TEST(ParseDosboxConfig, TheDosKeysThatChooseDosboxXLongNames) {
    // For ver, 6.22 is replaced by 7.1 from the second [dos]; 4 is in a comment, 3 in [cpu] and 2
    // in [autoexec], so none of them counts. Key names match in any case, and blanks around the
    // key and the value are dropped.
    const DosboxConfig config = ParseDosboxConfig(
        "[dos]\nVER = 6.22\nlfn=auto\n# ver=4\n[cpu]\nver=3\n[dos]\nver= 7.1 \n"
        "[autoexec]\nver=2\nmount e /a\n",
        ConfigReader::DosboxX);
    EXPECT_EQ(config.dosVersion, "7.1");
    EXPECT_EQ(config.dosLongNames, "auto");
    // "ver=2" within [autoexec] is a command line there, and not a mount.
    ASSERT_EQ(config.commands.size(), 1u);
    // Keys that are absent give empty strings, which DosboxXLongNames takes as "not set".
    const DosboxConfig none = ParseDosboxConfig("[autoexec]\nmount e /a\n");
    EXPECT_EQ(none.dosVersion, "");
    EXPECT_EQ(none.dosLongNames, "");
    struct Case {
        std::string ver, lfn;
        bool longNames;
    };
    // An lfn of true or 1, false or 0 decides alone: "5" with "true" gives long names, "7.1" with
    // "0" does not. With lfn empty, auto or autostart the version decides, from 7 upwards. "10"
    // guards against comparing as text, where it would sort before "7"; an empty version or "x"
    // counts as too low.
    const std::vector<Case> cases = {
        {"", "", false},     {"5", "", false},        {"6.22", "auto", false},
        {"7", "", true},     {"7.1", "", true},       {"7.10", "autostart", true},
        {"8.0", "", true},   {"7.1", "false", false}, {"7.1", "0", false},
        {"5", "true", true}, {"", "1", true},         {"x", "", false},
        {"10", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DosboxXLongNames(c.ver, c.lfn), c.longNames) << c.ver << " " << c.lfn;
}

}  // namespace
}  // namespace karvex
