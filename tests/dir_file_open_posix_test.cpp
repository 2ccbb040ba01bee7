// The DIR files of a CD opened one after another as the main flow opens them: through the
// directory the search has listed, by the exact name first. Every case is run twice, once as a
// run does it (the working directory held, the listed directory open) and once by the full
// rules alone, and both must give the same records and the same failures.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "boardfiles/board_lists.h"
#include "dir_file_opens.h"
#include "dirservices/entry_search.h"
#include "dos/run_error.h"
#include "dosview/dos_fs.h"
#include "dosview/held_directories.h"
#include "dosview/listing_store.h"
#include "temp_tree.h"

namespace karvex {
namespace {

using testing::DirText;
using testing::FileNotFound;
using testing::OpenCase;
using testing::Opened;
using testing::SearchAndOpen;
using testing::Summary;
using testing::TempTree;
using testing::WorkingDirectoryScope;

// Moves a directory's modification time an hour back, so that its listing counts as one
// that no later change within the same clock tick can hide.
void AgeDirectory(const std::string& path) {
    const timespec times[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(DirFileOpen, TheFastPathChangesNothingTheFullRulesWouldGive) {
    const auto remove = [](const TempTree& tree, const std::string& name) {
        std::filesystem::remove(tree.Path("cd/" + name));
    };
    const auto replace = [](const TempTree& tree, const std::string& name,
                            const std::string& description) {
        tree.File("new", DirText(description, "PATH \\FILES\\DNEW"));
        std::filesystem::rename(tree.Path("new"), tree.Path("cd/" + name));
    };
    const auto age = [](const TempTree& tree) { AgeDirectory(tree.Path("cd")); };
    const std::vector<OpenCase> cases = {
        {"names that are their own DOS names",
         {"DIR1", "DIR2", "DIR10"},
         [](const TempTree&) {},
         {"DIR1=of DIR1", "DIR10=of DIR10", "DIR2=of DIR2"}},
        {"lower-case names, the exact name missing, the listing still valid",
         {"dir1", "dir2"},
         [](const TempTree&) {},
         {"DIR1=of dir1", "DIR2=of dir2"},
         age},
        {"lower-case names in a directory changed just before its listing",
         {"dir1", "dir2"},
         [](const TempTree&) {},
         {"DIR1=of dir1", "DIR2=of dir2"}},
        // (Two names equal ignoring case are the board's DIR3 and DIR3~1, by the host's
        // listing order: dosbox_board_view_posix_test.cpp has DOSBox judge them.)
        {"names not in upper case",
         {"Dir3", "dIR4"},
         [](const TempTree&) {},
         {"DIR3=of Dir3", "DIR4=of dIR4"},
         age},
        {"deleted between the search and its open",
         {"DIR1", "DIR2", "DIR3"},
         [&remove](const TempTree& tree) { remove(tree, "DIR2"); },
         {"DIR1=of DIR1", "DIR2!" + std::to_string(FileNotFound), "DIR3=of DIR3"}},
        {"a lower-case name deleted between the search and its open",
         {"dir1", "dir2"},
         [&remove](const TempTree& tree) { remove(tree, "dir1"); },
         {"DIR1!" + std::to_string(FileNotFound), "DIR2=of dir2"},
         age},
        {"replaced between the search and its open",
         {"DIR1", "DIR2"},
         [&replace](const TempTree& tree) { replace(tree, "DIR1", "replacement"); },
         {"DIR1=replacement", "DIR2=of DIR2"}},
        {"a lower-case name replaced between the search and its open",
         {"dir1", "dir2"},
         [&replace](const TempTree& tree) { replace(tree, "dir2", "replacement"); },
         {"DIR1=of dir1", "DIR2=replacement"},
         age},
        {"the exact name made after the search wins over the listed one",
         {"dir1", "dir2"},
         [](const TempTree& tree) { tree.File("cd/DIR2", DirText("exact", "PATH \\FILES\\DX")); },
         {"DIR1=of dir1", "DIR2=exact"},
         age},
        {"a name equal ignoring case and earlier in byte order made after the search",
         {"dir1", "dir2"},
         [](const TempTree& tree) { tree.File("cd/Dir2", DirText("earlier", "PATH \\FILES\\DX")); },
         {"DIR1=of dir1", "DIR2=earlier"},
         age},
        {"replaced by a directory between the search and its open",
         {"DIR1", "DIR2"},
         [&remove](const TempTree& tree) {
             remove(tree, "DIR1");
             tree.Dir("cd/DIR1");
         },
         {"DIR1!" + std::to_string(static_cast<int>(ErrorCode::PathFileAccessError)),
          "DIR2=of DIR2"}},
    };
    for (const OpenCase& c : cases) {
        for (const bool asARun : {true, false}) {
            TempTree tree;
            for (const std::string& name : c.files)
                tree.File("cd/" + name, DirText("of " + name, "path \\files\\" + name));
            if (c.before)
                c.before(tree);
            const std::vector<Opened> opened = SearchAndOpen(
                tree.Path("cd") + "\\", [&] { c.change(tree); }, asARun);
            EXPECT_EQ(Summary(opened), c.expected)
                << c.title << (asARun ? ", as a run" : ", by the full rules");
            for (const Opened& one : opened) {
                if (one.failure == 0) {
                    EXPECT_EQ(one.downloadPath.substr(0, 10), "E:\\FILES\\D")
                        << c.title << ": " << one;
                }
            }
        }
    }
}

// A long name is the board's short name, as DOSBox gives it (the only one of its folder: ~1).
TEST(DirFileOpen, LongNamesOpenByTheBoardsShortName) {
    for (const bool asARun : {true, false}) {
        TempTree tree;
        tree.File("cd/dirlongname", DirText("cut", "PATH \\CUT"));
        tree.File("cd/DIRSHORT.TXT", DirText("short", "PATH \\SHORT"));
        AgeDirectory(tree.Path("cd"));
        const std::vector<Opened> opened = SearchAndOpen(
            tree.Path("cd") + "/", [] {}, asARun, "DIR*.*");
        EXPECT_EQ(Summary(opened), (std::vector<std::string>{"DIRLON~1=cut", "DIRSHORT.TXT=short"}))
            << (asARun ? "as a run" : "by the full rules");
    }
}

// The directory part typed by the board's short name of a long folder, or by its host name.
TEST(DirFileOpen, TheDirectoryPartTypedByItsShortName) {
    for (const std::string typed : {"\\PCBOAR~1\\", "\\pcboardfiles\\"}) {
        for (const bool asARun : {true, false}) {
            TempTree tree;
            tree.File("pcboardfiles/dir1", DirText("in a long folder", "PATH \\LONG"));
            AgeDirectory(tree.Path("pcboardfiles"));
            const std::vector<Opened> opened = SearchAndOpen(
                tree.root + typed, [] {}, asARun);
            EXPECT_EQ(Summary(opened), (std::vector<std::string>{"DIR1=in a long folder"}))
                << typed << (asARun ? " as a run" : " by the full rules");
        }
    }
}

TEST(DirFileOpen, ADirectoryChangedBetweenTwoCdsIsListedAfresh) {
    TempTree tree;
    tree.File("cd/DIR1", DirText("first CD one", "PATH \\A"));
    tree.File("cd/dir2", DirText("first CD two", "PATH \\B"));
    AgeDirectory(tree.Path("cd"));
    WorkingDirectoryScope scope(tree.Dir("board"));
    HoldWorkingDirectory();
    const std::string path = tree.Path("cd") + "\\";
    const auto openAll = [&path]() {
        std::vector<std::string> seen;
        std::int16_t result = 0;
        FindFirstEntry(path + "DIR*        ", 30, result);
        RunFiles files;
        while (result == 0) {
            std::string name(12, ' ');
            std::int16_t length = 0;
            GetEntryName(name, length);
            FindNextEntry(result);
            DirListRecord record{};
            std::string downloadPath;
            ReadDirFileHeader(files, path, name, "E:", record, downloadPath);
            std::string description(FieldText(record.description));
            description.erase(description.find_last_not_of(' ') + 1);
            seen.push_back(name.substr(0, name.find(' ')) + "=" + description);
            CloseDirFile(files);
        }
        return seen;
    };
    EXPECT_EQ(openAll(), (std::vector<std::string>{"DIR1=first CD one", "DIR2=first CD two"}));
    // The second CD in the same place: another folder put where the first was, its files in
    // other cases, one of them a name the first CD's listing still holds.
    std::filesystem::rename(tree.Path("cd"), tree.Path("cd-first"));
    tree.File("cd/dir1", DirText("second CD one", "PATH \\C"));
    tree.File("cd/DIR2", DirText("second CD two", "PATH \\D"));
    tree.File("cd/DIR3", DirText("second CD three", "PATH \\E"));
    AgeDirectory(tree.Path("cd"));
    EXPECT_EQ(openAll(), (std::vector<std::string>{"DIR1=second CD one", "DIR2=second CD two",
                                                   "DIR3=second CD three"}));
    // The same folder changed in place: a file gone, one added.
    std::filesystem::remove(tree.Path("cd/DIR2"));
    tree.File("cd/dir4", DirText("second CD four", "PATH \\F"));
    EXPECT_EQ(openAll(), (std::vector<std::string>{"DIR1=second CD one", "DIR3=second CD three",
                                                   "DIR4=second CD four"}));
    ReleaseWorkingDirectory();
}

TEST(DirectoryListing, NamesThatAreTheirOwnDosNamesNeedNoOrderOfTheirOwn) {
    TempTree tree;
    for (const char* name : {"DIR1", "DIR10", "DIR2", "README.TXT"})
        tree.File(std::string("cd/") + name);
    std::shared_ptr<const DirectoryListing> listing;
    ASSERT_TRUE(Succeeded(ListDosDirectory(tree.root + "/cd", listing)));
    EXPECT_TRUE(listing->dosOrder.inOwnOrder);
    EXPECT_TRUE(listing->dosOrder.indices.empty());
    EXPECT_FALSE(listing->byUpperName.made);
    // Each name once in the listing's text: no second copy as a DOS name.
    EXPECT_EQ(listing->entries.text.size(), std::string("DIR1DIR10DIR2README.TXT").size());
    std::vector<std::string> order;
    for (const std::uint32_t index : listing->dosOrder)
        order.push_back(std::string(ListedDosName(*listing, index)));
    EXPECT_EQ(order, (std::vector<std::string>{"DIR1", "DIR10", "DIR2", "README.TXT"}));

    // Lower-case names whose DOS names come in the same order: no index either, and the
    // lookup by the board's name needs no order ignoring case.
    tree.File("lower/dir1");
    tree.File("lower/dir10");
    tree.File("lower/dir2");
    ASSERT_TRUE(Succeeded(ListDosDirectory(tree.root + "/lower", listing)));
    EXPECT_TRUE(listing->dosOrder.inOwnOrder);
    EXPECT_EQ(ResolveDosPath(tree.root + "/lower/DIR10").hostPath, tree.Path("lower/dir10"));
    EXPECT_FALSE(listing->byUpperName.made);

    // Names equal ignoring case are the board's DIR2 and DIR2~1: an order of their own.
    tree.File("mixed/DIR2");
    tree.File("mixed/dir2");
    tree.File("mixed/dir1");
    ASSERT_TRUE(Succeeded(ListDosDirectory(tree.root + "/mixed", listing)));
    EXPECT_FALSE(listing->dosOrder.inOwnOrder);
    EXPECT_EQ(listing->dosOrder.size(), 3u);
}

TEST(EntrySearch, AnEntrysStatusIsTakenWhenAskedFor) {
    TempTree tree;
    const std::string path = tree.File("cd/DIR1", "x");
    std::int16_t result = 0;
    FindFirstEntry(tree.Path("cd/") + "DIR*        ", 30, result);
    ASSERT_EQ(result, 0);
    // Changed after the search found it: the getters tell the entry as it is when asked.
    tree.File("cd/DIR1", std::string(1000, 'y'));
    std::uint32_t size = 0;
    GetEntrySizeLong(size);
    EXPECT_EQ(size, 1000u);
    std::int16_t attribute = 0;
    GetEntryAttribute(attribute);
    EXPECT_EQ(attribute, 32);
    // An entry gone since shows no status.
    FindFirstEntry(tree.Path("cd/") + "DIR*        ", 30, result);
    ASSERT_EQ(result, 0);
    std::filesystem::remove(path);
    GetEntrySizeLong(size);
    GetEntryAttribute(attribute);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(attribute, 0);
}

}  // namespace
}  // namespace karvex
