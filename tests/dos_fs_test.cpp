// The DOS view of the host file system, against real temporary directories.
#include "dosview/dos_fs.h"
#include "dos/dos_names.h"
#include "dosview/entry_status.h"
#include "dosview/held_directories.h"
#include "dosview/listing_store.h"

#include <gtest/gtest.h>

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

struct ComponentCase {
    std::string_view component;
    bool wildcards;
    std::optional<std::string> ruled;
};

TEST(DosNames, ComponentRule) {
    const std::vector<ComponentCase> cases = {
        {"dir1", false, "DIR1"},
        {"readme.txt", false, "README.TXT"},
        {"pcboardfiles", false, "PCBOARDF.ILE"},    // a dot after the eighth character
        {"abcdefgh.ijklm", false, "ABCDEFGH.IJK"},  // the extension keeps three
        {"DIR1        ", false, "DIR1    .   "},    // blanks are ordinary characters
        {"a b", false, "A B"},
        {"caf\xe9", false, "CAF\xe9"},            // only a to z change case
        {"archive.tar.gz", false, std::nullopt},  // a second dot
        {"longnamexx.txt", false, std::nullopt},  // the inserted dot makes ".txt" a second
        {".hidden", false, std::nullopt},         // a leading dot
        {"", false, std::nullopt},
        {"a+b", false, std::nullopt},
        {"a\"b", false, std::nullopt},
        {"a|b", false, std::nullopt},
        {"a\tb", false, std::nullopt},  // below 0x20
        {"a\\b", false, std::nullopt},
        {"dir*", false, std::nullopt},
        {"dir*", true, "DIR*"},
        {"d?r.t*", true, "D?R.T*"},
        // Upper-case letters, digits, '_', '-' and blanks alone, which are cut as they stand.
        {"DIR1234", false, "DIR1234"},
        {"PCBOARDFILES", false, "PCBOARDF.ILE"},
        {"PCBOARDFILES2", false, "PCBOARDF.ILE"},
        {"A_B-C 9", false, "A_B-C 9"},
        {"DIR1    .   ", false, "DIR1    .   "},
        {"        ", false, "        "},
        {"DIR1.TXT", false, "DIR1.TXT"},
    };
    for (const ComponentCase& c : cases) {
        EXPECT_EQ(ApplyComponentRule(c.component, c.wildcards), c.ruled)
            << "component \"" << c.component << "\"";
        // The form that fills a string the caller keeps gives the same.
        std::string ruled = "old";
        EXPECT_EQ(ApplyComponentRuleTo(c.component, ruled, c.wildcards), c.ruled.has_value())
            << "component \"" << c.component << "\"";
        if (c.ruled) {
            EXPECT_EQ(ruled, *c.ruled) << "component \"" << c.component << "\"";
        }
    }
}

TEST(DosNames, FillingAndDosNamesOfHostEntries) {
    EXPECT_EQ(WithoutFilling("DIR1    .   "), "DIR1");
    EXPECT_EQ(WithoutFilling("DIR1."), "DIR1");
    EXPECT_EQ(WithoutFilling("A  .B  "), "A.B");
    EXPECT_EQ(WithoutFilling(" A B"), " A B");
    EXPECT_EQ(DosNameOf("dir1"), "DIR1");
    EXPECT_EQ(DosNameOf("dir1 "), "DIR1");
    EXPECT_EQ(DosNameOf("PcBoardFiles2"), "PCBOARDF.ILE");
    EXPECT_EQ(DosNameOf("   "), std::nullopt);
    EXPECT_EQ(DosNameOf(" .txt"), std::nullopt);
    EXPECT_EQ(DosNameOf("my.board.dir"), std::nullopt);
}

// A tree with names as a Linux CD mount gives them, and some no DOS name can reach.
struct ResolveCase {
    std::string name;  // below the tree's root, typed the DOS way
    std::uint16_t code;
    bool parentExists;
    std::string hostPath;  // below the tree's root; empty: not checked
};

