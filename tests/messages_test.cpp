// The lines the program writes to standard error and the texts of its option errors.
#include "dos/messages.h"

#include <gtest/gtest.h>

namespace karvex {
namespace {

TEST(Messages, LinesBeginWithTheProgramsName) {
    EXPECT_EQ(MessageLine("cannot read 'X'"), "karvex: cannot read 'X'\n");
    EXPECT_EQ(WarningLine("CD 1, path E:\\: cut"), "karvex: warning: CD 1, path E:\\: cut\n");
    EXPECT_EQ(NoteLine("drive D: is the board's"), "karvex: note: drive D: is the board's\n");
}

TEST(Messages, OptionErrorsNameTheOption) {
    EXPECT_EQ(OptionError("cd", "PATH is empty"), "option '--cd': PATH is empty");
    EXPECT_EQ(OptionFault("dosbox", "is given twice"), "option '--dosbox' is given twice");
}

}  // namespace
}  // namespace karvex
