// Host names beyond ASCII where the locale decides how they are seen: on POSIX, under a locale
// other than UTF-8, host bytes are taken as they are (Windows keeps names in Unicode whatever
// the locale).
#include <gtest/gtest.h>

#include <string>

#include "utf8_cd.h"

namespace karvex {
namespace {

using testing::DosFolder;
using testing::ProgramResult;
using testing::Record;
using testing::Utf8Cd;
using testing::Utf8Folder;

TEST(DrivesEndToEnd, HostBytesAsTheyAreUnderOtherLocales) {
    const Utf8Cd cd;
    EXPECT_EQ(cd.Run("E:\\" + DosFolder, "C").exitCode, 1);
    const ProgramResult bytes = cd.Run("E:\\" + Utf8Folder, "C");
    EXPECT_EQ(bytes.exitCode, 0) << bytes.out;
    EXPECT_EQ(cd.DirList(), Record("E:\\DONN\xc3\xa9"
                                   "ES\\DIR\xc3\xa9T\xc3\xa9",
                                   "E:\\SUMMER", "Summer"));
}

}  // namespace
}  // namespace karvex
