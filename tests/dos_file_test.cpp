// The DOS view's file operations: files opened by DOS name, errors as DOS gives them.
#include "dosview/dos_file.h"

#include <gtest/gtest.h>

#include <string>

#include "dos/dos_errors.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

TEST(DosFile, CreateOrOpenCreatesAMissingFileAndKeepsAnExistingOne) {
    TempDir dir;
    DosFile created;
    ASSERT_TRUE(
        Succeeded(CreateOrOpenDosFile(dir / "NEW.LST", {DosAccess::WriteOnly}, true, created)));
    EXPECT_TRUE(testing::FileExists(dir / "NEW.LST"));
    EXPECT_FALSE(IsCharacterDevice(created));
    EXPECT_TRUE(Succeeded(CloseDosFile(created)));

    WriteFile(dir / "OLD.LST", "kept");
    DosFile existing;
    // The lower-case name has to find OLD.LST even where the host tells case apart; otherwise a
    // new empty file would appear and the length would be 0.
    ASSERT_TRUE(
        Succeeded(CreateOrOpenDosFile(dir / "old.lst", {DosAccess::ReadWrite}, false, existing)));
    std::uint64_t length = 0;
    EXPECT_TRUE(Succeeded(DosFileLength(existing, length)));
    EXPECT_EQ(length, 4u);
    // Offset 4 is the file's length, so the byte is appended and the four before it stay.
    EXPECT_TRUE(Succeeded(WriteDosFileAt(existing, 4, std::string_view("!"))));
    EXPECT_TRUE(Succeeded(CloseDosFile(existing)));
    EXPECT_EQ(ReadFile(dir / "OLD.LST"), "kept!");
}

// DOS tells a missing file from a missing directory on the way to it. Creating a file does not
// create its directory, so that fails with the path error too.
TEST(DosFile, ErrorsAsDosGivesThem) {
    TempDir dir;
    DosFile file;
    EXPECT_EQ(OpenDosFile(dir / "MISSING", DosAccess::ReadOnly, file).code, DosFileNotFound);
    EXPECT_EQ(OpenDosFile(dir / "NONE/MISSING", DosAccess::ReadOnly, file).code, DosPathNotFound);
    EXPECT_EQ(CreateOrOpenDosFile(dir / "NONE/NEW", {DosAccess::WriteOnly}, false, file).code,
              DosPathNotFound);
    // A directory that exists is found, but cannot be opened as a file.
    testing::TempDir sub;
    EXPECT_EQ(OpenDosFile(sub.path, DosAccess::ReadOnly, file).code, DosAccessDenied);
}

}  // namespace
}  // namespace karvex
