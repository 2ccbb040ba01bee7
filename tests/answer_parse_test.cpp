/*
 * Checks how a typed line becomes a 16-bit integer with a verdict, or a text that may be absent
 * when the line is refused. Tables pair each input with its expected outcome, and loops feed the
 * rows to ReadIntegerAnswer or ReadTextAnswer and print the input on a mismatch. A last test sends
 * prefixes of a fixed byte pattern through both readers. The tests share no state, so their order
 * doesn't matter.
 */
#include "dialogue/answer_parse.h"

#include <gtest/gtest.h>

namespace karvex {
namespace {

// The value counts only in rows with the Accepted verdict; the 0 in other rows is a filler that
// the loop doesn't compare.
struct IntegerCase {
    const char* typed;
    IntegerVerdict verdict;
    int value;
};

TEST(ReadIntegerAnswer, FollowsTheNumberRules) {
    // Halves round to the even neighbour, and the range is checked after rounding: 32767.5 becomes
    // 32768 and overflows, while -32768.5 becomes -32768 and fits. Hex and octal name the 16-bit
    // pattern, so &HFFFF is -1 and &H10000 needs a 17th bit.
    const IntegerCase cases[] = {
        {"3", IntegerVerdict::Accepted, 3},
        {"1 2", IntegerVerdict::Accepted, 12},
        {"2.5", IntegerVerdict::Accepted, 2},
        {"3.5", IntegerVerdict::Accepted, 4},
        {"-2.5", IntegerVerdict::Accepted, -2},
        {"&H10", IntegerVerdict::Accepted, 16},
        {"&HFFFF", IntegerVerdict::Accepted, -1},
        {"&hff", IntegerVerdict::Accepted, 255},
        {"&O17", IntegerVerdict::Accepted, 15},
        {"&17", IntegerVerdict::Accepted, 15},
        {"&O177777", IntegerVerdict::Accepted, -1},
        {"&H10000", IntegerVerdict::Overflow, 0},
        {"", IntegerVerdict::Accepted, 0},
        {"   ", IntegerVerdict::Accepted, 0},
        {"3%", IntegerVerdict::Accepted, 3},
        {"3&", IntegerVerdict::Accepted, 3},
        {"3.7!", IntegerVerdict::Accepted, 4},
        {"3.2#", IntegerVerdict::Accepted, 3},
        {"two", IntegerVerdict::Rejected, 0},
        {"2,3", IntegerVerdict::Rejected, 0},
        {"3x", IntegerVerdict::Rejected, 0},
        {"40000", IntegerVerdict::Overflow, 0},
        {"-32768", IntegerVerdict::Accepted, -32768},
        {"32767.5", IntegerVerdict::Overflow, 0},
        {"-32768.5", IntegerVerdict::Accepted, -32768},
        {"3.0%", IntegerVerdict::TypeMismatch, 0},
        {"1E2", IntegerVerdict::Accepted, 100},
        {"1d2", IntegerVerdict::Accepted, 100},
        {"25E-1", IntegerVerdict::Accepted, 2},
        {"1E999", IntegerVerdict::Overflow, 0},
        {"+ 7", IntegerVerdict::Accepted, 7},
        {"\t 5 \t", IntegerVerdict::Accepted, 5},
        {"3 x", IntegerVerdict::Rejected, 0},
        {"3%%", IntegerVerdict::Rejected, 0},
        {"99999999999999999999999999", IntegerVerdict::Overflow, 0},
    };
    for (const IntegerCase& c : cases) {
        const IntegerAnswer answer = ReadIntegerAnswer(c.typed);
        EXPECT_EQ(answer.verdict, c.verdict) << "typed: \"" << c.typed << '"';
        if (c.verdict == IntegerVerdict::Accepted) {
            EXPECT_EQ(answer.value, c.value) << "typed: \"" << c.typed << '"';
        }
    }
}

TEST(ReadIntegerAnswer, NumbersOfManyDigitsKeepTheirSize) {
    // Written with hundreds of digits, a number may be too small or too large for the reading
    // of its digits; its size still decides: a vanishing one rounds to 0, a huge one overflows.
    const std::string zeros(400, '0');
    // The exponent has to be weighed together with the digit count: 1 and 400 zeros is 1E400, so
    // E-399 leaves 10 and E-410 leaves 1E-10, which rounds to 0.
    const struct {
        std::string typed;
        IntegerVerdict verdict;
        int value;
    } cases[] = {
        {"0." + zeros + "1", IntegerVerdict::Accepted, 0},
        {"-0." + zeros + "9", IntegerVerdict::Accepted, 0},
        {"1" + zeros + "E-10", IntegerVerdict::Overflow, 0},
        {"1" + zeros + "E-399", IntegerVerdict::Accepted, 10},
        {"1" + zeros + "E-410", IntegerVerdict::Accepted, 0},
        {"0." + zeros + "1E395", IntegerVerdict::Accepted, 0},
        {"0." + zeros + "1E420", IntegerVerdict::Overflow, 0},
        {"1E-400", IntegerVerdict::Accepted, 0},
        {"1" + zeros, IntegerVerdict::Overflow, 0},
        {"1E99999999999999999999", IntegerVerdict::Overflow, 0},
        {"1E-99999999999999999999", IntegerVerdict::Accepted, 0},
    };
    for (const auto& c : cases) {
        const IntegerAnswer answer = ReadIntegerAnswer(c.typed);
        EXPECT_EQ(answer.verdict, c.verdict) << "typed: " << c.typed;
        // Compared for every verdict here, so an overflow must also leave the value at 0.
        EXPECT_EQ(answer.value, c.value) << "typed: " << c.typed;
    }
}

struct TextCase {
    const char* typed;
    bool accepted;
    const char* value;
};

TEST(ReadTextAnswer, FollowsTheTextRules) {
    // Quotes keep commas and outer spaces, and only blanks may follow the closing one. Without
    // quotes a comma rejects the line and trailing spaces go, but a trailing tab stays.
    const TextCase cases[] = {
        {"c:\\pcb", true, "c:\\pcb"},
        {"\"c:\\a,b\"", true, "c:\\a,b"},
        {"\"  spaced  \"", true, "  spaced  "},
        {"\"open to the end", true, "open to the end"},
        {"a,b", false, ""},
        {"\"a\",b", false, ""},
        {"\"a\"x", false, ""},
        {"\"a\"  ", true, "a"},
        {"trailing   ", true, "trailing"},
        {"tab\t", true, "tab\t"},
        {" \t\nlead", true, "lead"},
        {"in\"side", true, "in\"side"},
        {"", true, ""},
        {"    ", true, ""},
        {"a ,", false, ""},
    };
    for (const TextCase& c : cases) {
        const auto value = ReadTextAnswer(c.typed);
        EXPECT_EQ(value.has_value(), c.accepted) << "typed: \"" << c.typed << '"';
        // A failed EXPECT doesn't stop the loop, so the value is tested again before it is
        // dereferenced.
        if (c.accepted && value) {
            EXPECT_EQ(*value, c.value) << "typed: \"" << c.typed << '"';
        }
    }
}

TEST(ReadAnswers, AnyBytesAreReadOrRejectedWithoutHarm) {
    std::string line;
    // 37 is odd, so the first 256 steps give each byte value once, beginning with zero.
    for (int i = 0; i < 600; ++i)
        line.push_back(static_cast<char>((i * 37) % 256));
    for (std::size_t length = 0; length <= line.size(); length += 7) {
        // The explicit length carries the zero bytes along; a plain C string would end at the
        // first byte.
        const std::string_view part(line.data(), length);
        (void)ReadTextAnswer(part);
        const IntegerAnswer answer = ReadIntegerAnswer(part);
        if (answer.verdict != IntegerVerdict::Accepted) {
            EXPECT_EQ(answer.value, 0);
        }
    }
    EXPECT_EQ(ReadTextAnswer("\x80\xff\x01"), std::optional<std::string>("\x80\xff\x01"));
}

}  // namespace
}  // namespace karvex
