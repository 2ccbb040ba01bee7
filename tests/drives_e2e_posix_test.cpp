// Host names beyond ASCII where the locale decides how they are seen: on POSIX, under a locale
// other than UTF-8, host bytes are taken as they are (Windows keeps names in Unicode whatever
// the locale). FIFOs and devices named where a file is expected.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

#include "program_runner.h"
#include "temp_dir.h"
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

// A FIFO without a writer, or a device, named as the DOSBox configuration or as an image file:
// refused at once as a usage error, never opened in a way that waits.
TEST(DrivesEndToEnd, FifosAndDevicesAreNoConfigurationAndNoImage) {
    const testing::TempDir dir;
    const std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string imgmount = dir / "imgmount.conf";
    testing::WriteFile(imgmount, "[autoexec]\nimgmount e " + fifo + " -t iso\n");
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--dosbox", fifo}, "option '--dosbox': '" + fifo + "' is not a regular file"},
        {{"--dosbox", "/dev/null"}, "option '--dosbox': '/dev/null' is not a regular file"},
        {{"--drive", "E=" + fifo},
         "option '--drive': 'E=" + fifo + "': '" + fifo +
             "' is neither a folder nor a regular file"},
        {{"--drive", "E=/dev/zero"},
         "option '--drive': 'E=/dev/zero': '/dev/zero' is neither a folder nor a regular file"},
        {{"--dosbox", imgmount},
         "option '--dosbox': " + imgmount + ":2: '" + fifo +
             "' is not a regular file, so no image file"},
    };
    for (const auto& c : cases) {
        const ProgramResult result =
            testing::RunKarvex("n\r", dir.path, c.args, {}, std::chrono::seconds(10));
        EXPECT_FALSE(result.timedOut) << c.error;
        EXPECT_EQ(result.exitCode, 2) << c.error;
        EXPECT_EQ(result.out, "") << c.error;
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), "karvex: " + c.error);
    }
}

}  // namespace
}  // namespace karvex
