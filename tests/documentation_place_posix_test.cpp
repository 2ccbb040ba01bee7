// On a POSIX host the full documentation is the installed manual page.
#include <gtest/gtest.h>

#include "host/process.h"

namespace karvex {
namespace {

TEST(DocumentationPlace, IsTheManualPage) {
    EXPECT_EQ(DocumentationPlace(), "man karvex");
}

}  // namespace
}  // namespace karvex
