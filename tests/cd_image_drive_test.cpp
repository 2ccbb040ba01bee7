// Drives whose root is a CD image: the DOS view of an image is the DOS view of the same CD as
// a folder, for the search, the names it resolves and the directories it checks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include <string>
#include <vector>

#include "cd_images.h"
#include "dirservices/entry_search.h"
#include "dosview/dos_file.h"
#include "dosview/dos_fs.h"
#include "dosview/drive_table.h"
#include "host/signals.h"
#include "temp_tree.h"

namespace karvex {
namespace {

using testing::MakeIsoImage;
using testing::MakeLongNameImage;
using testing::TempTree;

DriveMapping Mapping(char letter, std::string path, DriveRootKind kind = DriveRootKind::Folder) {
    DriveMapping mapping;
    mapping.letter = letter;
    mapping.kind = kind;
    mapping.path = std::move(path);
    mapping.origin = "test";
    return mapping;
}

// What a search yields: each entry's name, attribute and size, then the result that ended it.
std::vector<std::string> Search(const std::string& pattern, std::int16_t attribute = 30) {
    std::vector<std::string> found;
    std::int16_t result = 0;
    FindFirstEntry(pattern, attribute, result);
    while (result == 0) {
        std::string name(12, ' ');
        std::int16_t length = 0;
        GetEntryName(name, length);
        std::int16_t entryAttribute = 0;
        GetEntryAttribute(entryAttribute);
        std::uint32_t size = 0;
        GetEntrySizeLong(size);
        found.push_back(name.substr(0, length) + " " + std::to_string(entryAttribute & 16) + " " +
                        std::to_string(size));
        FindNextEntry(result);
    }
    found.push_back("result " + std::to_string(result));
    return found;
}

class ImageDrives : public ::testing::Test {
protected:
    void SetUp() override {
        // A CD with DIR files in a folder and below it, names of every case, names that the
        // DOS-name rule cuts, and files that are no DIR files.
        tree.File("cd/pcboard/DIR1", "h\r\nOne\r\nPATH \\ONE\r\n");
        tree.File("cd/pcboard/dir2", "h\r\nTwo\r\nPATH \\TWO\r\n");
        tree.File("cd/pcboard/Dir10", "h\r\nTen\r\nPATH \\TEN\r\n");
        tree.File("cd/pcboard/DIR.TXT", "not a DIR file");
        tree.File("cd/pcboard/adir", "not a DIR file");
        tree.File("cd/pcboard/dirsub/DIR3", "h\r\nThree\r\nPATH \\THREE\r\n");
        tree.File("cd/pcboardfiles/DIR4", "h\r\nFour\r\nPATH \\FOUR\r\n");
        tree.File("cd/pcboardfiles/directories", "a long name: DIRECTOR.IES, no DIR file");
        tree.File("cd/readme.txt", "readme");
        tree.Dir("cd/empty");
    }
    void TearDown() override {
        ResetDriveTable();
        ForgetDirectoryListings();
    }
    TempTree tree;
};

TEST_F(ImageDrives, AnImageSearchesAsTheSameCdInAFolder) {
    ASSERT_TRUE(MakeLongNameImage(tree.Path("cd"), tree.Path("cd.iso"), "-iso-level 2 -R -J"));
    const std::vector<std::string> patterns = {
        "E:\\PCBOARD\\DIR*        ", "E:\\PCBOARD\\*.*",     "E:\\PCBOARD\\D?R1",
        "E:\\pcboard\\dirsub\\DIR*", "E:\\EMPTY\\*.*",       "E:\\NONE\\*.*",
        "E:\\PCBOARD\\DIR1\\*.*",    "E:\\..\\PCBOARD\\*.*", "E:PCBOARD\\DIR?",
    };
    std::vector<std::vector<std::string>> inFolder;
    ASSERT_EQ(SetUpDriveTable(std::vector<DriveMapping>{Mapping('E', tree.Path("cd"))}), "");
    for (const std::string& pattern : patterns)
        inFolder.push_back(Search(pattern));
    ResetDriveTable();
    ForgetDirectoryListings();

    ASSERT_EQ(SetUpDriveTable(std::vector<DriveMapping>{Mapping('E', tree.Path("cd.iso"))}), "");
    ASSERT_EQ(FindDosDrive('E')->kind, DriveRootKind::Image);
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        std::vector<std::string> inImage = Search(patterns[i]);
        // Folders have a host size; directories of a CD show none.
        std::vector<std::string> expected = inFolder[i];
        for (std::string& line : expected) {
            if (line.find(" 16 ") != std::string::npos)
                line = line.substr(0, line.find(" 16 ")) + " 16 0";
        }
        EXPECT_EQ(inImage, expected) << patterns[i];
    }
    EXPECT_EQ(Search("E:\\PCBOARD\\DIR*        ").front(), "DIR1 0 19");
    // Long names differ: a folder's entries have the short names DOSBox gives them (PCBOAR~1,
    // judged by DOSBox itself in dosbox_board_view_posix_test.cpp), an image's keep the names
    // the image gives them, cut by the DOS name rule, as DOSBox reads images by their own names.
    EXPECT_EQ(Search("E:\\PCBOARDF.ILE\\*.*"),
              (std::vector<std::string>{"DIR4 0 21", "DIRECTOR.IES 0 38", "result 18"}));
    EXPECT_EQ(Search("E:\\PCBOARDFILES\\DIR*"),
              (std::vector<std::string>{"DIR4 0 21", "result 18"}));
    EXPECT_EQ(Search("E:\\*.*"),
              (std::vector<std::string>{"EMPTY 16 0", "PCBOARD 16 0", "PCBOARDF.ILE 16 0",
                                        "README.TXT 0 6", "result 18"}));
}

TEST_F(ImageDrives, DirectoriesOfAnImageAreCheckedThroughItsListings) {
    ASSERT_TRUE(MakeLongNameImage(tree.Path("cd"), tree.Path("cd.iso"), "-iso-level 2"));
    ASSERT_EQ(SetUpDriveTable(std::vector<DriveMapping>{Mapping('E', tree.Path("cd.iso"))}), "");
    EXPECT_TRUE(Succeeded(CheckDosDirectory("E:\\PCBOARD")));
    EXPECT_TRUE(Succeeded(CheckDosDirectory("e:\\pcboard\\dirsub\\")));
    EXPECT_TRUE(Succeeded(CheckDosDirectory("E:\\PCBOARDF.ILE")));
    EXPECT_TRUE(Succeeded(CheckDosDirectory("E:\\")));
    EXPECT_EQ(CheckDosDirectory("E:\\PCBOARD\\DIR1").code, DosPathNotFound);
    EXPECT_EQ(CheckDosDirectory("E:\\NONE").code, DosPathNotFound);
    EXPECT_EQ(CheckDosDirectory("E:\\..").code, DosPathNotFound);

    // Each directory is read once however often it is resolved.
    const std::uint64_t before = DirectoryScans();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Succeeded(CheckDosDirectory("E:\\PCBOARD\\DIRSUB")));
        EXPECT_TRUE(Succeeded(ResolveDosPath("E:\\PCBOARD\\DIR1").error));
    }
    EXPECT_LE(DirectoryScans() - before, 1u);  // DIRSUB, unless it was kept already

    const ResolvedPath resolved = ResolveDosPath("E:\\PCBOARDFILES\\DIR4");
    ASSERT_TRUE(Succeeded(resolved.error));
    EXPECT_EQ(std::get<ImageLocation>(resolved.location).image, FindDosDrive('E')->image.get());
    EXPECT_EQ(resolved.hostPath, "/PCBOARDFILES/DIR4");
    EXPECT_EQ(ResolveDosPath("E:\\PCBOARD\\DIR9").error.code, DosFileNotFound);
}

