// Whole runs of the real program with board-view drives: --drive and --dosbox, the paths that
// DIR.LST then names, the command line's errors, host names beyond ASCII, and the warnings
// about paths that DIR.LST cuts.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dosview/cd_image.h"
#include "expected_output.h"
#include "program_runner.h"
#include "temp_dir.h"
#include "temp_tree.h"
#include "utf8_cd.h"

namespace karvex {
namespace {

using testing::Answers;
using testing::DirText;
using testing::DosDirFile;
using testing::DosFolder;
using testing::ProgramResult;
using testing::ReadFile;
using testing::Record;
using testing::RunKarvex;
using testing::TempTree;
using testing::Utf8Cd;
using testing::Utf8Folder;

// The closing line of a refused command line. The tests compare standard error as a whole, so a
// change of this wording in the program has to be made here too. As a string_view it must be
// wrapped in std::string before it can be joined to one.
constexpr std::string_view TryHelp = "Try 'karvex --help' for more information.\n";

// The names of a folder's entries.
std::vector<std::string> EntriesOf(const std::string& folder) {
    // Lists one level, files and subfolders alike. A folder that does not exist makes
    // directory_iterator throw, which fails the test that asked.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(testing::HostPath(folder)))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so the names are sorted to let callers compare against
    // a fixed vector. In byte order DIR comes before DIR.LST, and both before DLPATH.LST.
    std::sort(names.begin(), names.end());
    return names;
}

// A CD as a Linux mount shows it: lower-case folder and DIR file names.
struct CdTree {
    // The tests point drives at folders of this tree and start the program in its board folder.
    TempTree tree;
    // The PATH lines carry no drive letter. The letter answered after each CD's path supplies it:
    // PATH \GAMES\ARCADE with the answer E becomes E:\GAMES\ARCADE. The first CD has two DIR files
    // and the second has one, with distinct titles, so a record shows which CD it came from.
    CdTree() {
        tree.File("cds/cd1/pcboard/dir1", DirText("Arcade games", "PATH \\GAMES\\ARCADE"));
        tree.File("cds/cd1/pcboard/dir2", DirText("Disk utilities", "PATH \\UTILS"));
        tree.File("cds/cd2/pcboard/dir1", DirText("Ham radio", "PATH \\HOBBIES\\RADIO"));
        // The working directory of the runs. It starts empty and lies beside cds, so a drive
        // mapped to cds or to a single CD does not hold it.
        tree.Dir("board");
    }
};

// Each answer pair is the path typed for a CD and the drive letter for its download paths. The
// host's dir1 must turn up as DIR1 in the records.
TEST(DrivesEndToEnd, OneCdTypedAsTheBoardNamesIt) {
    CdTree cds;
    const TempTree& tree = cds.tree;
    const ProgramResult result = RunKarvex(Answers({{"E:\\PCBOARD", "E"}}), tree.Path("board"),
                                           {"--drive", "E=" + tree.Path("cds/cd1")});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(result.err, "");
    // A record joins the DIR file's path, the download path and the title taken from the DIR file.
    // The first path follows what was typed, while the second comes from the PATH line and the
    // answered letter.
    EXPECT_EQ(ReadFile(tree.Path("board/DIR.LST")),
              Record("E:\\PCBOARD\\DIR1", "E:\\GAMES\\ARCADE", "Arcade games") +
                  Record("E:\\PCBOARD\\DIR2", "E:\\UTILS", "Disk utilities"));
    EXPECT_NE(result.out.find("DIR1\r\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("E:\\PCBOARD\\DIR1"), std::string::npos) << result.out;

    // The same CD typed as its host path, as before drives: the same download paths.
    const std::string before = tree.Dir("before");
    // Run without --drive and in a folder of its own, so that the lists of the first run survive
    // for the comparison. Just DLPATH.LST is compared: DIR.LST holds the path as typed, which
    // differs between the two runs.
    const ProgramResult hostTyped =
        RunKarvex(Answers({{tree.Path("cds/cd1/pcboard"), "E"}}), before);
    EXPECT_EQ(hostTyped.exitCode, 0) << hostTyped.out;
    // In DLPATH.LST each path ends with a backslash and CR LF, whereas the download path in
    // DIR.LST has no closing backslash.
    EXPECT_EQ(ReadFile(tree.Path("board/DLPATH.LST")), "E:\\GAMES\\ARCADE\\\r\nE:\\UTILS\\\r\n");
    EXPECT_EQ(ReadFile(tree.Path("board/DLPATH.LST")), ReadFile(before + "/DLPATH.LST"));
}

// Covers the accepted spellings together: --drive=VALUE and --drive VALUE, a letter in lower case
// or with a colon, and answers such as "e:" for E.
TEST(DrivesEndToEnd, TwoCdsOnTwoLetters) {
    CdTree cds;
    const TempTree& tree = cds.tree;
    // A relative folder is taken from the working directory.
    const ProgramResult result =
        RunKarvex(Answers({{"E:\\PCBOARD\\", "e:"}, {"f:pcboard", "F"}}), tree.Path("board"),
                  {"--drive=E=../cds/cd1", "--drive", "f:=" + tree.Path("cds/cd2")});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    // A typed closing backslash is not doubled. "f:pcboard" has no backslash after the colon, so
    // it counts from F's current directory, which is F's root because the board lies elsewhere;
    // the record keeps that form as F:PCBOARD\DIR1.
    EXPECT_EQ(ReadFile(tree.Path("board/DIR.LST")),
              Record("E:\\PCBOARD\\DIR1", "E:\\GAMES\\ARCADE", "Arcade games") +
                  Record("E:\\PCBOARD\\DIR2", "E:\\UTILS", "Disk utilities") +
                  Record("F:PCBOARD\\DIR1", "F:\\HOBBIES\\RADIO", "Ham radio"));
    EXPECT_EQ(ReadFile(tree.Path("board/DLPATH.LST")),
              "E:\\GAMES\\ARCADE\\\r\nE:\\UTILS\\\r\nF:\\HOBBIES\\RADIO\\\r\n");
    EXPECT_NE(ReadFile(tree.Path("board/DIR")).find("Ham radio"), std::string::npos);
}

// With C mapped to the tree's root, the board is C:\BOARD and C is the current drive.
// "..\CDS\CD1\PCBOARD" then climbs from BOARD to the root and down again, and "\cds\cd2\pcboard"
// starts at the root of C.
TEST(DrivesEndToEnd, MappedCHoldsTheBoardAndRelativePathsAreTyped) {
    CdTree cds;
    const TempTree& tree = cds.tree;
    const ProgramResult result =
        RunKarvex(Answers({{"..\\CDS\\CD1\\PCBOARD", "E"}, {"\\cds\\cd2\\pcboard", "F"}}),
                  tree.Path("board"), {"--drive", "C=" + tree.root});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    // Paths typed without a drive letter stay without one in the records; they are put in upper
    // case but not made absolute.
    EXPECT_EQ(ReadFile(tree.Path("board/DIR.LST")),
              Record("..\\CDS\\CD1\\PCBOARD\\DIR1", "E:\\GAMES\\ARCADE", "Arcade games") +
                  Record("..\\CDS\\CD1\\PCBOARD\\DIR2", "E:\\UTILS", "Disk utilities") +
                  Record("\\CDS\\CD2\\PCBOARD\\DIR1", "F:\\HOBBIES\\RADIO", "Ham radio"));
    // The lists lie in the working directory, nowhere else.
    EXPECT_EQ(EntriesOf(tree.Path("board")),
              (std::vector<std::string>{"DIR", "DIR.LST", "DLPATH.LST"}));
    EXPECT_EQ(EntriesOf(tree.root), (std::vector<std::string>{"board", "cds"}));
}

TEST(DrivesEndToEnd, DotDotAboveADrivesRootNeverReachesTheFolderBesideIt) {
    CdTree cds;
    const TempTree& tree = cds.tree;
    // Each typed path would lead to the existing cds/cd2/pcboard if ".." were simply handed to the
    // host, so an empty result cannot come from a missing folder. In the third case the first ".."
    // goes from PCBOARD to the root and the second one goes above it. In the last two the board
    // itself is the root of C, so one ".." is already too many.
    const struct {
        std::vector<std::string> args;
        std::string typed;
    } cases[] = {
        {{"--drive", "E=" + tree.Path("cds/cd1")}, "E:\\..\\CD2\\PCBOARD"},
        {{"--drive", "E=" + tree.Path("cds/cd1")}, "E:..\\cd2\\pcboard"},
        {{"--drive", "E=" + tree.Path("cds/cd1")}, "E:\\PCBOARD\\..\\..\\CD2\\PCBOARD"},
        {{"--drive", "C=" + tree.Path("board")}, "..\\CDS\\CD2\\PCBOARD"},
        {{"--drive", "C=" + tree.Path("board")}, "\\..\\CDS\\CD2\\PCBOARD"},
    };
    for (const auto& c : cases) {
        const std::string work = tree.Path("board");
        // Clears the lists of the previous case, so that what is read below belongs to this run.
        // On the first round there is nothing to remove, which remove() reports by returning false
        // without throwing.
        std::filesystem::remove(work + "/DIR.LST");
        std::filesystem::remove(work + "/DLPATH.LST");
        const ProgramResult result = RunKarvex(Answers({{c.typed, "F"}}), work, c.args);
        // Exit code 1 means that the dialogue ran but a path gave no DIR files; a refused command
        // line gives 2.
        EXPECT_EQ(result.exitCode, 1) << c.typed << "\n" << result.out;
        EXPECT_NE(result.out.find("no DIR* files found."), std::string::npos) << c.typed;
        EXPECT_EQ(ReadFile(work + "/DIR.LST"), "") << c.typed;
        EXPECT_EQ(ReadFile(work + "/DLPATH.LST"), "") << c.typed;
    }
}

TEST(DrivesEndToEnd, ALetterTheTableDoesNotHoldIsNoDrive) {
    CdTree cds;
    const TempTree& tree = cds.tree;
    // The mapping of E is valid, so the run starts, and the unknown letter G shows up as a path
    // without DIR files and not as a command line error.
    const ProgramResult result = RunKarvex(Answers({{"G:\\PCBOARD", "G"}}), tree.Path("board"),
                                           {"--drive", "E=" + tree.Path("cds/cd1")});
    EXPECT_EQ(result.exitCode, 1) << result.out;
    EXPECT_NE(result.out.find("no DIR* files found."), std::string::npos);
}

TEST(DrivesEndToEnd, TheRunIsRefusedWhenTheWorkingDirectoryLiesOnNoDrive) {
    CdTree cds;
    const TempTree& tree = cds.tree;
    // The message names the working directory by its real path, so the expected text needs the
    // canonical one in case the temporary folder is reached through a link. The mapped folder is
    // quoted as it was given and is therefore left alone.
    const std::string board = std::filesystem::canonical(tree.Path("board")).string();
    const std::string folder = tree.Path("cds");
    const ProgramResult result =
        RunKarvex(Answers({{"\\CD1\\PCBOARD", "E"}}), board, {"--drive", "C=" + folder});
    EXPECT_EQ(result.exitCode, 2);
    // Empty output shows that the refusal comes before the first question of the dialogue.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "karvex: drive C: is mapped to '" + folder + "' (option '--drive': 'C=" +
                              folder + "'), and no drive holds the working directory '" + board +
                              "', where the lists are written; start karvex in a folder on one "
                              "of the drives, or map a drive to the board's folder, such as "
                              "--drive D=" +
                              board + "\n" + std::string(TryHelp));
    // The refusal also comes before the list files are created.
    EXPECT_TRUE(EntriesOf(board).empty());
}

// A configuration as a DOSBox user writes it, in its own folder beside the board.
constexpr std::string_view BoardConfig =
    "# DOSBox configuration of the board\n"
    "[sdl]\n"
    "fullscreen=false\n"
    "\n"
    "[dosbox]\n"
    "memsize=16\n"
    "\n"
    "[autoexec]\n"
    "# The board's disk and the CD set\n"
    "@echo off\n"
    "mount c ..\n"                                   // 11: the tree's root
    "MOUNT E: \"../cds/cd1\" -t cdrom -label CD1\n"  // 12
    "mount e /srv/never\n"                           // 13: E is mounted already
    "mount f ~/cd2 -t cdrom -ioctl\n"                // 14
    "mount g /srv/gone -t cdrom\n"                   // 15
    "mount -u g\n"                                   // 16
    "c:\n"
    "cd \\board\n"
    "pcboard\n";

TEST(DrivesEndToEnd, DrivesFromADosboxConfiguration) {
    CdTree cds;
    const TempTree& tree = cds.tree;
    // Moves the second CD to where "mount f ~/cd2" looks for it once HOME names this folder. Dir
    // makes the home folder first, since rename does not create the parent of its target.
    std::filesystem::rename(tree.Path("cds/cd2"), tree.Dir("home") + "/cd2");
    const std::string config = tree.File("conf/dosbox.conf", std::string(BoardConfig));
    const std::vector<std::string> home = {"HOME=" + tree.Path("home")};
    // Relative mounts count from --dosbox-cwd, here conf: "mount c .." gives the tree's root and
    // "../cds/cd1" the first CD. The board is thus C:\BOARD, and the third answer, without a
    // letter, is found on C. The missing /srv/gone does no harm because G is unmounted again.
    const ProgramResult result = RunKarvex(
        Answers({{"E:\\PCBOARD", "E"}, {"F:\\PCBOARD", "F"}, {"\\CDS\\CD1\\PCBOARD", "E"}}),
        tree.Path("board"), {"--dosbox", config, "--dosbox-cwd", tree.Path("conf")}, home);
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    // Five records from three answers: two from E, one from F, and the first CD's two again,
    // reached through C. Had the second mount of E taken effect, the first two would be absent.
    EXPECT_EQ(ReadFile(tree.Path("board/DIR.LST")),
              Record("E:\\PCBOARD\\DIR1", "E:\\GAMES\\ARCADE", "Arcade games") +
                  Record("E:\\PCBOARD\\DIR2", "E:\\UTILS", "Disk utilities") +
                  Record("F:\\PCBOARD\\DIR1", "F:\\HOBBIES\\RADIO", "Ham radio") +
                  Record("\\CDS\\CD1\\PCBOARD\\DIR1", "E:\\GAMES\\ARCADE", "Arcade games") +
                  Record("\\CDS\\CD1\\PCBOARD\\DIR2", "E:\\UTILS", "Disk utilities"));

    // --drive beside --dosbox takes precedence for its letter.
    const ProgramResult overridden =
        RunKarvex(Answers({{"F:\\", "F"}}), tree.Path("board"),
                  {"--dosbox=" + config, "--drive", "F=" + tree.Path("cds/cd1/pcboard"),
                   "--dosbox-cwd=" + tree.Path("conf")},
                  home);
    EXPECT_EQ(overridden.exitCode, 0) << overridden.out << overridden.err;
    // A record is 96 bytes, so this compares the first two. They come from the folder given by
    // --drive, where the DIR files lie at the root of F, and not from ~/cd2 of the configuration.
    EXPECT_EQ(ReadFile(tree.Path("board/DIR.LST")).substr(0, 2 * 96),
              Record("F:\\DIR1", "F:\\GAMES\\ARCADE", "Arcade games") +
                  Record("F:\\DIR2", "F:\\UTILS", "Disk utilities"));
}

TEST(DrivesEndToEnd, AnImageMountThatADriveOptionReplacesIsNotRefused) {
    CdTree cds;
    const TempTree& tree = cds.tree;
    // The test creates no such image. CommandLineErrorsLeaveTheBoardAlone shows that a missing
    // image in effect refuses the run; here --drive takes letter E, and the run must succeed.
    const std::string config =
        tree.File("conf/dosbox.conf", "[autoexec]\nimgmount e /srv/disc1.iso -t iso\n");
    const ProgramResult result =
        RunKarvex(Answers({{"E:\\PCBOARD", "E"}}), tree.Path("board"),
                  {"--dosbox", config, "--drive", "E=" + tree.Path("cds/cd1")});
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
    EXPECT_EQ(ReadFile(tree.Path("board/DIR.LST")).substr(0, 96),
              Record("E:\\PCBOARD\\DIR1", "E:\\GAMES\\ARCADE", "Arcade games"));
}

// The board's list files before a run that must not touch them.
struct ExistingLists {
    // The contents differ from anything the test CDs would produce, so a rewritten list is noticed
    // even if it is well formed.
    std::string dirList = Record("E:\\OLD\\DIR1", "E:\\OLD", "Kept from before");
    std::string downloadPaths = "E:\\OLD\\\r\n";
    std::string summary = "This dir file was written before\r\n";
};

TEST(DrivesEndToEnd, CommandLineErrorsLeaveTheBoardAlone) {
    CdTree cds;
    const TempTree& tree = cds.tree;
    const std::string board = std::filesystem::canonical(tree.Path("board")).string();
    const std::string file = tree.File("plain.txt", "x");
    const std::string missing = tree.Path("missing");
    const auto config = [&tree](const std::string& name, const std::string& autoexec) {
        return tree.File("conf/" + name, "[sdl]\nfullscreen=false\n[autoexec]\n" + autoexec);
    };
    const std::string badLine = config("bad.conf", "mount c ..\nmount e ../\"cds\"/cd1\n");
    // The first mount is absolute and passes; the second needs a starting folder, and this case
    // gives no --dosbox-cwd.
    const std::string relative = config("relative.conf", "mount c /\nmount e ../cds/cd1\n");
    const std::string noFolder = config("nofolder.conf", "mount e ../cds/cd1\nmount f ../nope\n");
    // An image named by an absolute path of the host, missing.
    const std::string missingImage = tree.Path("disc1.iso");
    const std::string image = config("image.conf", "imgmount e " + missingImage + " -t iso\n");
    // Each mount here is valid by itself. The refusal comes from the finished drive table, because
    // C then holds cds and not the board beside it.
    const std::string notBoard = config("notboard.conf", "mount c ../cds\n");
    // The two mounts of a manual's example without their [autoexec] section, and a section
    // whose only mount is undone again: neither maps a drive.
    const std::string noAutoexec =
        tree.File("conf/noautoexec.conf", "imgmount e /srv/cd1.iso -t iso\nmount f /srv\n");
    // Its case also passes a valid --drive E: a configuration that mounts nothing is refused even
    // when the command line maps a drive.
    const std::string unmounted = config("unmounted.conf", "mount e /srv\nmount -u e\n");
    // The errors are given without the leading "karvex: " and the closing help line, which the
    // loop adds. Cases that combine --dosbox with other options test how the two work together.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--drive"}, "option '--drive' requires an argument"},
        {{"--drive", "E" + tree.Path("cds/cd1")},
         "option '--drive': 'E" + tree.Path("cds/cd1") +
             "': no '=' between the drive letter and the folder (LETTER=FOLDER)"},
        {{"--drive=1=/tmp"}, "option '--drive': '1=/tmp': '1' is not a drive letter A to Z"},
        {{"--drive", "EF=/tmp"}, "option '--drive': 'EF=/tmp': 'EF' is not a drive letter A to Z"},
        {{"--drive", "E=/tmp", "--drive", "e:=/tmp"}, "option '--drive': drive E is given twice"},
        {{"--drive", "E=" + missing},
         "option '--drive': 'E=" + missing + "': no such folder '" + missing + "'"},
        {{"--drive", "E=" + file},
         "option '--drive': 'E=" + file + "': '" + file +
             "' is neither a folder nor an ISO 9660 image"},
        {{"--drive", "C=" + tree.Path("cds")},
         "drive C: is mapped to '" + tree.Path("cds") + "' (option '--drive': 'C=" +
             tree.Path("cds") + "'), and no drive holds the working directory '" + board +
             "', where the lists are written; start karvex in a folder on one of the drives, or "
             "map a drive to the board's folder, such as --drive D=" +
             board},
        {{"--dosbox"}, "option '--dosbox' requires an argument"},
        {{"--dosbox", missing},
         "option '--dosbox': '" + missing + "' cannot be read: " + testing::MissingFileText()},
        {{"--dosbox", tree.Path("cds")},
         "option '--dosbox': '" + tree.Path("cds") + "' is a folder, not a file"},
        {{"--dosbox", badLine},
         "option '--dosbox': " + badLine +
             ":5: a quote inside the word '../\"cds\"/cd1', which DOSBox takes as a character of "
             "the name; a quote counts only at the start of a word"},
        {{"--dosbox", relative},
         "option '--dosbox': " + relative +
             ":5: '../cds/cd1' is relative: DOSBox takes it from the folder it is started in; "
             "name that folder with --dosbox-cwd DIR"},
        {{"--dosbox", noFolder, "--dosbox-cwd", tree.Path("conf")},
         "option '--dosbox': " + noFolder + ":5: no such folder '../nope' (" +
             testing::JoinedHostPath(tree.Path("conf"), "../nope") + ")"},
        {{"--dosbox", image},
         "option '--dosbox': " + image + ":4: no such image file '" + missingImage + "'"},
        {{"--dosbox", noAutoexec},
         "option '--dosbox': '" + noAutoexec +
             "' mounts no drive: DOSBox mounts the drives of the mount and imgmount lines of its "
             "[autoexec] section, and none is in effect there"},
        {{"--dosbox", unmounted, "--drive", "E=" + tree.Path("cds/cd1")},
         "option '--dosbox': '" + unmounted +
             "' mounts no drive: DOSBox mounts the drives of the mount and imgmount lines of its "
             "[autoexec] section, and none is in effect there"},
        {{"--dosbox", notBoard, "--dosbox-cwd", tree.Path("conf")},
         "drive C: is mapped to '../cds' (option '--dosbox': " + notBoard +
             ":4), and no drive holds the working directory '" + board +
             "', where the lists are written; start karvex in a folder on "
             "one of the drives, or map a drive to the board's folder, "
             "such as --drive D=" +
             board},
    };
    const ExistingLists lists;
    // Written once, before the loop. Since each case must leave the three files as they were, the
    // next one starts from the same state.
    testing::WriteFile(board + "/DIR.LST", lists.dirList);
    testing::WriteFile(board + "/DLPATH.LST", lists.downloadPaths);
    testing::WriteFile(board + "/DIR", lists.summary);
    for (const auto& c : cases) {
        const ProgramResult result = RunKarvex(Answers({{"E:\\PCBOARD", "E"}}), board, c.args);
        EXPECT_EQ(result.exitCode, 2) << c.error;
        EXPECT_EQ(result.out, "") << c.error;
        // The whole text is compared, so a second message or a warning beside the expected error
        // fails the case too.
        EXPECT_EQ(result.err, "karvex: " + c.error + "\n" + std::string(TryHelp));
        EXPECT_EQ(ReadFile(board + "/DIR.LST"), lists.dirList) << c.error;
        EXPECT_EQ(ReadFile(board + "/DLPATH.LST"), lists.downloadPaths) << c.error;
        EXPECT_EQ(ReadFile(board + "/DIR"), lists.summary) << c.error;
        EXPECT_EQ(EntriesOf(board), (std::vector<std::string>{"DIR", "DIR.LST", "DLPATH.LST"}));
    }
}

TEST(DrivesEndToEnd, Utf8HostNamesFoundByRedirectedAnswers) {
    const Utf8Cd cd;
    // Typed in code page 437, as the board reads it: the folder's é is the byte 0x82.
    const ProgramResult cp437 = cd.Run("E:\\" + DosFolder, "C.UTF-8");
    EXPECT_EQ(cp437.exitCode, 0) << cp437.out;
    // The folder typed in DOS bytes and the DIR file found in it both stand in the record as code
    // page 437 bytes.
    EXPECT_EQ(cd.DirList(), Record("E:\\" + DosFolder + "\\" + DosDirFile, "E:\\SUMMER", "Summer"));
    // The entry's name as its DOS bytes: redirected output is not converted.
    EXPECT_NE(cp437.out.find("\r\n" + DosDirFile + "\r\n"), std::string::npos) << cp437.out;

    // Typed in UTF-8, as a script writes it: the host name's own bytes find it too.
    const ProgramResult bytes = cd.Run("e:\\" + Utf8Folder, "C.UTF-8");
    EXPECT_EQ(bytes.exitCode, 0) << bytes.out;
    // The typed folder keeps its UTF-8 bytes, with just the ASCII letters put in upper case, while
    // the file name found by the program is in DOS bytes. The literal is split after \xa9 because
    // the E that follows is a hexadecimal digit and would be read as part of the escape.
    EXPECT_EQ(cd.DirList(), Record("E:\\DONN\xc3\xa9"
                                   "ES\\" +
                                       DosDirFile,
                                   "E:\\SUMMER", "Summer"));
}

// CDs whose paths do not fit the fields of DIR.LST.
struct LongPaths {
    // Three CDs with different results: on the first both fields overflow in one record of three,
    // on the second just the download path does, and on the third nothing does.
    TempTree tree;
    LongPaths() {
        // Typed as E:\PCBOARD\LISTING\ALLDIR\ (26 characters): DIR1 fits, DIR10 does not.
        tree.File("cd1/pcboard/listing/alldir/dir1", DirText("Short", "PATH \\GAMES"));
        // Overflows both 30-character fields. The DIR path has 26 + 5 = 31 characters, and
        // E:\GAMES\ARCADE\EIGHTIES\CLASSICS has 33.
        tree.File("cd1/pcboard/listing/alldir/dir10",
                  DirText("Long", "PATH \\GAMES\\ARCADE\\EIGHTIES\\CLASSICS"));
        tree.File("cd1/pcboard/listing/alldir/dir2", DirText("Fits", "PATH \\X"));
        // F:\DIR1 fits easily, but F:\HOBBIES\RADIO\AMATEUR\SOFTWARE has 33 characters, so the
        // warning for this CD speaks of the download path alone.
        tree.File("cd2/dir1", DirText("Second", "PATH \\HOBBIES\\RADIO\\AMATEUR\\SOFTWARE"));
        tree.File("cd3/dir1", DirText("Third", "PATH \\OK"));
        tree.Dir("board");
    }
    // The letters must agree with the answers of the tests and with the paths in CutWarnings.
    std::vector<std::string> Args() const {
        return {"--drive", "E=" + tree.Path("cd1"), "--drive", "F=" + tree.Path("cd2"),
                "--drive", "G=" + tree.Path("cd3")};
    }
};

// One line for each CD with a cut path, with the counts taken per CD and the two fields parted by
// a semicolon. The path ends with a backslash although it is typed without one. CD 3 has no line
// because its paths fit.
const std::string CutWarnings =
    "karvex: warning: CD 1, path E:\\PCBOARD\\LISTING\\ALLDIR\\: DIR-file path cut to 30 "
    "characters in 1 of 3 DIR.LST records; download path cut to 30 characters in 1 of 3 DIR.LST "
    "records\n"
    "karvex: warning: CD 2, path F:\\: download path cut to 30 characters in 1 of 1 DIR.LST "
    "records\n";

TEST(DrivesEndToEnd, CutPathsAreWarnedOfOnStandardErrorAtTheEnd) {
    LongPaths cds;
    const ProgramResult result =
        RunKarvex(Answers({{"E:\\PCBOARD\\LISTING\\ALLDIR", "E"}, {"F:\\", "F"}, {"G:\\", "G"}}),
                  cds.tree.Path("board"), cds.Args());
    EXPECT_EQ(result.exitCode, 0) << result.out;
    EXPECT_EQ(result.err, CutWarnings);
    EXPECT_EQ(result.out.find("warning"), std::string::npos);
    // The records stay as the file format requires: cut at the fields' width.
    const std::string dirList = ReadFile(cds.tree.Path("board/DIR.LST"));
    // Three records from the first CD and one from each of the others. The assertion stops the
    // test before substr could be asked for a position beyond the end of a short file.
    ASSERT_EQ(dirList.size(), 5u * 96);
    // The second record, for dir10: two fields of 30 characters with nothing between them. Cut,
    // DIR10 reads DIR1, the same as in the first record, and CLASSICS ends as CLASS.
    EXPECT_EQ(dirList.substr(96, 60),
              "E:\\PCBOARD\\LISTING\\ALLDIR\\DIR1E:\\GAMES\\ARCADE\\EIGHTIES\\CLASS");
}

TEST(DrivesEndToEnd, StandardOutputIsTheSameWithAndWithoutTheWarning) {
    // The download path is echoed as the record holds it, cut: a CD whose path is cut and one
    // whose path is just the part that fits give the same dialogue.
    TempTree tree;
    tree.File("cut/dir1", DirText("Radio", "PATH \\HOBBIES\\RADIO\\AMATEUR\\SOFTWARE"));
    tree.File("fits/dir1", DirText("Radio", "PATH \\HOBBIES\\RADIO\\AMATEUR\\SOFTW"));
    tree.Dir("board");
    const ProgramResult cut = RunKarvex(Answers({{"F:\\", "F"}}), tree.Path("board"),
                                        {"--drive", "F=" + tree.Path("cut")});
    const ProgramResult fits = RunKarvex(Answers({{"F:\\", "F"}}), tree.Path("board"),
                                         {"--drive", "F=" + tree.Path("fits")});
    EXPECT_EQ(cut.exitCode, 0);
    EXPECT_EQ(fits.exitCode, 0);
    EXPECT_EQ(cut.err,
              "karvex: warning: CD 1, path F:\\: download path cut to 30 characters in 1 of 1 "
              "DIR.LST records\n");
    // A path that fills the field exactly counts as fitting: the limit is 30 characters, not 29.
    EXPECT_EQ(fits.err, "");
    EXPECT_EQ(cut.out, fits.out);
}

TEST(DrivesEndToEnd, TheWarningComesWhateverEndedTheRun) {
    LongPaths cds;
    // The third CD has no DIR files: the run ends early, without a summary.
    const ProgramResult early = RunKarvex(
        Answers({{"E:\\PCBOARD\\LISTING\\ALLDIR", "E"}, {"F:\\", "F"}, {"G:\\NONE", "G"}}),
        cds.tree.Path("board"), cds.Args());
    // The missing folder ends the run with 1, yet the warnings for the first two CDs are complete.
    EXPECT_EQ(early.exitCode, 1) << early.out;
    EXPECT_EQ(early.err, CutWarnings);

    // A DIR file of two lines fails the run on the second CD, after its first CD was listed.
    cds.tree.File("cd2/dir2", "one\r\ntwo\r\n");
    // dir1 of the second CD is read before the faulty dir2, so its cut path is already counted.
    // The warning still says 1 of 1, as the failed file adds no record.
    const ProgramResult failed =
        RunKarvex(Answers({{"E:\\PCBOARD\\LISTING\\ALLDIR", "E"}, {"F:\\", "F"}, {"G:\\", "G"}}),
                  cds.tree.Path("board"), cds.Args());
    EXPECT_EQ(failed.exitCode, 2) << failed.out;
    // This failure is reported within the dialogue on standard output, so standard error holds the
    // warnings alone, without the help line of a refused command line.
    EXPECT_NE(failed.out.find("Input past end of file"), std::string::npos) << failed.out;
    EXPECT_EQ(failed.err, CutWarnings);

    // The answers end while the third CD's path is asked for.
    const ProgramResult ended =
        RunKarvex("y\r\n3\r\nE:\\PCBOARD\\LISTING\\ALLDIR\r\nE\r\nF:\\\r\nF\r\n",
                  cds.tree.Path("board"), cds.Args());
    // The exact code is left open here; what matters is that the run fails and still gives the
    // warnings of the CDs it finished.
    EXPECT_NE(ended.exitCode, 0) << ended.out;
    EXPECT_EQ(ended.err, CutWarnings);
}

}  // namespace
}  // namespace karvex
