// CD images under host faults, through the fault shim preloaded into the real program: the
// read of the volume descriptors interrupted or failing, and a read error on the root
// directory at the first search of the CD.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "iso_builder.h"
#include "program_runner.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::IsoBlock;
using testing::IsoDirectoryBytes;
using testing::IsoDirectoryStart;
using testing::IsoImage;
using testing::ProgramResult;
using testing::ReadFile;
using testing::RunKarvex;
using testing::TempDir;
using testing::WriteFile;

const std::string Dir1 = "Header\r\nThe first DIR file\r\nPATH \\ONE\r\n";
const std::string Answers = "n\rE:\\\rE\r";

struct ImageRun {
    TempDir dir;
    std::string image = dir / "cd.iso";
    std::string board = dir / "board";

    ImageRun() {
        IsoImage made;
        std::vector<testing::IsoRecord> root = IsoDirectoryStart(18, 18);
        root.push_back({"DIR1.;1", 0, 19, static_cast<std::uint32_t>(Dir1.size())});
        made.contents[18] = IsoDirectoryBytes(root);
        made.contents[19] = Dir1;
        WriteFile(image, made.Bytes());
        std::filesystem::create_directories(board);
    }

    ProgramResult Run(const std::vector<std::string>& faults) {
        std::vector<std::string> environment = testing::PreloadOf(KARVEX_FAULT_SHIM);
        environment.insert(environment.end(), faults.begin(), faults.end());
        std::filesystem::remove(board + "/DIR.LST");
        return RunKarvex(Answers, board, {"--drive", "E=" + image}, environment);
    }
};

TEST(CdImageFaults, InterruptedReadsAreMadeAgain) {
    ImageRun run;
    const ProgramResult plain = run.Run({});
    ASSERT_EQ(plain.exitCode, 0) << plain.out;
    const std::string lists = ReadFile(run.board + "/DIR.LST");
    const ProgramResult interrupted =
        run.Run({"KARVEX_FAULT_CALL=read", "KARVEX_FAULT_EVERY=1", "KARVEX_FAULT_ERRNO=EINTR"});
    EXPECT_EQ(interrupted.exitCode, 0) << interrupted.out << interrupted.err;
    EXPECT_EQ(interrupted.out, plain.out);
    EXPECT_EQ(ReadFile(run.board + "/DIR.LST"), lists);
}

// Each read of the run failed in turn: the one of the volume descriptors is a usage error
// naming the file and the host's reason; the one of the root directory, at the first search,
// ends the run as a CD without DIR files with the failure told on standard error; the one of
// the DIR file is the drive's failure with its message line.
TEST(CdImageFaults, AReadErrorIsToldWhereverItComes) {
    ImageRun run;
    const std::string unreadable = "karvex: option '--drive': 'E=" + run.image + "': image file '" +
                                   run.image +
                                   "' cannot be read: Input/output error\nTry 'karvex --help' "
                                   "for more information.\n";
    const std::string rootFailure =
        "karvex: CD 1, path E:\\: the search for DIR files failed: general failure (critical "
        "error 12)\n";
    bool sawUnreadable = false;
    bool sawRoot = false;
    bool sawDirFile = false;
    for (int n = 1; n <= 12; ++n) {
        const ProgramResult result =
            run.Run({"KARVEX_FAULT_CALL=read", "KARVEX_FAULT_AT=" + std::to_string(n)});
        if (result.err == unreadable) {
            EXPECT_EQ(result.exitCode, 2);
            EXPECT_EQ(result.out, "");
            EXPECT_FALSE(std::filesystem::exists(run.board + "/DIR.LST"));
            sawUnreadable = true;
        } else if (result.err == rootFailure) {
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_TRUE(result.out.ends_with("no DIR* files found.\r\n")) << result.out;
            sawRoot = true;
        } else if (result.out.find("Device I/O error") != std::string::npos) {
            EXPECT_EQ(result.exitCode, 2);
            sawDirFile = true;
        } else {
            // A read of something else (the answers), or none at all: failed or not, nothing of
            // the image is hidden.
            EXPECT_EQ(result.err.find("ISO 9660"), std::string::npos) << n << ": " << result.err;
        }
    }
    EXPECT_TRUE(sawUnreadable);
    EXPECT_TRUE(sawRoot);
    EXPECT_TRUE(sawDirFile);
}

}  // namespace
}  // namespace karvex
