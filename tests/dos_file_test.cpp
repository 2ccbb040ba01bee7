// The platform's DOS file operations: files opened by DOS name, errors as DOS gives them, a
// stop signal given back as a value.
#include "platform/dos_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "dos/dos_errors.h"
#include "platform/signals.h"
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
    ASSERT_TRUE(
        Succeeded(CreateOrOpenDosFile(dir / "old.lst", {DosAccess::ReadWrite}, false, existing)));
    std::uint64_t length = 0;
    EXPECT_TRUE(Succeeded(DosFileLength(existing, length)));
    EXPECT_EQ(length, 4u);
    EXPECT_TRUE(Succeeded(WriteDosFileAt(existing, 4, std::string_view("!"))));
    EXPECT_TRUE(Succeeded(CloseDosFile(existing)));
    EXPECT_EQ(ReadFile(dir / "OLD.LST"), "kept!");
}

TEST(DosFile, ErrorsAsDosGivesThem) {
    TempDir dir;
    DosFile file;
    EXPECT_EQ(OpenDosFile(dir / "MISSING", DosAccess::ReadOnly, file).code, DosFileNotFound);
    EXPECT_EQ(OpenDosFile(dir / "NONE/MISSING", DosAccess::ReadOnly, file).code, DosPathNotFound);
    EXPECT_EQ(CreateOrOpenDosFile(dir / "NONE/NEW", {DosAccess::WriteOnly}, false, file).code,
              DosPathNotFound);
    testing::TempDir sub;
    EXPECT_EQ(OpenDosFile(sub.path, DosAccess::ReadOnly, file).code, DosAccessDenied);
}

// A stop signal received before a read comes back as the read's error; nothing is thrown, the
// signal stays pending for the caller, and the failure it gives is Stopped.
TEST(DosFile, AStopSignalBeforeAReadIsGivenBack) {
    TempDir dir;
    WriteFile(dir / "DIR1", "line\r\n");
    DosFile file;
    ASSERT_TRUE(Succeeded(OpenDosFile(dir / "DIR1", DosAccess::ReadOnly, file)));
    InstallSignalHandling();
    raise(SIGTERM);
    char buffer[16];
    std::size_t count = 99;
    const DosError error = ReadDosFile(file, buffer, count);
    EXPECT_EQ(error.stop, SIGTERM);
    EXPECT_FALSE(Succeeded(error));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(HostFailure(error, ErrorCode::PathFileAccessError), ErrorCode::Stopped);
    EXPECT_EQ(PendingStopSignal(), SIGTERM);
    EXPECT_EQ(TakeStopSignal(), SIGTERM);
    EXPECT_EQ(PendingStopSignal(), 0);
    RestoreSignalHandling();
    // Acted on: the next read reads.
    EXPECT_TRUE(Succeeded(ReadDosFile(file, buffer, count)));
    EXPECT_EQ(count, 6u);
}

}  // namespace
}  // namespace karvex
