// The entry search against real temporary directories, its getters, and the trap.
#include "dirservices/entry_search.h"
#include "dirservices/search_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "dirservices/critical_error_trap.h"
#include "dirservices/directory_exists.h"
#include "dosview/dos_fs.h"
#include "temp_tree.h"

namespace karvex {
namespace {

using testing::DosForm;
using testing::TempTree;
using testing::WorkingDirectoryScope;

const std::string DriverPattern = "DIR*        ";  // "DIR*" and eight blanks

struct SearchOutcome {
    std::vector<std::string> names;  // the names yielded, in order
    std::int16_t lastResult = 0;     // the result that ended the search
};

// Searches to the end, the way the main flow does.
SearchOutcome SearchAll(const std::string& pattern, std::int16_t attribute = 30) {
    SearchOutcome outcome;
    std::int16_t result = 0;
    FindFirstEntry(pattern, attribute, result);
    while (result == 0 && outcome.names.size() < 1000) {
        std::string name(12, ' ');
        std::int16_t length = 0;
        GetEntryName(name, length);
        outcome.names.push_back(name.substr(0, static_cast<std::size_t>(length)));
        FindNextEntry(result);
    }
    outcome.lastResult = result;
    return outcome;
}

// The directory of the driver's example, with a lower-case name and a subdirectory.
void MakeCd(const TempTree& tree, const std::string& cd) {
    for (const char* name : {"DIR1", "DIR2", "DIR.TXT", "ADIR", "README", "dir3"})
        tree.File(cd + "/" + name, "x\r\n");
    tree.Dir(cd + "/DIRX");
}

TEST(FindFirstEntry, DriverPatternYieldsDirFilesInDosNameOrder) {
    TempTree tree;
    MakeCd(tree, "cd1");
    const SearchOutcome outcome = SearchAll(tree.Path("cd1/") + DriverPattern);
    EXPECT_EQ(outcome.names, (std::vector<std::string>{"DIR1", "DIR2", "DIR3", "DIRX"}));
    EXPECT_EQ(outcome.lastResult, DosNoMoreFiles);
    // Without the directory bit in the attribute word the subdirectory is left out.
    EXPECT_EQ(SearchAll(tree.Path("cd1/") + DriverPattern, 0).names,
              (std::vector<std::string>{"DIR1", "DIR2", "DIR3"}));
}

TEST(FindFirstEntry, PatternsTypedEveryWay) {
    TempTree tree;
    MakeCd(tree, "pcb/cd1");
    const std::vector<std::string> expected = {"DIR1", "DIR2", "DIR3", "DIRX"};
    EXPECT_EQ(SearchAll(tree.Path("pcb/cd1/") + DriverPattern).names, expected);  // slashes
    EXPECT_EQ(SearchAll(DosForm(tree.Path("pcb\\cd1\\")) + DriverPattern).names, expected);
    EXPECT_EQ(SearchAll(DosForm(tree.Path("pcb/cd1/")) + DriverPattern).names, expected);
    WorkingDirectoryScope scope(tree.Path("pcb"));
    EXPECT_EQ(SearchAll("cd1\\" + DriverPattern).names, expected);  // relative
    EXPECT_EQ(SearchAll("c:cd1/" + DriverPattern).names, expected);
    EXPECT_EQ(SearchAll(".\\CD1\\..\\cd1\\" + DriverPattern).names, expected);
    WorkingDirectoryScope inside(tree.Path("pcb/cd1"));
    EXPECT_EQ(SearchAll(DriverPattern).names, expected);
}

// A long host name is the board's short name (the only one of its folder: ~1), reached by it
// and by the host name; the component rule's cut of it names nothing, as on the board.
TEST(FindFirstEntry, LongHostNameReachedThroughItsShortName) {
    TempTree tree;
    tree.File("pcboardfiles/dir1", "x");
    tree.File("pcboardfiles/dir2.lst", "x");
    for (const std::string typed : {"\\PCBOAR~1\\", "\\pcboardfiles\\"})
        EXPECT_EQ(SearchAll(DosForm(tree.root) + typed + DriverPattern).names,
                  std::vector<std::string>{"DIR1"})
            << typed;
    EXPECT_TRUE(SearchAll(DosForm(tree.root) + "\\PCBOARDF.ILE\\" + DriverPattern).names.empty());
    // The search lists it under its DOS name too.
    EXPECT_EQ(SearchAll(tree.root + "/PCB*.*").names, std::vector<std::string>{"PCBOAR~1"});
}

TEST(FindFirstEntry, ResultsWhenNothingIsCurrent) {
    TempTree tree;
    MakeCd(tree, "cd1");
    std::int16_t result = 0;
    FindFirstEntry(tree.Path("cd2/") + DriverPattern, 30, result);
    EXPECT_EQ(result, DosPathNotFound);
    FindFirstEntry(tree.Path("cd1/README/") + DriverPattern, 30, result);
    EXPECT_EQ(result, DosPathNotFound);  // a file as directory
    FindFirstEntry("D:\\" + DriverPattern, 30, result);
    EXPECT_EQ(result, DosPathNotFound);
    FindFirstEntry(tree.Path("cd1/NONE*"), 30, result);
    EXPECT_EQ(result, DosFileNotFound);
    FindFirstEntry(tree.Path("cd1/A.B.C"), 30, result);
    EXPECT_EQ(result, DosFileNotFound);  // no DOS name can match
    FindFirstEntry(tree.Path("cd1/*.*"), 8, result);
    EXPECT_EQ(result, DosFileNotFound);  // volume labels only: the host has none
    FindNextEntry(result);
    EXPECT_EQ(result, DosNoMoreFiles);
}

TEST(FindFirstEntry, EmptyPatternGivesThreeWithoutTouchingTheHost) {
    const std::uint64_t scans = DirectoryScans();
    std::int16_t result = 0;
    FindFirstEntry("", 30, result);
    EXPECT_EQ(result, DosPathNotFound);
    EXPECT_EQ(PathBufferText(), "");
    EXPECT_EQ(DirectoryScans(), scans);
    std::string zeroFirst("\0DIR*", 5);
    FindFirstEntry(zeroFirst, 30, result);  // a zero byte ends the text
    EXPECT_EQ(result, DosPathNotFound);
    EXPECT_EQ(DirectoryScans(), scans);
}

TEST(FindFirstEntry, PatternIsCutAt79Characters) {
    TempTree tree;
    // A directory whose path, with "DIR*", takes exactly 79 characters.
    const std::size_t nameLength = 79 - tree.root.size() - 2 - 4;
    const std::string cd = tree.Dir(std::string(nameLength, 'a'));
    tree.File(cd.substr(tree.root.size() + 1) + "/DIR1");
    tree.File(cd.substr(tree.root.size() + 1) + "/DIR2.TXT");
    const std::string pattern = cd + "/DIR*.TXT  ";
    ASSERT_EQ(pattern.size(), 85u);
    EXPECT_EQ(SearchAll(pattern).names, std::vector<std::string>{"DIR1"});
    EXPECT_EQ(PathBufferText(), cd + "/DIR*");
    // The same pattern uncut, written relative to fit.
    WorkingDirectoryScope scope(tree.root);
    EXPECT_EQ(SearchAll(std::string(nameLength, 'a') + "/DIR*.TXT  ").names,
              std::vector<std::string>{"DIR2.TXT"});
}

TEST(FindFirstEntry, SecondSearchStartsAfresh) {
    TempTree tree;
    MakeCd(tree, "cd1");
    std::int16_t result = 0;
    std::string name(12, ' ');
    std::int16_t length = 0;
    FindFirstEntry(tree.Path("cd1/") + DriverPattern, 30, result);
    FindNextEntry(result);
    FindNextEntry(result);
    GetEntryName(name, length);
    EXPECT_EQ(name, "DIR3        ");
    FindFirstEntry(tree.Path("cd1/") + DriverPattern, 30, result);
    ASSERT_EQ(result, 0);
    GetEntryName(name, length);
    EXPECT_EQ(name, "DIR1        ");
    // Files made and opened between two calls leave the running search alone.
    tree.File("cd1/DIR15", "new");
    tree.File("cd1/DIR0", "new");
    FindNextEntry(result);
    GetEntryName(name, length);
    EXPECT_EQ(name, "DIR2        ");
}

// A directory resolved once is checked and searched by that resolution: it stands for the name
// it is given with whenever the path buffer holds that name whole, and only then.
TEST(FindFirstEntry, ADirectoryResolvedOnceIsCheckedAndSearchedByThatResolution) {
    TempTree tree;
    MakeCd(tree, "cd1");
    tree.File("cd2/DIR9", "x\r\n");
    tree.Dir("cd3");
    const ResolvedPath cd1 = ResolveDosPath(tree.Path("cd1/"));
    ASSERT_TRUE(Succeeded(cd1.error));
    const std::string cd2 = tree.Path("cd2/");
    const std::string missing = tree.Path("none/");
    const std::string cut = tree.Path(std::string(80, 'a') + "/");
    struct Case {
        std::string directory;  // the name the resolution is given for
        std::string pattern;
        std::vector<std::string> names;  // what the search yields
        std::int16_t exists;             // what the check answers for directory
    };
    const std::vector<Case> cases = {
        // The pattern's directory part is the name: the resolution is searched.
        {cd2, cd2 + DriverPattern, {"DIR1", "DIR2", "DIR3", "DIRX"}, -1},
        {missing, missing + DriverPattern, {"DIR1", "DIR2", "DIR3", "DIRX"}, -1},
        // Another directory part: the pattern's own is resolved.
        {cd2, tree.Path("cd2") + DriverPattern, {}, -1},
        {missing, cd2 + DriverPattern, {"DIR9"}, -1},
        // A name longer than the path buffer is cut, and the cut text is resolved.
        {cut, cut + DriverPattern, {}, 0},
    };
    for (const Case& c : cases) {
        std::int16_t result = 0;
        FindFirstEntry(c.pattern, 30, result, c.directory, cd1);
        std::vector<std::string> names;
        while (result == 0 && names.size() < 10) {
            std::string name(12, ' ');
            std::int16_t length = 0;
            GetEntryName(name, length);
            names.push_back(name.substr(0, static_cast<std::size_t>(length)));
            FindNextEntry(result);
        }
        EXPECT_EQ(names, c.names) << c.pattern;
        EXPECT_EQ(DirectoryExistsValue(c.directory, cd1), c.exists) << c.directory;
    }
    // A resolution that failed fails the search and the check alike.
    const ResolvedPath none = ResolveDosPath(missing);
    std::int16_t result = 0;
    FindFirstEntry(cd2 + DriverPattern, 30, result, cd2, none);
    EXPECT_EQ(result, DosPathNotFound);
    EXPECT_EQ(DirectoryExistsValue(cd2, none), 0);
}

struct NameCase {
    std::string buffer;
    std::string expected;
    std::int16_t length;  // -7: length left alone
};

TEST(GetEntryName, FillsTheFrontOfTheBuffer) {
    TempTree tree;
    tree.File("cd/DIR1");
    tree.File("cd/abcdefgh.txt");
    std::int16_t result = 0;
    FindFirstEntry(tree.Path("cd/DIR1"), 0, result);
    ASSERT_EQ(result, 0);
    const std::vector<NameCase> cases = {
        {std::string(12, ' '), "DIR1        ", 4},
        {std::string(11, ' '), std::string(11, ' '), -7},  // too short: nothing done
        {std::string(20, '-'), "DIR1" + std::string(16, '-'), 4},
    };
    for (const NameCase& c : cases) {
        std::string buffer = c.buffer;
        std::int16_t length = -7;
        GetEntryName(buffer, length);
        EXPECT_EQ(buffer, c.expected);
        EXPECT_EQ(length, c.length);
    }
    FindFirstEntry(tree.Path("cd/*.TXT"), 0, result);
    ASSERT_EQ(result, 0);
    std::string buffer(12, ' ');
    std::int16_t length = 0;
    GetEntryName(buffer, length);
    EXPECT_EQ(buffer, "ABCDEFGH.TXT");
    EXPECT_EQ(length, 12);
}

// Every getter's answer for the current entry.
struct EntryFields {
    std::int16_t attribute = 0, low = 0, high = 0;
    std::int16_t hour = 0, minute = 0, second = 0, month = 0, day = 0, year = 0;
    std::uint32_t size = 0;
};

EntryFields GetAllEntryFields() {
    EntryFields f;
    GetEntryAttribute(f.attribute);
    GetEntrySize(f.low, f.high);
    GetEntrySizeLong(f.size);
    GetEntryTime(f.hour, f.minute, f.second);
    GetEntryDate(f.month, f.day, f.year);
    return f;
}

TEST(EntryGetters, FileOfKnownSizeAndTime) {
    TempTree tree;
    const std::string path = tree.File("cd/DIR5", std::string(70000, 'x'));
    std::tm local{};
    local.tm_year = 1996 - 1900;
    local.tm_mon = 6;
    local.tm_mday = 4;
    local.tm_hour = 13;
    local.tm_min = 45;
    local.tm_sec = 30;
    local.tm_isdst = -1;
    std::filesystem::last_write_time(
        path, std::chrono::file_clock::from_sys(
                  std::chrono::system_clock::from_time_t(std::mktime(&local))));
    std::int16_t result = 0;
    FindFirstEntry(tree.Path("cd/") + DriverPattern, 30, result);
    ASSERT_EQ(result, 0);
    const EntryFields f = GetAllEntryFields();
    EXPECT_EQ(f.attribute, 32);
    EXPECT_EQ(f.low, 70000 - 65536);
    EXPECT_EQ(f.high, 1);
    EXPECT_EQ(f.size, 70000u);
    EXPECT_EQ(f.hour, 13);
    EXPECT_EQ(f.minute, 45);
    EXPECT_EQ(f.second, 30);
    EXPECT_EQ(f.month, 7);
    EXPECT_EQ(f.day, 4);
    EXPECT_EQ(f.year, 1996);
}

TEST(EntryGetters, PackedFieldsAsTheyStand) {
    std::array<std::uint8_t, SearchAreaSize> area{};
    const auto store16 = [&area](std::size_t offset, std::uint16_t value) {
        area[offset] = static_cast<std::uint8_t>(value & 0xFF);
        area[offset + 1] = static_cast<std::uint8_t>(value >> 8);
        SetSearchArea(area);
    };
    area[SearchAttributeOffset] = 160;
    store16(SearchTimeOffset, (13 << 11) | (45 << 5) | 15);
    store16(SearchDateOffset, (16 << 9) | (7 << 5) | 4);
    store16(SearchSizeOffset, 0x8001);
    store16(SearchSizeOffset + 2, 0xFFFF);
    const EntryFields f = GetAllEntryFields();
    EXPECT_EQ(f.attribute, -96);
    EXPECT_EQ(f.low, -32767);
    EXPECT_EQ(f.high, -1);
    EXPECT_EQ(f.size, 0xFFFF8001u);
    EXPECT_EQ(f.hour, 13);
    EXPECT_EQ(f.minute, 45);
    EXPECT_EQ(f.second, 30);
    EXPECT_EQ(f.month, 7);
    EXPECT_EQ(f.day, 4);
    EXPECT_EQ(f.year, 1996);
    // Not validated: a seconds field of 31 gives 62.
    store16(SearchTimeOffset, 31);
    std::int16_t hour = 0, minute = 0, second = 0;
    GetEntryTime(hour, minute, second);
    EXPECT_EQ(second, 62);
}

struct WildcardCase {
    std::string_view pattern;
    std::string_view name;
    bool matches;
};

TEST(MatchesDosPattern, WildcardsOnTheTwoFields) {
    const std::vector<WildcardCase> cases = {
        {"DIR*        ", "DIR1", true},
        {"DIR*        ", "DIR", true},
        {"DIR*        ", "DIRABCDE", true},
        {"DIR*        ", "DIR.TXT", false},  // no dot: only names without extension
        {"DIR*        ", "ADIR", false},
        {"dir*", "DIR1", true},  // case ignored on both sides
        {"DIR*", "dir1", true},
        {"DIR*.*", "DIR.TXT", true},
        {"DIR*.*", "DIR", true},
        {"*.*", "README", true},
        {"*", "README.TXT", false},
        {"*.", "README", true},
        {"DIR?", "DIR", true},  // ? at the end of a field matches the filling
        {"DIR?", "DIR1", true},
        {"DIR?", "DIR12", false},
        {"A?C", "AC", false},
        {"*.T?", "A.T", true},
        {"*.T?", "A.TX", true},
        {"*.T?", "A.TXT", false},
        {"D*X", "DIR1", true},  // what follows * within its field has no effect
        {"D*X.TXT", "DA.TXT", true},
        {"D*X.TXT", "DA.TXY", false},
        {"*.T*X", "A.TXT", true},
        {"????????.???", "ABCDEFGH.IJK", true},
        {"README.TXT", "readme.txt", true},
        {"README.TX", "README.TXT", false},
        {"PCBOARDFILES", "PCBOARDF.ILE", true},  // the pattern is cut like a name
        {"A.B.C", "A.B", false},
    };
    for (const WildcardCase& c : cases) {
        EXPECT_EQ(MatchesDosPattern(c.pattern, c.name), c.matches)
            << "\"" << c.pattern << "\" against \"" << c.name << "\"";
    }
}

TEST(CriticalErrorTrap, CriticalErrorsBecomeResultsFrom19) {
    InstallCriticalErrorTrap();
    EXPECT_EQ(TrappedResult(0), 0);
    TrapCriticalError(CriticalNotReady);
    EXPECT_EQ(CriticalErrorTrapFlag(), 3);
    EXPECT_EQ(TrappedResult(0), 21);  // whatever the call itself gave
    EXPECT_EQ(TrappedResult(DosFileNotFound), 21);
    RemoveCriticalErrorTrap();
    // A search call installs the trap afresh and removes it before returning.
    std::int16_t result = 0;
    FindFirstEntry("/", 30, result);
    EXPECT_EQ(CriticalErrorTrapFlag(), 0);
}

}  // namespace
}  // namespace karvex
