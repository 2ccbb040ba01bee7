// The DOS view of a Windows host's file system, against real temporary directories: the
// host's own drive letters, names found as Windows compares them but never by their NTFS
// short names, host paths with backslashes.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "dosview/dos_fs.h"
#include "dosview/drive_table.h"
#include "dosview/listing_store.h"
#include "temp_tree.h"

namespace karvex {
namespace {

using testing::DosForm;
using testing::TempTree;
using testing::WorkingDirectoryScope;

// A host path in the form the DOS view gives host paths: backslashes only.
std::string WithBackslashes(std::string path) {
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return CompareStringOrdinal(std::wstring(a.begin(), a.end()).c_str(), -1,
                                std::wstring(b.begin(), b.end()).c_str(), -1, TRUE) == CSTR_EQUAL;
}

TEST(DosDrives, EveryDriveOfTheHostAndNoOther) {
    const DWORD letters = GetLogicalDrives();
    ASSERT_NE(letters, 0u);
    std::size_t count = 0;
    for (int i = 0; i < 26; ++i) {
        const char letter = static_cast<char>('A' + i);
        const bool present = (letters & (1u << i)) != 0;
        SCOPED_TRACE(std::string(1, letter));
        const DosDrive* drive = FindDosDrive(letter);
        EXPECT_EQ(drive != nullptr, present);
        EXPECT_EQ(FindDosDrive(static_cast<char>('a' + i)), drive);
        if (drive != nullptr) {
            EXPECT_EQ(drive->hostRoot, std::string(1, letter) + ":\\");
            ++count;
        } else {
            EXPECT_EQ(GetDosCurrentDirectory(letter).error.code, DosInvalidDrive);
            EXPECT_EQ(ResolveDosPath(std::string(1, letter) + ":\\X").error.code, DosPathNotFound);
        }
    }
    EXPECT_EQ(DosDrives().size(), count);
    EXPECT_EQ(FindDosDrive('#'), nullptr);
}

TEST(DosDrives, TheWorkingDirectorysDriveIsCurrent) {
    TempTree tree;
    const std::string dir = WithBackslashes(tree.Dir("pcb/cd1"));
    WorkingDirectoryScope scope(dir);
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(dir[0])));
    EXPECT_EQ(CurrentDosDrive(), letter);
    const DosCurrentDirectory current = GetDosCurrentDirectory(letter);
    ASSERT_TRUE(Succeeded(current.error));
    // No drive, no leading backslash, the DOS names of the folders.
    EXPECT_TRUE(current.path.ends_with("\\PCB\\CD1")) << current.path;
    EXPECT_FALSE(current.path.starts_with("\\")) << current.path;
    EXPECT_EQ(ResolveDosPath(std::string(1, letter) + ":\\" + current.path).hostPath, dir);
    EXPECT_EQ(ResolveDosPath("").hostPath, dir);
    EXPECT_EQ(ResolveDosPath(std::string(1, letter) + ":").hostPath, dir);
    // Every other drive stands at its root.
    for (const DosDrive& drive : DosDrives()) {
        if (drive.letter != letter) {
            EXPECT_EQ(GetDosCurrentDirectory(drive.letter).path, "") << drive.letter;
        }
    }
}

