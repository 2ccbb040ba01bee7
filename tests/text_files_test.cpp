// The line reader and the buffered text output, on real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <variant>
#include <vector>

#include "boardfiles/text_input_file.h"
#include "boardfiles/text_output_file.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Every line the reader gives for the bytes, then the failure that ends the reading.
struct ReadOutcome {
    std::vector<std::string> lines;
    ErrorCode end = ErrorCode::None;
};

ReadOutcome ReadAll(const std::string& bytes, std::size_t memory = TextMemorySize) {
    TempDir dir;
    WriteFile(dir / "DIR1", bytes);
    TextInputFile input;
    ReadOutcome outcome;
    outcome.end = OpenTextInputFile(input, FullName{}, dir / "DIR1");
    for (int i = 0; outcome.end == ErrorCode::None && i < 10; ++i) {
        std::string line;
        outcome.end = ReadTextLine(input, line, memory);
        if (outcome.end == ErrorCode::None)
            outcome.lines.push_back(line);
    }
    EXPECT_EQ(CloseTextInputFile(input), ErrorCode::None);
    return outcome;
}

using Lines = std::vector<std::string>;

TEST(ReadTextLine, LineEnds) {
    const struct {
        std::string bytes;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"one\r\ntwo\r\nthree\r\n", {"one", "two", "three"}},
        {"one\rtwo\rthree", {"one", "two", "three"}},
        {"one\ntwo\nthree\n", {"one\ntwo\nthree\n"}},
        {"\r\n\r\n", {"", ""}},
        {"\r\r\n\n", {"", "", "\n"}},
        {"a\n\rb\rc", {"a\n\rb", "c"}},
        {"a\n\n\rb\r", {"a\n\n\rb"}},
        {"a\r\n\rb", {"a", "", "b"}},
        {"x\r\n\x1a"
         "after\r\n",
         {"x"}},
        {"de\x1asc\r\nthree\r\n", {"de"}},
        {"\x1a", {}},
        {std::string("d\0e\0s\r\0\nc\r\n", 11), {"des", "c"}},
        {std::string("des\r\0\nc\r\n", 9), {"des", "c"}},  // a plain line, then zero, line feed
        {std::string("one\r\x1a\r\n", 6), {"one"}},
        {std::string("\0\0", 2), {}},
        {std::string("\0\r\n", 3), {""}},
        {"tab\there\x01\xff\r\n", {"tab\there\x01\xff"}},
        {"last without end", {"last without end"}},
    };
    for (const auto& c : cases) {
        const ReadOutcome outcome = ReadAll(c.bytes);
        EXPECT_EQ(outcome.lines, c.lines) << c.bytes;
        EXPECT_EQ(outcome.end, ErrorCode::InputPastEndOfFile) << c.bytes;
    }
}

TEST(ReadTextLine, EachSpecialByteAtEveryPlaceOfALine) {
    // The reader looks for these bytes several at a time: each one at each place of a line
    // (behind a line before it too, so that the line starts off any alignment).
    for (const std::string lead : {"", "xyz\r\n"}) {
        for (std::size_t at = 0; at < 20; ++at) {
            const std::string before(at, 'a');
            const struct {
                char special;
                Lines lines;
            } cases[] = {
                {'\0', {before + "bbb", "next"}},             // dropped
                {'\n', {before + "\nbbb", "next"}},           // a lone line feed is a character
                {'\r', {before, "bbb", "next"}},              // a line's end
                {'\x1a', at == 0 ? Lines{} : Lines{before}},  // the file's end
                {'\x01', {before + "\x01" + "bbb", "next"}},  // an ordinary character
            };
            for (const auto& c : cases) {
                const ReadOutcome outcome = ReadAll(lead + before + c.special + "bbb\r\nnext\r\n");
                Lines expected = c.lines;
                if (!lead.empty())
                    expected.insert(expected.begin(), "xyz");
                EXPECT_EQ(outcome.lines, expected) << at << " " << int(c.special);
            }
        }
    }
}

TEST(ReadTextLine, LinesAcrossBufferRefills) {
    // A carriage return at the end of one 512-byte block and its line feed in the next.
    const std::string first(511, 'a');
    const ReadOutcome outcome = ReadAll(first + "\r\nb\r\n" + std::string(1000, 'c'));
    EXPECT_EQ(outcome.lines, (Lines{first, "b", std::string(1000, 'c')}));
}

