/*
 * Checks the text side of failure reporting without a run, a stream or a file. Error numbers go
 * through ErrorMessage to their texts, and FailureReport joins such a text to a call site in one
 * line, compared byte for byte. The last test compares the call sites themselves, since a report
 * names its place only by that address.
 */
#include "runs/termination.h"

#include <gtest/gtest.h>

#include <string>

#include "dos/call_sites.h"

namespace karvex {
namespace {

// Every failure number with its message text, as the report shows it.
TEST(ErrorMessage, EachNumberHasItsText) {
    struct Row {
        std::uint16_t number;
        std::string_view text;
    };
    const Row rows[] = {
        {5, "Illegal function call"},   {6, "Overflow"},
        {7, "Out of memory"},           {14, "Out of string space"},
        {24, "Device timeout"},         {25, "Device fault"},
        {27, "Out of paper"},           {53, "File not found"},
        {57, "Device I/O error"},       {61, "Disk full"},
        {62, "Input past end of file"}, {64, "Bad file name"},
        {67, "Too many files"},         {68, "Device unavailable"},
        {70, "Permission denied"},      {71, "Disk not ready"},
        {72, "Disk-media error"},       {75, "Path/File access error"},
        {76, "Path not found"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ErrorMessage(row.number), row.text) << row.number;
}

TEST(ErrorMessage, NumbersWithoutATextAreUnprintable) {
    // 4, 8, 52, 54 and 77 lie right beside numbers that have a text, so a lookup off by one shows
    // here. 0x8000 and 0xFFFF would turn negative in a signed 16-bit number.
    for (const std::uint16_t number : {0, 1, 4, 8, 51, 52, 54, 77, 255, 0x8000, 0xFFFF})
        EXPECT_EQ(ErrorMessage(number), "Unprintable error") << number;
}

TEST(FailureReport, MessageLineByteForByte) {
    EXPECT_EQ(FailureReport(ErrorCode::FileNotFound, {0x0003, 0x0001}),
              "\r\nFile not found in module KARVEX   at address 0003:0001\r\n");
    // Four upper-case hexadecimal digits on each side of the colon, zeros kept.
    EXPECT_EQ(FailureReport(ErrorCode::DiskFull, {0xABCD, 0x00EF}),
              "\r\nDisk full in module KARVEX   at address ABCD:00EF\r\n");
    EXPECT_EQ(FailureReport(ErrorCode::PathFileAccessError, {0x0000, 0xFFFF}),
              "\r\nPath/File access error in module KARVEX   at address 0000:FFFF\r\n");
    // A number without a text still gives a full line with its location. This also pins ReadAnswer
    // to 0002:0001.
    EXPECT_EQ(FailureReport(static_cast<ErrorCode>(99), sites::ReadAnswer),
              "\r\nUnprintable error in module KARVEX   at address 0002:0001\r\n");
}

// The message texts of the report, which has no form without a location.
TEST(FailureReport, MessageTexts) {
    EXPECT_EQ(ErrorMessage(static_cast<std::uint16_t>(ErrorCode::Overflow)), "Overflow");
    EXPECT_EQ(ErrorMessage(static_cast<std::uint16_t>(ErrorCode::None)), "Unprintable error");
}

TEST(CallSites, LocationsAreDistinct) {
    // The list is kept by hand: a new site is compared only once it is added here.
    const CallSite all[] = {sites::ReadAnswer, sites::WriteConsole, sites::CloseAtEnd,
                            sites::RunOutOfMemory, sites::RunFault};
    for (std::size_t i = 0; i < std::size(all); ++i) {
        for (std::size_t j = i + 1; j < std::size(all); ++j) {
            // Sites may share a module, as 0002:0001 and 0002:0002 do; only both halves being
            // equal is a clash.
            EXPECT_FALSE(all[i].module == all[j].module && all[i].offset == all[j].offset)
                << i << " and " << j;
        }
    }
}

}  // namespace
}  // namespace karvex
