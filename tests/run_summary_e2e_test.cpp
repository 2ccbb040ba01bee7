// The run's total on standard error (--summary): the CDs, DIR files and records of the run and
// its time, as the last line; without the option standard error and the lists are as before.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "sample_board.h"

namespace karvex {
namespace {

using testing::ProgramResult;
using testing::ReadFile;
using testing::SampleBoard;

TEST(RunSummary, EndsStandardErrorWithTheRunsTotals) {
    const SampleBoard plain;
    const ProgramResult without = plain.Run();
    const SampleBoard summed;
    const ProgramResult with = summed.Run({"--summary"});
    ASSERT_EQ(with.exitCode, 0) << with.err;
    EXPECT_EQ(with.out, without.out);
    for (const char* list : {"DIR.LST", "DLPATH.LST", "DIR"})
        EXPECT_EQ(ReadFile(summed.File(list)), ReadFile(plain.File(list))) << list;
    // Standard error is the plain run's, one line more at its end.
    ASSERT_EQ(with.err.substr(0, without.err.size()), without.err);
    const std::string total = with.err.substr(without.err.size());
    EXPECT_TRUE(std::regex_match(
        total,
        std::regex("karvex: 2 CDs, 6 DIR files read, 6 records written in [0-9]+\\.[0-9]{2} s\n")))
        << total;
}

TEST(RunSummary, CountsWhatARunThatEndsEarlyRead) {
    const SampleBoard sample;
    // The second CD's path holds no DIR file: the run ends without a summary file.
    const ProgramResult result =
        sample.Run({"--summary"}, "y\r\n2\r\nE:\\\r\ne\r\nF:\\GAMES\\\r\nf\r\n");
    EXPECT_EQ(result.exitCode, 1) << result.err;  // the exit of a run that ended early
    EXPECT_TRUE(std::regex_search(
        result.err,
        std::regex("karvex: 1 CD, 3 DIR files read, 3 records written in [0-9.]+ s\n$")))
        << result.err;
}

TEST(RunSummary, HasNoEffectWhereNoCdIsRead) {
    const SampleBoard sample;
    const ProgramResult check = sample.Run({"--check", "--summary"});
    EXPECT_EQ(check.exitCode, 2);
    EXPECT_NE(check.err.find("option '--summary' has no effect with '--check'"), std::string::npos)
        << check.err;
    const ProgramResult list = testing::RunKarvex("", sample.Board(), {"--list", "--summary"});
    EXPECT_EQ(list.exitCode, 2);
    EXPECT_NE(list.err.find("option '--summary' has no effect with '--list'"), std::string::npos)
        << list.err;
}

}  // namespace
}  // namespace karvex
