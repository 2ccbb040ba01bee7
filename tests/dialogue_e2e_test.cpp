// The whole program with answers on standard input, output compared byte for byte.
#include <gtest/gtest.h>

#include "program_runner.h"
#include "temp_tree.h"

namespace karvex {
namespace {

using testing::RunKarvex;

// Builds the text expected for one CD, with the answers as the program echoes them. The number
// carries a blank on each side, so "CD number: " is followed by two blanks before the digit.
std::string CdRequests(int cdNumber, const std::string& path, const std::string& drive) {
    std::string number = " ";
    number += std::to_string(cdNumber);
    number += ' ';
    std::string text = "Enter drive and path to PCBoard DIR files for\r\nCD number: ";
    text += number;
    text += "\r\n? ";
    text += path;
    text += "\r\nEnter drive letter of CD-ROM for disk # ";
    text += number;
    text += "\r\n? ";
    text += drive;
    text += "\r\n";
    return text;
}

TEST(DialogueEndToEnd, OneCdRun) {
    // Each answer needs its own line: the multi-CD question, then path and drive. A set of one CD
    // is not asked for its disk count.
    const auto result = RunKarvex("n\r\nc:\\pcb\\cd1\r\ne\r\n");
    // 31 is the length of the first row: 28 characters of question, the echoed n, CR and LF. Only
    // the start is compared; what the run prints after the questions is left open.
    EXPECT_EQ(result.out.substr(0, 31 + CdRequests(1, "c:\\pcb\\cd1", "e").size()),
              "Is this a multi-CD set [y/n]n\r\n" + CdRequests(1, "c:\\pcb\\cd1", "e"));
}

TEST(DialogueEndToEnd, ThreeCdRunCountsTheCds) {
    // Three CDs with a DIR file each, so that no CD ends the run early.
    testing::TempTree tree;
    for (const char* cd : {"a", "b", "c"})
        tree.File(std::string(cd) + "/DIR1", "Header\r\nCD directory\r\nPATH \\FILES\r\n");
    // The answers after the count go in pairs, path then drive, for each CD in turn.
    const auto result = RunKarvex("y\r\n3\r\na\r\nd\r\nb\r\ne\r\nc\r\nf\r\n", tree.root);
    const std::string questions =
        "Is this a multi-CD set [y/n]y\r\nHow Many Disks in this set [1-n]3\r\n";
    EXPECT_EQ(result.out.substr(0, questions.size() + CdRequests(1, "a", "d").size()),
              questions + CdRequests(1, "a", "d"));
    // Other output may stand between the CDs, so the later requests are searched for. The search
    // for CD 3 starts where CD 2 was found, which also checks their order.
    const std::size_t second = result.out.find(CdRequests(2, "b", "e"));
    EXPECT_NE(second, std::string::npos) << result.out;
    EXPECT_NE(result.out.find(CdRequests(3, "c", "f"), second), std::string::npos) << result.out;
}

TEST(DialogueEndToEnd, RejectedDiskCountIsAskedAgain) {
    // Three answers are refused in three ways: 40000 is above 32767, the largest signed 16-bit
    // integer, 3.0% is a type mismatch, and a word gets only the redo row. The input then ends at
    // the fourth prompt.
    const auto result = RunKarvex("y\r\n40000\r\n3.0%\r\ntwo\r\n");
    const std::string prompt = "How Many Disks in this set [1-n]";
    EXPECT_EQ(result.out.substr(0, 28 + 3), "Is this a multi-CD set [y/n]y\r\n");
    EXPECT_NE(result.out.find(prompt + "40000\r\n\r\nOverflow\r\nRedo from start\r\n" + prompt +
                              "3.0%\r\n\r\nType mismatch\r\nRedo from start\r\n" + prompt +
                              "two\r\n\r\nRedo from start\r\n" + prompt),
              std::string::npos)
        << result.out;
}

TEST(DialogueEndToEnd, InputThatEndsEarlyIsAFailure) {
    // The path has no line end, so it is echoed but never accepted as an answer.
    const auto result = RunKarvex("n\r\nc:\\pcb");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out,
              "Is this a multi-CD set [y/n]n\r\n"
              "Enter drive and path to PCBoard DIR files for\r\nCD number:  1 \r\n? c:\\pcb"
              "\r\nInput past end of file in module KARVEX   at address 0002:0001\r\n");
}

TEST(DialogueEndToEnd, BreakByteEndsTheRun) {
    // Byte 3 is what Ctrl-C sends. The typed part stays on the row before the break mark, and 130
    // is the usual shell code for an interrupt, 128 + 2.
    const auto result = RunKarvex("n\r\nc:\\p\x03");
    EXPECT_EQ(result.exitCode, 130);
    EXPECT_NE(result.out.find("? c:\\p*Break*"), std::string::npos) << result.out;
}

TEST(DialogueEndToEnd, PathRejectedWithASecondValue) {
    // An unquoted comma separates values and only one is asked for, so the answer is refused. Only
    // the "? " prompt is repeated, not the lines above it.
    const auto result = RunKarvex("n\r\na,b\r\n");
    EXPECT_NE(result.out.find("? a,b\r\n\r\nRedo from start\r\n? "), std::string::npos)
        << result.out;
}

}  // namespace
}  // namespace karvex