TEST(DosTimestamps, PackedInLocalTimeAndClamped) {
    std::tm local{};
    local.tm_year = 1996 - 1900;
    local.tm_mon = 6;
    local.tm_mday = 4;
    local.tm_hour = 13;
    local.tm_min = 45;
    local.tm_sec = 31;
    local.tm_isdst = -1;
    std::uint16_t time = 0, date = 0;
    PackDosTimestamp(std::mktime(&local), time, date);
    EXPECT_EQ(time, (13 << 11) | (45 << 5) | 15);
    EXPECT_EQ(date, (16 << 9) | (7 << 5) | 4);
    PackDosTimestamp(0, time, date);  // 1970
    EXPECT_EQ(time, 0);
    EXPECT_EQ(date, (1 << 5) | 1);
    PackDosTimestamp(std::int64_t{1} << 40, time, date);  // far beyond 2107
    EXPECT_EQ(time, (23 << 11) | (59 << 5) | 29);
    EXPECT_EQ(date, (127 << 9) | (12 << 5) | 31);
}

// A directory listed within a tick of its last change is listed again before a name it lacks
// counts as missing: a time of whole seconds has a tick of two seconds (FAT's), a finer one of
// some milliseconds, so that a CD copied a moment ago is not taken as changing all along.
TEST(DirectoryListing, ATimeSettlesATickOfItsClockAfterIt) {
    const struct {
        std::int64_t seconds, nanoseconds, nowSeconds, nowNanoseconds;
        bool settled;
    } cases[] = {
        {100, 0, 101, 0, false},                      // whole seconds, one second before
        {100, 0, 102, 0, false},                      // exactly the two seconds
        {100, 0, 102, 1, true},                       // beyond them
        {100, 500'000'000, 100, 540'000'000, false},  // a finer time, 40 ms before
        {100, 500'000'000, 100, 600'000'000, true},   // 100 ms before
        {100, 990'000'000, 101, 10'000'000, false},   // 20 ms, across a second
        {100, 990'000'000, 101, 50'000'000, true},    // 60 ms, across a second
        {100, 500'000'000, 99, 0, false},             // a time after the moment
        {std::int64_t{1} << 60, 0, 100, 0, false},    // far ahead: no overflow
        {-(std::int64_t{1} << 60), 0, 100, 0, true},  // far back
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SettledBefore(c.seconds, c.nanoseconds, c.nowSeconds, c.nowNanoseconds),
                  c.settled)
            << c.seconds << "." << c.nanoseconds << " before " << c.nowSeconds << "."
            << c.nowNanoseconds;
    }
}

// As a walk asks them, with the listed folder held open and each name looked up in it, and by
// the entry's path alone: the same fields, and a file gone since the listing is gone in both.
TEST(DosEntryStatus, AttributesOfHostEntries) {
    for (const bool held : {false, true}) {
        TempTree tree;
        tree.File("cd/file", "12345");
        tree.File("cd/locked", "1");
        std::filesystem::permissions(tree.Path("cd/locked"),
                                     std::filesystem::perms::owner_read |
                                         std::filesystem::perms::group_read |
                                         std::filesystem::perms::others_read);
        tree.Dir("cd/sub");
        std::optional<HeldWorkingDirectoryScope> workingDirectory;
        if (held)
            workingDirectory.emplace();
        std::shared_ptr<const DirectoryListing> listing;
        ASSERT_TRUE(Succeeded(ListDosDirectory(tree.root + "/cd", listing)));
        ASSERT_EQ(listing->entries.size(), 3u);
        SCOPED_TRACE(held ? "the folder held" : "by the path");
        DosEntryStatus status;
        ASSERT_TRUE(Succeeded(GetDosEntryStatus(*listing, 0, status)));  // file
        EXPECT_EQ(status.attribute, 32);
        EXPECT_EQ(status.size, 5u);
        ASSERT_TRUE(Succeeded(GetDosEntryStatus(*listing, 1, status)));  // locked
        EXPECT_EQ(status.attribute, 33);
        ASSERT_TRUE(Succeeded(GetDosEntryStatus(*listing, 2, status)));  // sub
        EXPECT_EQ(status.attribute & 16, 16);
        std::filesystem::remove(tree.Path("cd/file"));
        EXPECT_EQ(GetDosEntryStatus(*listing, 0, status).code, DosFileNotFound);
    }
}

}  // namespace
}  // namespace karvex