TEST(ResolveDosPath, NamesAsTheHostComparesThemAndByTheBoardsShortNames) {
    TempTree tree;
    tree.File("pcb/cd1/dir1");
    tree.File("PcBoardFiles/dir1");
    tree.File("my.board.dir/file");
    const struct {
        std::string name;  // below the tree's root, typed the DOS way
        std::uint16_t code;
        bool parentExists;
        std::string hostPath;  // below the tree's root, as Windows compares it; empty: not checked
    } cases[] = {
        {"\\PCB\\CD1\\DIR1", 0, true, "pcb\\cd1\\dir1"},
        {"/pcb/cd1/Dir1", 0, true, "pcb\\cd1\\dir1"},
        {"\\PCB\\CD1\\DIR1    .   ", 0, true, "pcb\\cd1\\dir1"},  // blanks are filling
        {"\\PCB\\.\\CD1\\..\\CD1\\DIR1", 0, true, "pcb\\cd1\\dir1"},
        {"\\PCBOARDFILES\\DIR1", 0, true, "PcBoardFiles\\dir1"},  // the host name
        {"\\PCBOARDF.ILE\\DIR1", DosPathNotFound, false, ""},     // its cut names nothing
        {"\\MY.BOARD.DIR\\FILE", 0, true, "my.board.dir\\file"},  // no DOS name: as written
        // The short name DOSBox gives the folder (its only long one), whatever NTFS keeps.
        {"\\PCBOAR~1\\DIR1", 0, true, "PcBoardFiles\\dir1"},
        {"\\PCB\\CD1\\DLPATH.LST", DosFileNotFound, true, "pcb\\cd1\\DLPATH.LST"},
        {"\\PCB\\CD1\\DIR1\\X", DosPathNotFound, false, ""},  // a file as directory
        {"\\PCB\\CD2\\DIR1", DosPathNotFound, false, ""},
        {"\\PCB\\CD1\\DIR*", DosFileNotFound, true, ""},  // no wildcards here
    };
    const std::string root = WithBackslashes(tree.root);
    for (const auto& c : cases) {
        const ResolvedPath resolved = ResolveDosPath(DosForm(tree.root) + c.name);
        EXPECT_EQ(resolved.error.code, c.code) << c.name;
        EXPECT_EQ(resolved.error.critical, -1) << c.name;
        EXPECT_EQ(resolved.parentExists, c.parentExists) << c.name;
        if (!c.hostPath.empty()) {
            EXPECT_TRUE(SameIgnoringCase(resolved.hostPath, root + "\\" + c.hostPath))
                << c.name << ": " << resolved.hostPath;
        }
    }
    const std::string drive(1, root[0]);
    EXPECT_EQ(ResolveDosPath(drive + ":\\..").error.code, DosPathNotFound);
    EXPECT_TRUE(SameIgnoringCase(ResolveDosPath(drive + ":\\").hostPath, drive + ":\\"));
}

TEST(DirectoryListing, ListedNamesCostNoScanAndAChangeIsSeen) {
    TempTree tree;
    for (int i = 0; i < 30; ++i)
        tree.File("cd/dir" + std::to_string(i), "x");
    tree.File("cd/PcBoardFiles");
    std::shared_ptr<const DirectoryListing> listing;
    ASSERT_TRUE(Succeeded(ListDosDirectory(tree.root + "/cd", listing)));
    ASSERT_EQ(listing->dosOrder.size(), 31u);
    EXPECT_EQ(listing->entries[listing->dosOrder.back()].dosName, "PCBOAR~1");
    // Names relative to the working directory: the folders above it (the temporary folder,
    // which other runs change at any moment) are not listed for them.
    WorkingDirectoryScope scope(tree.root);
    const std::uint64_t scans = DirectoryScans();
    for (const std::uint32_t index : listing->dosOrder) {
        const ResolvedPath resolved = ResolveDosPath("cd/" + listing->entries[index].dosName);
        EXPECT_TRUE(Succeeded(resolved.error)) << listing->entries[index].dosName;
    }
    // The names are found as they are, the cut one through the kept listing.
    EXPECT_EQ(DirectoryScans(), scans);
    // A long name made later: by the board's short name (the only one of its stem) and by
    // its host name; its component rule's cut names nothing.
    tree.File("cd/Another File");
    EXPECT_TRUE(Succeeded(ResolveDosPath(tree.root + "/cd/ANOTHE~1").error));
    EXPECT_TRUE(Succeeded(ResolveDosPath(tree.root + "/cd/Another File").error));
    EXPECT_FALSE(Succeeded(ResolveDosPath(tree.root + "/cd/ANOTHER .FIL").error));
}

TEST(DirectoryListing, ErrorsOfTheDirectory) {
    TempTree tree;
    tree.File("file", "x");
    std::shared_ptr<const DirectoryListing> listing;
    EXPECT_EQ(ListDosDirectory(tree.root + "/missing", listing).code, DosPathNotFound);
    EXPECT_EQ(ListDosDirectory(tree.root + "/file", listing).code, DosPathNotFound);
    EXPECT_EQ(listing, nullptr);
}

}  // namespace
}  // namespace karvex
