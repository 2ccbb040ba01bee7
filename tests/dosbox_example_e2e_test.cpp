// The DOSBox configuration of the examples, examples/dosbox.conf, as the README's quick start
// uses it: run in the sample board folder with --dosbox-cwd naming it, it maps the board's
// folder and the sample CDs, and the lists are those of the try's --drive options, byte for
// byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "sample_board.h"

namespace karvex {
namespace {

using testing::HostPath;
using testing::ProgramResult;
using testing::ReadFile;
using testing::SampleBoard;

TEST(DosboxExample, TheExampleConfigurationGivesTheListsOfTheTry) {
    const SampleBoard byDrives;
    const ProgramResult expected = byDrives.Run();
    ASSERT_EQ(expected.exitCode, 0) << expected.err;

    const SampleBoard byConfig;
    std::filesystem::copy_file(HostPath(KARVEX_SOURCE_DIR "/examples/dosbox.conf"),
                               HostPath(byConfig.dir / "dosbox.conf"));
    const ProgramResult result =
        testing::RunKarvex("y\r\n2\r\nE:\\\r\ne\r\nF:\\\r\nf\r\n", byConfig.Board(),
                           {"--dosbox", "../dosbox.conf", "--dosbox-cwd", "."});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, expected.out);
    EXPECT_EQ(result.err, expected.err);
    for (const char* list : {"DIR.LST", "DLPATH.LST", "DIR"})
        EXPECT_EQ(ReadFile(byConfig.File(list)), ReadFile(byDrives.File(list))) << list;
}

}  // namespace
}  // namespace karvex