TEST_F(ImageDrives, FilesOfAnImageAreReadAndNeverWritten) {
    SKIP_WITHOUT_CD_IMAGES();
    const std::string dir1 = "h\r\nOne\r\nPATH \\ONE\r\n";
    ASSERT_TRUE(MakeIsoImage(tree.Path("cd"), tree.Path("cd.iso")));
    ASSERT_EQ(SetUpDriveTable(std::vector<DriveMapping>{Mapping('E', tree.Path("cd.iso"))}), "");

    DosFile file;
    ASSERT_TRUE(Succeeded(OpenDosFile("E:\\PCBOARD\\DIR1", DosAccess::ReadOnly, file)));
    EXPECT_FALSE(IsCharacterDevice(file));
    std::uint64_t length = 0;
    EXPECT_TRUE(Succeeded(DosFileLength(file, length)));
    EXPECT_EQ(length, dir1.size());
    std::string read;
    char piece[5];
    for (;;) {
        std::size_t count = 0;
        ASSERT_TRUE(Succeeded(ReadDosFile(file, piece, count)));
        if (count == 0)
            break;
        read.append(piece, count);
    }
    EXPECT_EQ(read, dir1);
    std::size_t count = 0;
    ASSERT_TRUE(Succeeded(ReadDosFileAt(file, 3, piece, count)));
    EXPECT_EQ(std::string(piece, count), dir1.substr(3, 5));
    EXPECT_EQ(WriteDosFile(file, std::string_view("x")).code, DosAccessDenied);
    EXPECT_EQ(WriteDosFileAt(file, 0, std::string_view("x")).code, DosAccessDenied);
    EXPECT_EQ(TruncateDosFile(file).code, DosAccessDenied);
    // Every operation that would change the file is refused alike, and changes nothing.
    std::size_t written = 99;
    EXPECT_EQ(WriteDosFileAt(file, 0, std::string_view("x"), written).code, DosAccessDenied);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(CutDosFile(file, 1).code, DosAccessDenied);
    EXPECT_EQ(LockDosFile(file).code, DosAccessDenied);
    EXPECT_EQ(TakeDosFileMode(file, "E:\\PCBOARD\\DIR10").code, DosAccessDenied);
    EXPECT_TRUE(Succeeded(DosFileLength(file, length)));
    EXPECT_EQ(length, dir1.size());

    // A stop signal before a read is given back, as on a host file.
    InstallSignalHandling();
    raise(SIGTERM);
    EXPECT_EQ(ReadDosFileAt(file, 0, piece, count).stop, SIGTERM);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(TakeStopSignal(), SIGTERM);
    RestoreSignalHandling();
    EXPECT_TRUE(Succeeded(CloseDosFile(file)));

    // Nothing is written to, created on or opened for writing on a CD; names resolve as on any
    // drive, case and DOS names alike.
    DosFile other;
    EXPECT_EQ(OpenDosFile("E:\\PCBOARD\\DIR1", DosAccess::ReadWrite, other).code, DosAccessDenied);
    EXPECT_EQ(OpenDosFile("E:\\PCBOARD", DosAccess::ReadOnly, other).code, DosAccessDenied);
    EXPECT_EQ(OpenDosFile("E:\\PCBOARD\\NONE", DosAccess::ReadOnly, other).code, DosFileNotFound);
    EXPECT_EQ(OpenDosFile("E:\\NONE\\DIR1", DosAccess::ReadOnly, other).code, DosPathNotFound);
    EXPECT_EQ(CreateOrOpenDosFile("E:\\NEW.LST", {DosAccess::ReadWrite, DosAccess::WriteOnly},
                                  false, other)
                  .code,
              DosAccessDenied);
    ASSERT_TRUE(Succeeded(OpenDosFile("e:\\pcboard\\dir10", DosAccess::ReadOnly, other)));
    EXPECT_TRUE(Succeeded(CloseDosFile(other)));
}

