// The DOS view of a POSIX host's file system, against real temporary directories: the one
// drive C:, host names that differ only in case, host paths as they are written.
#include "dosview/dos_fs.h"
#include "dosview/drive_table.h"
#include "dosview/listing_store.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "temp_tree.h"

namespace karvex {
namespace {

using testing::DosForm;
using testing::TempTree;
using testing::WorkingDirectoryScope;

TEST(DosDrives, OnlyCNamesADrive) {
    ASSERT_EQ(DosDrives().size(), 1u);
    EXPECT_EQ(DosDrives()[0].hostRoot, "/");
    EXPECT_EQ(CurrentDosDrive(), 'C');
    EXPECT_NE(FindDosDrive('c'), nullptr);
    EXPECT_EQ(FindDosDrive('D'), nullptr);
    EXPECT_EQ(GetDosCurrentDirectory('D').error.code, DosInvalidDrive);
    EXPECT_EQ(GetDosCurrentDirectory('#').error.code, DosInvalidDrive);
    EXPECT_EQ(ResolveDosPath("D:\\TMP").error.code, DosPathNotFound);
    EXPECT_EQ(ResolveDosPath("e:").error.code, DosPathNotFound);
}

TEST(DosDrives, CurrentDirectoryIsTheWorkingDirectory) {
    TempTree tree;
    const std::string dir = tree.Dir("pcb/cd1");
    WorkingDirectoryScope scope(dir);
    const DosCurrentDirectory current = GetDosCurrentDirectory('c');
    ASSERT_TRUE(Succeeded(current.error));
    // No drive, no leading backslash; the temporary directory's name is cut to 8.3.
    EXPECT_TRUE(current.path.starts_with("TMP\\KV")) << current.path;
    EXPECT_TRUE(current.path.ends_with("\\PCB\\CD1")) << current.path;
    EXPECT_EQ(ResolveDosPath("C:\\" + current.path).hostPath, dir);
    EXPECT_EQ(ResolveDosPath("").hostPath, dir);
    EXPECT_EQ(ResolveDosPath("C:").hostPath, dir);
}

// A tree with names as a Linux CD mount gives them, and some no DOS name can reach.
struct ResolveCase {
    std::string name;  // below the tree's root, typed the DOS way
    std::uint16_t code;
    bool parentExists;
    std::string hostPath;  // below the tree's root; empty: not checked
};

TEST(ResolveDosPath, ComponentsFindHostEntries) {
    TempTree tree;
    tree.File("pcb/cd1/dir1", "x");
    tree.File("pcb/cd1/DIR2", "x");
    tree.File("case/DIR1");
    tree.File("case/Dir1");
    tree.File("case/dir1");
    tree.File("PcBoardFiles/dir1");
    tree.File("PcBoardFiles2/dir1");
    tree.File("my.board.dir/file");
    tree.File("trail /name");
    tree.File("a.b.c /name");
    // Of the three names that differ in case only, the one the host lists first is the board's
    // DIR1 (the others DIR1~1 and DIR1~2), and DIR1 in any case names it.
    std::string plainCase;
    for (const auto& entry : std::filesystem::directory_iterator(tree.Path("case"))) {
        if (plainCase.empty())
            plainCase = "case/" + entry.path().filename().string();
    }
    const std::vector<ResolveCase> cases = {
        {"\\PCB\\CD1\\DIR1", 0, true, "pcb/cd1/dir1"},
        {"/pcb/cd1/dir2", 0, true, "pcb/cd1/DIR2"},
        {"\\PCB\\CD1\\DIR1    .   ", 0, true, "pcb/cd1/dir1"},  // blanks are filling
        {"\\PCB\\CD1\\DIR1.", 0, true, "pcb/cd1/dir1"},
        {"\\PCB\\.\\CD1\\..\\CD1\\DIR1", 0, true, "pcb/cd1/dir1"},
        {"\\PCB\\CD1\\", 0, true, "pcb/cd1"},
        {"\\\\PCB//CD1\\", 0, true, "pcb/cd1"},
        {"\\case\\Dir1", 0, true, plainCase},  // the board's name first
        {"\\case\\dIR1", 0, true, plainCase},
        {"\\PCBOARDFILES\\DIR1", 0, true, "PcBoardFiles/dir1"},  // the host name, case ignored
        {"\\PCBOARDF.ILE\\DIR1", DosPathNotFound, false, ""},    // the cut DOS name: nothing
        {"\\pcboardfiles2\\DIR1", 0, true, "PcBoardFiles2/dir1"},
        {"\\MY.BOARD.DIR\\FILE", 0, true, "my.board.dir/file"},  // a name without DOS name
        {"\\trail \\NAME", 0, true, "trail /name"},  // the board's TRAIL~1, or as written
        {"\\A.B.C \\NAME", 0, true, "a.b.c /name"},  // no DOS name: as written
        {"\\PCB\\CD1\\DLPATH.LST", DosFileNotFound, true, "pcb/cd1/DLPATH.LST"},
        {"\\PCB\\CD1\\DIR1\\X", DosPathNotFound, false, ""},  // a file as directory
        {"\\PCB\\CD2\\DIR1", DosPathNotFound, false, ""},
        {"\\PCB\\CD1\\DIR*", DosFileNotFound, true, ""},  // no wildcards here
    };
    for (const ResolveCase& c : cases) {
        const ResolvedPath resolved = ResolveDosPath(DosForm(tree.root) + c.name);
        EXPECT_EQ(resolved.error.code, c.code) << c.name;
        EXPECT_EQ(resolved.error.critical, -1) << c.name;
        EXPECT_EQ(resolved.parentExists, c.parentExists) << c.name;
        if (!c.hostPath.empty()) {
            EXPECT_EQ(resolved.hostPath, tree.Path(c.hostPath)) << c.name;
        }
    }
    EXPECT_EQ(ResolveDosPath("C:\\..").error.code, DosPathNotFound);
    EXPECT_EQ(ResolveDosPath("C:\\").hostPath, "/");
}

TEST(ResolveDosPath, NamesInTheWorkingDirectoryResolveThereWhateverItsName) {
    TempTree tree;
    tree.File("PcBoardFiles/DIR.LST", "first");
    const std::string board = tree.Dir("PcBoardFiles2");
    tree.File("PcBoardFiles2/DIR.LST", "second");
    const std::string odd = tree.Dir("my.board.dir");
    {
        // PCBOARDF.ILE would name PcBoardFiles, the first of the two; in the working
        // directory it names the working directory itself.
        WorkingDirectoryScope scope(board);
        const DosCurrentDirectory current = GetDosCurrentDirectory('C');
        ASSERT_TRUE(current.path.ends_with("\\PCBOARDF.ILE")) << current.path;
        const std::string full = "C:\\" + current.path + "\\DIR.LST";
        EXPECT_EQ(ResolveDosPath(full).hostPath, board + "/DIR.LST");
        EXPECT_EQ(ResolveDosPath("DIR.LST").hostPath, board + "/DIR.LST");
        EXPECT_EQ(ResolveDosPath("C:DIR.LST").hostPath, board + "/DIR.LST");
        const ResolvedPath created = ResolveDosPath("C:\\" + current.path + "\\DLPATH.LST");
        EXPECT_EQ(created.error.code, DosFileNotFound);
        EXPECT_EQ(created.hostPath, board + "/DLPATH.LST");
        // Written the DOS way, the working directory's own name stays its own; its host
        // name, or the other directory's, reaches the other directory.
        EXPECT_EQ(ResolveDosPath("..\\PCBOARDF.ILE\\DIR.LST").hostPath, board + "/DIR.LST");
        EXPECT_EQ(ResolveDosPath("..\\PCBOARDFILES\\DIR.LST").hostPath,
                  tree.Path("PcBoardFiles/DIR.LST"));
        EXPECT_EQ(ResolveDosPath("..\\PcBoardFiles2\\DIR.LST").hostPath, board + "/DIR.LST");
    }
    {
        WorkingDirectoryScope scope(odd);
        const DosCurrentDirectory current = GetDosCurrentDirectory('C');
        ASSERT_TRUE(current.path.ends_with("\\MY.BOARD.DIR")) << current.path;
        const ResolvedPath created = ResolveDosPath("C:\\" + current.path + "\\DIR");
        EXPECT_EQ(created.error.code, DosFileNotFound);
        EXPECT_EQ(created.hostPath, odd + "/DIR");
    }
    {
        // A trailing blank is filling here too; the directory of the other case stays apart.
        const std::string blank = tree.Dir("My.Board.Dir ");
        WorkingDirectoryScope scope(blank);
        const DosCurrentDirectory current = GetDosCurrentDirectory('C');
        ASSERT_TRUE(current.path.ends_with("\\MY.BOARD.DIR ")) << current.path;
        EXPECT_EQ(ResolveDosPath("C:\\" + current.path + "\\DIR").hostPath, blank + "/DIR");
        EXPECT_EQ(ResolveDosPath("DIR").hostPath, blank + "/DIR");
    }
}

TEST(ResolveDosPath, ListedNamesAndExactNamesCostNoScan) {
    TempTree tree;
    for (int i = 0; i < 30; ++i)
        tree.File("cd/dir" + std::to_string(i), "x");
    tree.File("cd/Exact");
    std::shared_ptr<const DirectoryListing> listing;
    ASSERT_TRUE(Succeeded(ListDosDirectory(tree.root + "/cd", listing)));
    ASSERT_EQ(listing->dosOrder.size(), 31u);
    // Names relative to the working directory: the folders above it (the busy /tmp among
    // them, which other runs change at any moment) are not listed for them.
    WorkingDirectoryScope scope(tree.root);
    const std::uint64_t scans = DirectoryScans();
    for (const std::uint32_t index : listing->dosOrder) {
        const std::string name = listing->entries[index].dosName;
        const ResolvedPath resolved = ResolveDosPath("cd/" + name + "    .   ");
        EXPECT_EQ(resolved.hostPath, tree.Path("cd/" + listing->entries[index].hostName));
    }
    EXPECT_EQ(DirectoryScans(), scans);
    // An exact host name too is found through the directory's one listing, since only the
    // listing tells which entry the board names so; the next name costs no further scan.
    ForgetDirectoryListings();
    EXPECT_TRUE(Succeeded(ResolveDosPath("cd/Exact").error));
    EXPECT_EQ(DirectoryScans(), scans + 2);  // the working directory, for cd, and cd
    EXPECT_TRUE(Succeeded(ResolveDosPath("cd/DIR7").error));
    EXPECT_EQ(DirectoryScans(), scans + 2);
}

TEST(ResolveDosPath, AChangedDirectoryIsListedAgain) {
    TempTree tree;
    tree.File("cd/dir1");
    EXPECT_TRUE(Succeeded(ResolveDosPath(tree.root + "/cd/DIR1").error));
    tree.File("cd/dir2");
    EXPECT_EQ(ResolveDosPath(tree.root + "/cd/DIR2").hostPath, tree.Path("cd/dir2"));
    std::filesystem::remove(tree.Path("cd/dir1"));
    tree.File("cd/Dir1");
    EXPECT_EQ(ResolveDosPath(tree.root + "/cd/DIR1").hostPath, tree.Path("cd/Dir1"));
}

TEST(DirectoryListing, EachDosNameOnceInByteOrderOfDosNames) {
    TempTree tree;
    for (const char* name : {"dir10", "DIR2", "dir2", "Dir2", "pcboardfiles2", "pcboardfiles1",
                             ".hidden", "a.b.c", "readme.txt", "README.TXT"}) {
        tree.File(std::string("cd/") + name);
    }
    std::shared_ptr<const DirectoryListing> listing;
    ASSERT_TRUE(Succeeded(ListDosDirectory(tree.root + "/cd/", listing)));
    std::vector<std::string> seen;
    for (const std::uint32_t index : listing->dosOrder) {
        seen.push_back(listing->entries[index].dosName + "=" + listing->entries[index].hostName);
    }
    // Every entry has a DOS name of its own, the board's (its short names numbered in the
    // host's order, which the DOSBox test checks), "a.b.c" too: DOSBox lists it as A.B.C,
    // which no DOS program opens; the search gives them in byte order.
    ASSERT_EQ(seen.size(), 10u);
    EXPECT_NE(std::find(seen.begin(), seen.end(), "A.B.C=a.b.c"), seen.end());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << ::testing::PrintToString(seen);
    for (const std::string kept : {"DIR10=dir10"})
        EXPECT_NE(std::find(seen.begin(), seen.end(), kept), seen.end()) << kept;
    std::vector<std::string> dosNames;
    for (const std::string& one : seen)
        dosNames.push_back(one.substr(0, one.find('=')));
    EXPECT_EQ(std::adjacent_find(dosNames.begin(), dosNames.end()), dosNames.end());
    EXPECT_EQ(listing->entries.size(), 10u);
}

TEST(DirectoryListing, ErrorsOfTheDirectory) {
    TempTree tree;
    tree.File("file", "x");
    std::filesystem::create_directory_symlink(tree.Path("loop"), tree.Path("loop"));
    std::shared_ptr<const DirectoryListing> listing;
    EXPECT_EQ(ListDosDirectory(tree.root + "/missing", listing).code, DosPathNotFound);
    EXPECT_EQ(ListDosDirectory(tree.root + "/file", listing).code, DosPathNotFound);
    EXPECT_EQ(ListDosDirectory(tree.root + "/loop", listing).code, DosPathNotFound);
    EXPECT_EQ(ListDosDirectory("D:\\", listing).code, DosPathNotFound);
    EXPECT_EQ(listing, nullptr);
}

}  // namespace
}  // namespace karvex
