// --sort KIND with the real program: every record the run writes has the kind's sort byte,
// --list shows the kind as a fifth field (none of it for none) and --from-text gives the same
// bytes back.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "expected_output.h"
#include "program_runner.h"
#include "sample_board.h"

namespace karvex {
namespace {

using testing::ReadFile;
using testing::RunKarvex;
using testing::SampleBoard;
using testing::WriteFile;

TEST(SortByteEndToEnd, EachKindThereAndBack) {
    const struct {
        std::string_view kind;  // empty: no --sort
        char byte;
        std::string_view field;  // --list's fifth field, with its tab
    } cases[] = {
        {"", 0, ""},
        {"none", 0, ""},
        {"name", 1, "\tname"},
        {"date", 2, "\tdate"},
        {"name-desc", 3, "\tname-desc"},
        {"date-desc", 4, "\tdate-desc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind));
        const SampleBoard sample;
        const auto run =
            c.kind.empty() ? sample.Run() : sample.Run({"--sort", std::string(c.kind)});
        ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
        const std::string dirList = ReadFile(sample.File("DIR.LST"));
        ASSERT_EQ(dirList.size(), 6u * 96);
        for (std::size_t end = 95; end < dirList.size(); end += 96)
            EXPECT_EQ(dirList[end], c.byte) << end;
        const auto listed = RunKarvex("", sample.Board(), {"--list"});
        ASSERT_EQ(listed.exitCode, 0) << listed.err;
        EXPECT_TRUE(
            listed.out.starts_with("1\tE:\\DIR1\tE:\\GAMES\\ARCADE\tArcade and action games" +
                                   std::string(c.field) + "\n"))
            << listed.out;
        // Every line has the field, and the text gives the bytes back.
        std::size_t lines = 0;
        for (std::size_t at = 0; (at = listed.out.find('\n', at)) != std::string::npos; ++at) {
            ++lines;
            EXPECT_EQ(listed.out.substr(at - c.field.size(), c.field.size()), c.field);
        }
        EXPECT_EQ(lines, 6u);
        WriteFile(sample.File("list.txt"), listed.out);
        const auto back = RunKarvex("", sample.Board(), {"--from-text", "list.txt", "BACK.LST"});
        ASSERT_EQ(back.exitCode, 0) << back.err;
        EXPECT_EQ(ReadFile(sample.File("BACK.LST")), dirList);
    }
}

TEST(SortByteEndToEnd, OnlyTheRunsOwnRecordsTakeIt) {
    // Records of an earlier, longer list stay as they were, their sort byte too.
    const SampleBoard sample;
    ASSERT_EQ(sample.Run({"--sort", "name"}).exitCode, 0);
    const auto one = sample.Run({"--sort", "date"}, "n\r\nE:\\\r\ne\r\n");
    ASSERT_EQ(one.exitCode, 0) << one.err;
    const std::string dirList = ReadFile(sample.File("DIR.LST"));
    ASSERT_EQ(dirList.size(), 6u * 96);
    EXPECT_EQ(dirList[95], '\x02');
    EXPECT_EQ(dirList.back(), '\x01');
}

}  // namespace
}  // namespace karvex