TEST_F(ImageDrives, TheTableRefusesFilesThatAreNoImage) {
    tree.File("notes.txt", "This is no image.\n");
    const std::size_t drives = DosDrives().size();  // the host's own: one on POSIX
    EXPECT_EQ(SetUpDriveTable(std::vector<DriveMapping>{Mapping('E', tree.Path("notes.txt"))}),
              "test: '" + tree.Path("notes.txt") + "' is neither a folder nor an ISO 9660 image");
    EXPECT_EQ(SetUpDriveTable(std::vector<DriveMapping>{
                  Mapping('E', tree.Path("notes.txt"), DriveRootKind::Image)}),
              "test: '" + tree.Path("notes.txt") + "' is not an ISO 9660 image");
    EXPECT_EQ(SetUpDriveTable(
                  std::vector<DriveMapping>{Mapping('E', tree.Path("cd"), DriveRootKind::Image)}),
              "test: '" + tree.Path("cd") + "' is not an image file");
    EXPECT_EQ(SetUpDriveTable(std::vector<DriveMapping>{
                  Mapping('E', tree.Path("none.iso"), DriveRootKind::Image)}),
              "test: no such image file '" + tree.Path("none.iso") + "'");
    EXPECT_EQ(DosDrives().size(), drives);  // the table stays as it was
}

}  // namespace
}  // namespace karvex
