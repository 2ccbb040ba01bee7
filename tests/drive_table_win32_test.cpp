// The drive table on Windows: the host's own drives with the mappings beside them, a mapping
// taking the place of the host's drive of its letter, the current drive the deepest folder
// that holds the working directory; host paths compared as Windows compares them.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dosview/dos_fs.h"
#include "dosview/drive_table.h"
#include "host/host_paths.h"
#include "temp_tree.h"

namespace karvex {
namespace {

using testing::TempTree;
using testing::WorkingDirectoryScope;

DriveMapping Folder(char letter, std::string path) {
    DriveMapping mapping;
    mapping.letter = letter;
    mapping.path = std::move(path);
    mapping.origin = "test";
    return mapping;
}

// A letter that the host has no drive for, for a mapping to add.
char FreeLetter() {
    const DWORD letters = GetLogicalDrives();
    for (int i = 'Y' - 'A'; i >= 'D' - 'A'; --i) {
        if ((letters & (1u << i)) == 0)
            return static_cast<char>('A' + i);
    }
    return 0;
}

class DriveTable : public ::testing::Test {
protected:
    void TearDown() override {
        ResetDriveTable();
        ForgetDirectoryListings();
    }
    TempTree tree;
};

TEST_F(DriveTable, TheHostsDrivesAndTheMappingsBesideThem) {
    const char letter = FreeLetter();
    ASSERT_NE(letter, 0);
    const std::size_t hostDrives = DosDrives().size();
    const std::string cd = tree.Dir("srv/cd1");
    ASSERT_EQ(SetUpDriveTable(std::vector<DriveMapping>{Folder(letter, cd)}), "");
    EXPECT_EQ(DosDrives().size(), hostDrives + 1);
    const DosDrive* drive = FindDosDrive(letter);
    ASSERT_NE(drive, nullptr);
    // The root as the system names the folder: its real path, with backslashes.
    EXPECT_TRUE(HostFolderHolds(drive->hostRoot, cd)) << drive->hostRoot << " " << cd;
    EXPECT_EQ(drive->hostRoot.find('/'), std::string::npos) << drive->hostRoot;
    EXPECT_TRUE(
        std::is_sorted(DosDrives().begin(), DosDrives().end(),
                       [](const DosDrive& a, const DosDrive& b) { return a.letter < b.letter; }));
    tree.File("srv/cd1/pcboard/dir1", "x");
    EXPECT_TRUE(Succeeded(ResolveDosPath(std::string(1, letter) + ":\\PCBOARD\\DIR1").error));
    EXPECT_EQ(ResolveDosPath(std::string(1, letter) + ":\\..\\CD1").error.code, DosPathNotFound);
}

TEST_F(DriveTable, TheDeepestFolderHoldingTheWorkingDirectoryIsTheCurrentDrive) {
    const char letter = FreeLetter();
    ASSERT_NE(letter, 0);
    const std::string board = tree.Dir("boards/one/pcb");
    ASSERT_EQ(SetUpDriveTable(std::vector<DriveMapping>{Folder(letter, tree.Path("boards"))}), "");
    WorkingDirectoryScope scope(board);
    EXPECT_EQ(CurrentDosDrive(), letter);
    EXPECT_EQ(GetDosCurrentDirectory(letter).path, "ONE\\PCB");
    // The host's drive of the working directory stands at its root.
    EXPECT_EQ(GetDosCurrentDirectory(static_cast<char>(std::toupper(board[0]))).path, "");
}

TEST_F(DriveTable, AMappingTakesThePlaceOfTheHostsDriveOfItsLetter) {
    const std::string board = tree.Dir("board");
    const std::string cds = tree.Dir("cds");
    WorkingDirectoryScope scope(board);
    const char own = static_cast<char>(std::toupper(board[0]));
    // Mapped elsewhere, the working directory's own drive holds it no longer: refused, and
    // the table stays as it was.
    const std::string refused = SetUpDriveTable(std::vector<DriveMapping>{Folder(own, cds)});
    EXPECT_NE(refused.find("no drive holds the working directory"), std::string::npos) << refused;
    ASSERT_NE(FindDosDrive(own), nullptr);
    EXPECT_EQ(FindDosDrive(own)->hostRoot, std::string(1, own) + ":\\");
    // Mapped to a folder that holds the board, it is the current drive again.
    ASSERT_EQ(SetUpDriveTable(std::vector<DriveMapping>{Folder(own, tree.root)}), "");
    EXPECT_EQ(CurrentDosDrive(), own);
    EXPECT_EQ(GetDosCurrentDirectory(own).path, "BOARD");
}

TEST(HostPaths, AsWindowsWritesAndComparesThem) {
    EXPECT_TRUE(HostPathIsAbsolute("C:\\x"));
    EXPECT_TRUE(HostPathIsAbsolute("c:/x"));
    EXPECT_TRUE(HostPathIsAbsolute("\\\\server\\share"));
    EXPECT_FALSE(HostPathIsAbsolute("C:x"));
    EXPECT_FALSE(HostPathIsAbsolute("\\x"));
    EXPECT_FALSE(HostPathIsAbsolute("cds\\cd1"));
    EXPECT_TRUE(HostFolderHolds("C:\\", "C:\\srv\\x"));
    EXPECT_TRUE(HostFolderHolds("C:\\Srv", "c:\\SRV\\x"));
    EXPECT_TRUE(HostFolderHolds("C:\\srv\\", "C:/srv/x"));
    EXPECT_TRUE(HostFolderHolds("C:\\srv", "C:\\srv"));
    EXPECT_FALSE(HostFolderHolds("C:\\srv", "C:\\srvx"));
    EXPECT_FALSE(HostFolderHolds("D:\\", "C:\\srv"));
    EXPECT_EQ(HostComponentsBelow("C:\\", "C:\\srv\\a"), (std::vector<std::string>{"srv", "a"}));
    EXPECT_EQ(HostComponentsBelow("C:\\srv", "C:\\srv/a\\b"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(JoinHostPath("C:\\", "b"), "C:\\b");
    EXPECT_EQ(JoinHostPath("C:\\a", "b"), "C:\\a\\b");
    EXPECT_EQ(HostFolderOf("C:\\conf\\dosbox.conf"), "C:\\conf");
    EXPECT_EQ(HostFolderOf("C:\\dosbox.conf"), "C:\\");
    EXPECT_EQ(HostFolderOf("dosbox.conf"), ".");
}

}  // namespace
}  // namespace karvex
