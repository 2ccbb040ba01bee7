// The key-sequence timeout that KARVEX_KEY_TIMEOUT may lengthen.
#include <gtest/gtest.h>

#include "console/terminal_keys.h"

namespace karvex {
namespace {

// Passes values of the variable to KeySequenceTimeoutOf: a longer time is taken up to a ceiling,
// and a shorter, missing or malformed one leaves the default.
TEST(KeySequenceTimeout, OnlyALongerOneIsTaken) {
    // Keeps the "100" row below the default, as its case needs.
    static_assert(KeySequenceMilliseconds >= 300);
    struct Case {
        const char* value;  // null: unset
        int milliseconds;
    };
    // The twenty nines exceed 64 bits and must still end at the ceiling.
    const Case cases[] = {
        {nullptr, KeySequenceMilliseconds},
        {"", KeySequenceMilliseconds},
        {"800", 800},
        {"10000", LongestKeySequenceMilliseconds},
        {"99999999999999999999", LongestKeySequenceMilliseconds},
        {"100", KeySequenceMilliseconds},  // shorter: not taken
        {"0", KeySequenceMilliseconds},
        {"-800", KeySequenceMilliseconds},
        {"800ms", KeySequenceMilliseconds},
        {" 800", KeySequenceMilliseconds},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KeySequenceTimeoutOf(c.value), c.milliseconds) << (c.value ? c.value : "unset");
}

}  // namespace
}  // namespace karvex
