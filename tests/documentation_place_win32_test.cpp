// On Windows the full documentation is the files of the release archive beside karvex.exe: the
// manual page as HTML and the README for Windows (tools/test finds both in the archive).
#include <gtest/gtest.h>

#include "host/process.h"

namespace karvex {
namespace {

TEST(DocumentationPlace, IsTheFilesBesideTheProgram) {
    EXPECT_EQ(DocumentationPlace(), "karvex.html and README.txt beside karvex.exe");
}

}  // namespace
}  // namespace karvex
