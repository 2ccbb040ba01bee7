// A POSIX stop signal received before a read of a DOS file: given back as a value.
#include "dosview/dos_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "dos/dos_errors.h"
#include "host/signals.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::TempDir;
using testing::WriteFile;

// A stop signal received before a read comes back as the read's error; nothing is thrown, the
// signal stays pending for the caller, and the failure it gives is Stop.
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
    EXPECT_EQ(HostFailure(error, ErrorCode::PathFileAccessError), ErrorCode::Stop);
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
