// The drive table of the DOS view: mappings, the current drive, names resolved inside a
// drive's folder, and host names seen in code page 437.
#include "dosview/drive_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dosview/dos_fs.h"
#include "dosview/listing_store.h"
#include "host/host_paths.h"
#include "temp_tree.h"

namespace karvex {
namespace {

using testing::TempTree;
using testing::WorkingDirectoryScope;

// A mapping as an option would give it, with kind, homeTilde and baseFolder at their defaults. The
// origin "test" turns up again as the start of the expected error messages.
DriveMapping Folder(char letter, std::string path, std::string origin = "test") {
    DriveMapping mapping;
    mapping.letter = letter;
    mapping.path = std::move(path);
    mapping.origin = std::move(origin);
    return mapping;
}

// Drive roots are stored with symbolic links resolved, and the temporary folder may itself lie
// behind one, so expected paths go through here. canonical() throws when the path does not exist,
// so create the file or folder first.
std::string Real(const std::string& path) {
    return std::filesystem::canonical(path).string();
}

// Every test leaves the table and the name setting as the program starts with them.
class DriveTable : public ::testing::Test {
protected:
    // The drive table, the code page setting and the remembered listings belong to the process,
    // not to the fixture, so they would leak into the next test. GoogleTest runs TearDown before
    // it destroys the members, so the folders of `tree` still exist at this point.
    void TearDown() override {
        ResetDriveTable();
        SetHostNamesInCodePage437(false);
        ForgetDirectoryListings();
    }
    TempTree tree;
};

TEST_F(DriveTable, MappingsAddLettersBesideC) {
    const std::string cd1 = tree.Dir("srv/cd1");
    const std::string cd2 = tree.Dir("srv/cd2");
    // F is given before E to show that the table is ordered by letter. C is not mapped at all and
    // still comes first, with the host's root as its folder.
    const std::vector<DriveMapping> mappings = {Folder('F', cd2), Folder('E', cd1)};
    ASSERT_EQ(SetUpDriveTable(mappings), "");
    ASSERT_EQ(DosDrives().size(), 3u);
    EXPECT_EQ(DosDrives()[0].letter, 'C');
    EXPECT_EQ(DosDrives()[0].hostRoot, "/");
    EXPECT_EQ(DosDrives()[1].letter, 'E');
    EXPECT_EQ(DosDrives()[1].hostRoot, Real(cd1));
    EXPECT_EQ(DosDrives()[2].letter, 'F');
    // The lookup ignores case and gives a null pointer for a letter without a drive.
    ASSERT_NE(FindDosDrive('e'), nullptr);
    EXPECT_EQ(FindDosDrive('D'), nullptr);
    EXPECT_EQ(CurrentDosDrive(), 'C');  // the working directory lies on neither CD
    // A drive that does not hold the working directory stands at its root, which is the empty
    // path. An unknown drive reports an error instead.
    EXPECT_EQ(GetDosCurrentDirectory('E').path, "");
    EXPECT_EQ(GetDosCurrentDirectory('D').error.code, DosInvalidDrive);
}

TEST_F(DriveTable, FoldersThatCannotBeDrivesNameTheirMapping) {
    tree.File("file.txt", "x");
    // Taken before any failing call, so that the loop can tell whether a refused set-up changed
    // the table.
    const std::string before = DosDrives()[0].hostRoot;
    // The same text file is tried as an image here and as a folder below; the kind asked for
    // changes the wording of the error.
    DriveMapping image = Folder('E', tree.Path("file.txt"), "cfg:3");
    image.kind = DriveRootKind::Image;
    // Each error starts with the origin of the mapping at fault, such as "cfg:3". A path below a
    // plain file counts as missing, just like a name that does not exist.
    const struct {
        DriveMapping mapping;
        std::string error;
    } cases[] = {
        {Folder('E', tree.Path("missing"), "option '--drive': 'E=x'"),
         "option '--drive': 'E=x': no such folder '" + tree.Path("missing") + "'"},
        {Folder('E', tree.Path("file.txt/below")),
         "test: no such folder '" + tree.Path("file.txt/below") + "'"},
        {Folder('E', tree.Path("file.txt")),
         "test: '" + tree.Path("file.txt") + "' is neither a folder nor an ISO 9660 image"},
        {image, "cfg:3: '" + tree.Path("file.txt") + "' is not an ISO 9660 image"},
        {[&] {
             // Built in a lambda that is called on the spot, because Folder() cannot set the kind.
             DriveMapping folder = Folder('E', tree.root, "cfg:4");
             folder.kind = DriveRootKind::Image;
             return folder;
         }(),
         "cfg:4: '" + tree.root + "' is not an image file"},
    };
    for (const auto& c : cases) {
        // A good mapping for D stands ahead of the bad one. If drives were entered one by one, D
        // would remain after the failure, and the size check below would find two drives.
        const std::vector<DriveMapping> mappings = {Folder('D', tree.root), c.mapping};
        EXPECT_EQ(SetUpDriveTable(mappings), c.error);
        EXPECT_EQ(DosDrives().size(), 1u);  // the table stays as it was
        EXPECT_EQ(DosDrives()[0].hostRoot, before);
    }
}

TEST_F(DriveTable, RelativeFoldersTheHomeFolderAndTheBaseFolder) {
    const std::string cds = tree.Dir("conf/cds/disc1");
    tree.Dir("home/dos");
    {
        // Without a base folder, a relative path is taken from the working directory. The braces
        // end this scope before the base folder is tested, so that the next result cannot come
        // from the working directory.
        WorkingDirectoryScope scope(tree.root);
        const std::vector<DriveMapping> mappings = {Folder('E', "conf/cds/disc1")};
        ASSERT_EQ(SetUpDriveTable(mappings), "");
        EXPECT_EQ(FindDosDrive('E')->hostRoot, Real(cds));
    }
    // The base folder is put in front of the relative path: conf and cds/disc1 lead to the same
    // folder as the mapping above.
    DriveMapping relative = Folder('E', "cds/disc1");
    relative.baseFolder = tree.Path("conf");
    DriveMapping home = Folder('F', "~/dos");
    home.homeTilde = true;
    // Copied into a string, because the pointer from getenv may no longer be valid after setenv.
    const std::string savedHome = getenv("HOME") != nullptr ? getenv("HOME") : "";
    setenv("HOME", tree.Path("home").c_str(), 1);
    const std::vector<DriveMapping> mappings = {relative, home};
    // The result is kept and checked only after HOME is set back: a failing ASSERT leaves the
    // function at once and would skip that step.
    const std::string error = SetUpDriveTable(mappings);
    setenv("HOME", savedHome.c_str(), 1);
    ASSERT_EQ(error, "");
    EXPECT_EQ(FindDosDrive('E')->hostRoot, Real(cds));
    EXPECT_EQ(FindDosDrive('F')->hostRoot, Real(tree.Path("home/dos")));

    DriveMapping missing = Folder('G', "cds/none", "dosbox.conf:7");
    missing.baseFolder = tree.Path("conf");
    const std::vector<DriveMapping> bad = {missing};
    // The message gives the path as written and, in brackets, the full path that was tried, so the
    // user can see which base folder was used.
    EXPECT_EQ(SetUpDriveTable(bad),
              "dosbox.conf:7: no such folder 'cds/none' (" + tree.Path("conf") + "/cds/none)");
}

TEST_F(DriveTable, TheCurrentDriveIsTheDeepestFolderHoldingTheWorkingDirectory) {
    const std::string board = tree.Dir("board");
    const std::string work = tree.Dir("board/work/lists");
    // The link leads to board, so C: must be resolved before it can be compared with the working
    // directory. Both C: and D: then hold board/work/lists, and D: wins because board/work is the
    // longer root.
    std::filesystem::create_directory_symlink(board, tree.Path("link"));
    WorkingDirectoryScope scope(work);
    // C: mapped through a symbolic link; D: deeper, so it is the current drive.
    const std::vector<DriveMapping> mappings = {Folder('C', tree.Path("link")),
                                                Folder('D', tree.Path("board/work"))};
    ASSERT_EQ(SetUpDriveTable(mappings), "");
    EXPECT_EQ(CurrentDosDrive(), 'D');
    const DosCurrentDirectory current = GetDosCurrentDirectory('D');
    ASSERT_TRUE(Succeeded(current.error));
    // The part of the working directory below the drive's root, in upper case and without a
    // leading backslash.
    EXPECT_EQ(current.path, "LISTS");
    // C: holds the working directory as well, but only the current drive takes its position from
    // it here.
    EXPECT_EQ(GetDosCurrentDirectory('C').path, "");  // stands at its root
    // No such file was created: a new name in an existing folder still gets a host path, which is
    // needed for writing lists. A name without a drive or backslash starts in the current
    // directory.
    EXPECT_EQ(ResolveDosPath("DLPATH.LST").hostPath, Real(work) + "/DLPATH.LST");
    // The same host folder has two DOS names, D:\LISTS and C:\WORK\LISTS.
    EXPECT_EQ(ResolveDosPath("C:\\WORK\\LISTS").hostPath, Real(work));
    // A lone backslash is the root of the current drive, D:, and so board/work, not the host's
    // root.
    EXPECT_EQ(ResolveDosPath("\\").hostPath, Real(tree.Path("board/work")));
}

// The unmapped C: starts at "/" and holds every folder. Once C: is mapped, the working directory
// can lie on no drive at all, and set-up must refuse that, since the lists would have no DOS path.
TEST_F(DriveTable, MappedCMustHoldTheWorkingDirectory) {
    const std::string board = tree.Dir("board");
    const std::string elsewhere = tree.Dir("elsewhere");
    WorkingDirectoryScope scope(elsewhere);
    const std::vector<DriveMapping> mappings = {Folder('C', board, "option '--drive': 'C=b'"),
                                                Folder('E', tree.Dir("cd1"))};
    const std::string error = SetUpDriveTable(mappings);
    // The folder of C: appears as the mapping gave it, the working directory with its links
    // resolved.
    EXPECT_EQ(error, "drive C: is mapped to '" + board +
                         "' (option '--drive': 'C=b'), and no drive holds the working directory '" +
                         Real(elsewhere) +
                         "', where the lists are written; start karvex in a folder on one of the "
                         "drives, or map a drive to the board's folder, such as --drive D=" +
                         Real(elsewhere));
    // The refusal leaves the old table in place, with C: at the host's root and without the E:
    // that was asked for.
    ASSERT_EQ(DosDrives().size(), 1u);
    EXPECT_EQ(DosDrives()[0].hostRoot, "/");
}

TEST_F(DriveTable, NamesOnAMappedCStayInsideItsFolder) {
    tree.File("board/cds/cd1/dir1", "x");
    tree.File("board/work/x", "x");
    // A decoy beside the drive's folder, with the same names as inside it. A ".." that escaped
    // would find a real file here, so the test cannot pass merely because nothing was there.
    tree.File("outside/cd1/dir1", "x");
    const std::string work = tree.Path("board/work");
    WorkingDirectoryScope scope(work);
    const std::vector<DriveMapping> mappings = {Folder('C', tree.Path("board"))};
    ASSERT_EQ(SetUpDriveTable(mappings), "");
    EXPECT_EQ(CurrentDosDrive(), 'C');
    EXPECT_EQ(GetDosCurrentDirectory('C').path, "WORK");
    const struct {
        std::string name;
        // 0 stands for success. From WORK, one ".." reaches the root of C: and is fine, while a
        // second one would leave the drive and gives DosPathNotFound. "\OUTSIDE" does not climb;
        // it is just a missing name in the root, hence DosFileNotFound.
        std::uint16_t code;
        std::string hostPath;  // below the tree; empty: not checked
    } cases[] = {
        {"..\\CDS\\CD1\\DIR1", 0, "board/cds/cd1/dir1"},
        {"\\CDS\\CD1\\DIR1", 0, "board/cds/cd1/dir1"},
        {"C:\\CDS\\CD1", 0, "board/cds/cd1"},
        {"X", 0, "board/work/x"},
        {"C:X", 0, "board/work/x"},
        {"..\\..\\OUTSIDE\\CD1\\DIR1", DosPathNotFound, ""},
        {"\\..\\OUTSIDE\\CD1", DosPathNotFound, ""},
        {"C:\\..\\..\\OUTSIDE", DosPathNotFound, ""},
        {"\\OUTSIDE", DosFileNotFound, ""},
    };
    for (const auto& c : cases) {
        const ResolvedPath resolved = ResolveDosPath(c.name);
        EXPECT_EQ(resolved.error.code, c.code) << c.name;
        if (!c.hostPath.empty()) {
            EXPECT_EQ(resolved.hostPath, Real(tree.Path(c.hostPath))) << c.name;
        }
        // Checked for the refused names too: even a failed result must not carry a path that lies
        // outside the drive.
        EXPECT_FALSE(resolved.hostPath.starts_with(Real(tree.Path("outside")))) << c.name;
    }
    EXPECT_EQ(CheckDosDirectory("..\\..\\OUTSIDE").code, DosPathNotFound);
}

TEST_F(DriveTable, AnotherDrivesRootIsItsFolder) {
    tree.File("srv/cd1/pcboard/dir1", "x");
    tree.File("srv/cd1/pcboard/dir2", "x");
    // The neighbour of the mapped folder, with the same names below it, is what the ".." cases
    // further down would reach if they could leave E:.
    tree.File("srv/cd2/pcboard/dir1", "x");
    const std::vector<DriveMapping> mappings = {Folder('E', tree.Path("srv/cd1"))};
    ASSERT_EQ(SetUpDriveTable(mappings), "");
    EXPECT_EQ(ResolveDosPath("E:\\PCBOARD\\DIR1").hostPath,
              Real(tree.Path("srv/cd1")) + "/pcboard/dir1");
    // Without a backslash behind the colon, the name starts in the current directory of E:. That
    // is its root, as the working directory is not on this drive.
    EXPECT_EQ(ResolveDosPath("e:pcboard\\dir2").hostPath,
              Real(tree.Path("srv/cd1")) + "/pcboard/dir2");
    EXPECT_EQ(ResolveDosPath("E:\\").hostPath, Real(tree.Path("srv/cd1")));
    // ".." at the drive's root goes nowhere, never to the folder beside it.
    EXPECT_EQ(ResolveDosPath("E:\\..\\CD2\\PCBOARD\\DIR1").error.code, DosPathNotFound);
    EXPECT_EQ(ResolveDosPath("E:..\\CD2").error.code, DosPathNotFound);
    EXPECT_EQ(CheckDosDirectory("E:\\..\\CD2\\PCBOARD").code, DosPathNotFound);
    // A closing backslash is accepted for a folder.
    EXPECT_TRUE(Succeeded(CheckDosDirectory("E:\\PCBOARD\\")));
    EXPECT_EQ(ResolveDosPath("G:\\PCBOARD").error.code, DosPathNotFound);  // no such drive
    std::shared_ptr<const DirectoryListing> listing;
    ASSERT_TRUE(Succeeded(ListDosDirectory("E:\\PCBOARD\\", listing)));
    // dosOrder holds positions in `entries`, not names, so it has to be used as an index, as the
    // next check does.
    ASSERT_EQ(listing->dosOrder.size(), 2u);
    EXPECT_EQ(listing->entries[listing->dosOrder[0]].dosName, "DIR1");
}

// The comparison goes by whole components: "/srv" is a prefix of the text "/srvx" but does not
// hold it. A folder holds itself, and a slash at its end makes no difference.
TEST(HostPaths, HostFolderHolds) {
    EXPECT_TRUE(HostFolderHolds("/", "/"));
    EXPECT_TRUE(HostFolderHolds("/", "/srv/x"));
    EXPECT_TRUE(HostFolderHolds("/srv", "/srv"));
    EXPECT_TRUE(HostFolderHolds("/srv", "/srv/x"));
    EXPECT_TRUE(HostFolderHolds("/srv/", "/srv/x"));
    EXPECT_FALSE(HostFolderHolds("/srv", "/srvx"));
    EXPECT_FALSE(HostFolderHolds("/srv/x", "/srv"));
}

TEST_F(DriveTable, HostNamesInUtf8AreSeenInCodePage437) {
    // The literals are split after the last hex escape because C++ takes as many hex digits as
    // follow it: without the break, the "e" of "es" would become part of the escape. The accented
    // letter is C3 A9 in UTF-8 and the single byte 82 in code page 437.
    tree.File(
        "cds/Donn\xc3\xa9"
        "es/dir\xc3\xa9",
        "x");
    tree.File(
        "cds/Donn\xc3\xa9"
        "es/dir\xe2\x82\xac",
        "x");  // the euro sign has no byte
    const std::vector<DriveMapping> mappings = {Folder('E', tree.Path("cds"))};
    ASSERT_EQ(SetUpDriveTable(mappings), "");
    const std::string folder = Real(tree.Path("cds")) +
                               "/Donn\xc3\xa9"
                               "es";
    // Switched on after the drives are set up: the setting works on names when they are looked up,
    // not on the stored roots.
    SetHostNamesInCodePage437(true);
    EXPECT_EQ(ResolveDosPath("E:\\DONN\x82"
                             "ES")
                  .hostPath,
              folder);  // as typed at the console
    // The unaccented letters match in either case, and the result holds the UTF-8 bytes found on
    // disk, so the host can open it.
    EXPECT_EQ(ResolveDosPath("E:\\donn\x82"
                             "es\\DIR\x82")
                  .hostPath,
              folder + "/dir\xc3\xa9");
    EXPECT_EQ(ResolveDosPath("E:\\Donn\xc3\xa9"
                             "es")
                  .hostPath,
              folder);  // its own bytes
    EXPECT_EQ(ResolveDosPath("E:\\DONN\xc3\xa9"
                             "ES")
                  .hostPath,
              folder);
    std::shared_ptr<const DirectoryListing> listing;
    ASSERT_TRUE(
        Succeeded(ListDosDirectory("E:\\DONN\x82"
                                   "ES",
                                   listing)));
    ASSERT_EQ(listing->dosOrder.size(), 2u);
    // Only the plain letters are raised to upper case; the accented one keeps its byte 82.
    EXPECT_EQ(listing->entries[listing->dosOrder[0]].dosName, "DIR\x82");
    // A name that code page 437 cannot express keeps its own UTF-8 bytes instead of being dropped
    // or changed. The next check shows that this form also leads back to the file.
    EXPECT_EQ(listing->entries[listing->dosOrder[1]].dosName, "DIR\xe2\x82\xac");
    EXPECT_EQ(ResolveDosPath("E:\\DONN\x82"
                             "ES\\DIR\xe2\x82\xac")
                  .error.code,
              0);
    {
        // The working directory changes after the drives are set up, so the answer must come from
        // where the process stands now. The folder is given in code page 437 too.
        WorkingDirectoryScope scope(folder);
        EXPECT_TRUE(GetDosCurrentDirectory('E').path ==
                    "DONN\x82"
                    "ES");
    }
    // Under other locales the bytes are taken as they are.
    SetHostNamesInCodePage437(false);
    // The byte 82 now matches nothing on disk, while the UTF-8 bytes still do, with plain letters
    // in either case. The drives are not set up again in between.
    EXPECT_EQ(ResolveDosPath("E:\\DONN\x82"
                             "ES")
                  .error.code,
              DosFileNotFound);
    EXPECT_EQ(ResolveDosPath("E:\\DONN\xc3\xa9"
                             "ES")
                  .hostPath,
              folder);
}

TEST_F(DriveTable, ConfigurationFilesAreReadWhole) {
    std::string text;
    std::string folder;
    // Reading fills two results: the text, byte for byte, and the folder of the file. The error is
    // empty on success and otherwise does not name the file.
    const std::string conf = tree.File("conf/a.conf", "[autoexec]\nmount c /\n");
    EXPECT_EQ(ReadConfigurationFile(conf, text, folder), "");
    EXPECT_EQ(text, "[autoexec]\nmount c /\n");
    EXPECT_EQ(folder, tree.Path("conf"));
    EXPECT_EQ(ReadConfigurationFile(tree.Path("none.conf"), text, folder),
              "cannot be read: No such file or directory");
    EXPECT_EQ(ReadConfigurationFile(tree.root, text, folder), "is a folder, not a file");
    // One byte above the limit: 4 * 1024 * 1024 + 1 is 4194305 bytes.
    tree.File("big.conf", std::string(4 * 1024 * 1024 + 1, '#'));
    EXPECT_EQ(ReadConfigurationFile(tree.Path("big.conf"), text, folder),
              "is larger than 4 MiB: no DOSBox configuration");
}

// A bare file name gives "." and not an empty string, so the result can be used as a folder, and a
// file in the root gives "/". A folder has no components below itself, and joining to "/" must not
// double the slash.
TEST(HostPaths, FoldersOfFilesAndComponentsBelowAFolder) {
    EXPECT_EQ(HostFolderOf("/etc/dosbox.conf"), "/etc");
    EXPECT_EQ(HostFolderOf("dosbox.conf"), ".");
    EXPECT_EQ(HostFolderOf("/dosbox.conf"), "/");
    EXPECT_EQ(HostFolderOf("conf/dosbox.conf"), "conf");
    EXPECT_EQ(HostComponentsBelow("/", "/srv/a"), (std::vector<std::string>{"srv", "a"}));
    EXPECT_EQ(HostComponentsBelow("/srv", "/srv/a/b"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(HostComponentsBelow("/srv/", "/srv/a"), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(HostComponentsBelow("/srv", "/srv").empty());
    EXPECT_TRUE(HostPathIsAbsolute("/x"));
    EXPECT_FALSE(HostPathIsAbsolute("x/y"));
    EXPECT_EQ(JoinHostPath("/a", "b"), "/a/b");
    EXPECT_EQ(JoinHostPath("/", "b"), "/b");
}

}  // namespace
}  // namespace karvex