TEST(ReadTextLine, LengthLimits) {
    // 32767 characters are a text; one more is "Illegal function call".
    ReadOutcome outcome = ReadAll(std::string(32767, 'x') + "\r\n");
    ASSERT_EQ(outcome.lines.size(), 1u);
    EXPECT_EQ(outcome.lines[0].size(), 32767u);
    outcome = ReadAll(std::string(32768, 'x'));
    EXPECT_TRUE(outcome.lines.empty());
    EXPECT_EQ(outcome.end, ErrorCode::IllegalFunctionCall);
    // Zero bytes take no room.
    outcome = ReadAll(std::string(32767, 'x') + std::string(100, '\0') + "\r");
    EXPECT_EQ(outcome.end, ErrorCode::InputPastEndOfFile);
    ASSERT_EQ(outcome.lines.size(), 1u);

    // Less memory for text: the line runs out of it at the join that needs twice its length.
    outcome = ReadAll(std::string(1000, 'x') + "\r\n", 2000);
    EXPECT_EQ(outcome.lines.size(), 1u);
    outcome = ReadAll(std::string(1100, 'x') + "\r\n", 2000);
    EXPECT_EQ(outcome.end, ErrorCode::OutOfStringSpace);
    // A short line needs its own length.
    outcome = ReadAll("abc\r\nd\r\n", 3);
    EXPECT_EQ(outcome.lines, (Lines{"abc", "d"}));
    outcome = ReadAll("abcd\r\n", 3);
    EXPECT_EQ(outcome.end, ErrorCode::OutOfStringSpace);
    // The run's own short texts leave room for the longest line.
    outcome = ReadAll(std::string(32767, 'x'), TextMemorySize - 100);
    EXPECT_EQ(outcome.lines.size(), 1u);
    outcome = ReadAll(std::string(32767, 'x'), TextMemorySize - 600);
    EXPECT_EQ(outcome.end, ErrorCode::OutOfStringSpace);
}

TEST(ReadTextLine, OneEndlessLineIsReadOnlyAsFarAsTheLimit) {
    TempDir dir;
    WriteFile(dir / "DIR1", std::string(1 << 20, 'y'));
    TextInputFile input;
    ASSERT_EQ(OpenTextInputFile(input, FullName{}, dir / "DIR1"), ErrorCode::None);
    std::string line;
    EXPECT_EQ(ReadTextLine(input, line, TextMemorySize), ErrorCode::IllegalFunctionCall);
    // Read in blocks of 512 bytes, and no further than the limit needed.
    const int fd = std::get<HostFile>(input.file.open).fd;
    EXPECT_LE(lseek(fd, 0, SEEK_CUR), 32768 + 512);
    EXPECT_EQ(lseek(fd, 0, SEEK_CUR) % 512, 0);
}

TEST(TextInputFile, OpenFailures) {
    TempDir dir;
    WriteFile(dir / "file", "x");
    std::filesystem::create_directory(dir / "sub");
    const struct {
        std::string path;
        ErrorCode failure;
    } cases[] = {
        {dir / "missing", ErrorCode::FileNotFound},
        {dir / "nodir/file", ErrorCode::PathNotFound},
        {dir / "file/file", ErrorCode::PathNotFound},
        {dir / "sub", ErrorCode::PathFileAccessError},
        {dir / std::string(300, 'n'), ErrorCode::BadFileName},
    };
    for (const auto& c : cases) {
        TextInputFile input;
        EXPECT_EQ(OpenTextInputFile(input, FullName{}, c.path), c.failure) << c.path;
        EXPECT_FALSE(input.open);
    }
}

TEST(TextOutputFile, BlocksOfFiveHundredTwelveAndPendingTruncation) {
    TempDir dir;
    const std::string path = dir / "DLPATH.LST";
    WriteFile(path, std::string(2000, 'o'));
    TextOutputFile output;
    ASSERT_EQ(OpenTextOutputFile(output, FullName{}, path), ErrorCode::None);
    // Opening leaves the old file as it was.
    EXPECT_EQ(ReadFile(path), std::string(2000, 'o'));
    ASSERT_EQ(WriteText(output, std::string(510, 'a')), ErrorCode::None);
    ASSERT_EQ(WriteLineEnd(output), ErrorCode::None);
    EXPECT_EQ(ReadFile(path), std::string(2000, 'o'));
    // The 513th byte finds the buffer full: the file is emptied and the block written.
    ASSERT_EQ(WriteText(output, "b\x1a"), ErrorCode::None);
    EXPECT_EQ(ReadFile(path), std::string(510, 'a') + "\r\n");
    ASSERT_EQ(CloseTextOutputFile(output), ErrorCode::None);
    EXPECT_EQ(ReadFile(path), std::string(510, 'a') + "\r\nb\x1a");
    EXPECT_FALSE(output.open);
}

TEST(TextOutputFile, NothingWrittenLeavesAnEmptyFile) {
    TempDir dir;
    const std::string path = dir / "DLPATH.LST";
    WriteFile(path, "old lines\r\n");
    TextOutputFile output;
    ASSERT_EQ(OpenTextOutputFile(output, FullName{}, path), ErrorCode::None);
    ASSERT_EQ(CloseTextOutputFile(output), ErrorCode::None);
    EXPECT_EQ(ReadFile(path), "");
}

TEST(TextOutputFile, OpenFailures) {
    TempDir dir;
    std::filesystem::create_directory(dir / "DLPATH.LST");
    const struct {
        std::string path;
        ErrorCode failure;
    } cases[] = {
        {dir / "DLPATH.LST", ErrorCode::PathFileAccessError},
        {dir / "missing/DIR", ErrorCode::PathNotFound},
        {dir / std::string(300, 'n'), ErrorCode::BadFileName},
    };
    for (const auto& c : cases) {
        TextOutputFile output;
        EXPECT_EQ(OpenTextOutputFile(output, FullName{}, c.path), c.failure) << c.path;
        EXPECT_FALSE(output.open);
    }
}

}  // namespace
}  // namespace karvex
