// The DOS vocabulary on its own: no host is touched.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/dos_errors.h"
#include "dos/dos_names.h"
#include "dos/dos_time.h"
#include "dos/wildcards.h"

namespace karvex {
namespace {

// A critical error's result is 19 plus its number, so not ready, number 2, gives 21.
TEST(DosErrors, CriticalErrorsAreResultsFrom19) {
    EXPECT_EQ(CriticalErrorResult(CriticalWriteProtect), 19);
    EXPECT_EQ(CriticalErrorResult(CriticalNotReady), 21);
    EXPECT_EQ(CriticalErrorResult(CriticalGeneralFailure), 31);
    const DosError notReady = CriticalDosError(CriticalNotReady);
    // The result of a critical error goes into extended while code stays 0, so Succeeded cannot
    // judge by code alone.
    EXPECT_EQ(notReady.code, 0);
    EXPECT_EQ(notReady.extended, 21);
    EXPECT_FALSE(Succeeded(notReady));
    EXPECT_TRUE(Succeeded(DosError{}));
    // A stop value by itself also counts as failure, with no error code set.
    DosError stopped;
    stopped.stop = 2;
    EXPECT_FALSE(Succeeded(stopped));
    EXPECT_EQ(PlainDosError(DosPathNotFound).extended, DosPathNotFound);
}

TEST(SearchFailure, NamesTheFailureOfTheResult) {
    // Results 1 and 31 share one failure, so the mapping cannot be turned back into a result.
    const std::pair<std::int16_t, ErrorCode> cases[] = {
        {31, ErrorCode::DeviceIoError},    {5, ErrorCode::PathFileAccessError},
        {3, ErrorCode::PathNotFound},      {2, ErrorCode::FileNotFound},
        {4, ErrorCode::TooManyFiles},      {21, ErrorCode::DiskNotReady},
        {19, ErrorCode::PermissionDenied}, {20, ErrorCode::DeviceUnavailable},
        {1, ErrorCode::DeviceIoError},
    };
    for (const auto& [result, failure] : cases)
        EXPECT_EQ(SearchFailure(result), failure) << result;
}

TEST(DosNames, DriveLettersAndDirectoryParts) {
    struct Case {
        std::string_view path;
        bool drive;
        std::string_view withoutDrive;
        std::size_t directoryPart;
    };
    // The directory part counts the drive and runs through the last separator of either kind: in
    // C:\PCB\DIR* that is 2 + 5 = 7, and a bare drive counts 2.
    const std::vector<Case> cases = {
        {"C:\\PCB\\DIR*", true, "\\PCB\\DIR*", 7},
        {"d:DIR*", true, "DIR*", 2},
        {"c:", true, "", 2},
        {"/mnt/cd1/DIR*", false, "/mnt/cd1/DIR*", 9},
        {"DIR*", false, "DIR*", 0},
        {"C", false, "C", 0},
        {"", false, "", 0},
        {"A\\B/C", false, "A\\B/C", 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HasDriveLetter(c.path), c.drive) << c.path;
        EXPECT_EQ(WithoutDriveLetter(c.path), c.withoutDrive) << c.path;
        EXPECT_EQ(DirectoryPartLength(c.path), c.directoryPart) << c.path;
    }
}

TEST(DosNames, ComponentsSplitAtBothSeparators) {
    // Leading, doubled and trailing separators give no empty components.
    EXPECT_EQ(SplitComponents("\\PCB/CD1\\\\DIR1\\"),
              (std::vector<std::string_view>{"PCB", "CD1", "DIR1"}));
    EXPECT_TRUE(SplitComponents("").empty());
    EXPECT_TRUE(SplitComponents("\\/").empty());
}

TEST(Wildcards, FieldsOfPatterns) {
    // The fields are eight name characters and three extension characters, blank-filled and
    // without the dot; a star fills the rest of its own field with question marks.
    const auto text = [](const NameFields& fields) { return std::string(fields.data(), 11); };
    EXPECT_EQ(text(WildcardFields("DIR*")), "DIR?????   ");
    EXPECT_EQ(text(WildcardFields("*.*")), "???????????");
    EXPECT_EQ(text(WildcardFields("A.B")), "A       B  ");
    // The fourth character of DIR is a filling blank, which a question mark matches.
    EXPECT_TRUE(MatchesWildcard(WildcardFields("DIR?"), "DIR"));
    // A star without a dot leaves the extension blank, so TXT does not match.
    EXPECT_FALSE(MatchesWildcard(WildcardFields("*"), "README.TXT"));
}

TEST(DosTime, PackedAndClamped) {
    const PackedDosTime packed = PackDosTime(CalendarTime{1996, 7, 4, 13, 45, 31});
    // Seconds are kept in steps of two, so 31 becomes 15, and years count from 1980, so 1996
    // becomes 16.
    EXPECT_EQ(packed.time, (13 << 11) | (45 << 5) | 15);
    EXPECT_EQ(packed.date, (16 << 9) | (7 << 5) | 4);
    // Halving 60 would give 30, so it is held at 29, the last step of a minute.
    EXPECT_EQ(PackDosTime(CalendarTime{2000, 1, 1, 0, 0, 60}).time, 29);  // a leap second
    const PackedDosTime early = PackDosTime(CalendarTime{1979, 12, 31, 23, 59, 59});
    EXPECT_EQ(early.time, EarliestDosTime.time);
    EXPECT_EQ(early.date, EarliestDosTime.date);
    // The year has seven bits, which end at 1980 + 127 = 2107.
    const PackedDosTime late = PackDosTime(CalendarTime{2108, 1, 1, 0, 0, 0});
    EXPECT_EQ(late.time, LatestDosTime.time);
    EXPECT_EQ(late.date, LatestDosTime.date);
}

}  // namespace
}  // namespace karvex
