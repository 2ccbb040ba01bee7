// A CD image on a pseudo-terminal: the check of the typed DIR-file path looks inside the image,
// as it looks inside a folder, and asks again for a path the image does not hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cd_images.h"
#include "expected_output.h"
#include "pty_screen.h"
#include "temp_tree.h"

namespace karvex {
namespace {

using testing::DirText;
using testing::MakeIsoImage;
using testing::ReadFile;
using testing::Record;
using testing::TempTree;

constexpr const char* NoSuchPath = "Incorrect drive and path to PCBoard DIR files";

TEST(CdImagesOnTheTerminal, APathTheImageDoesNotHoldIsAskedForAgain) {
    SKIP_WITHOUT_CD_IMAGES();
    TempTree tree;
    tree.File("cd/pcboard/dir1", DirText("First", "PATH \\ONE"));
    tree.File("cd/pcboard/readme.txt", "no DIR file");
    tree.Dir("board");
    ASSERT_TRUE(MakeIsoImage(tree.Path("cd"), tree.Path("cd.iso")));
    pty::PtyOptions options;
    options.workDir = tree.Path("board");
    options.args = {"--drive", "E=" + tree.Path("cd.iso")};
    auto program = pty::StartAtFirstQuestion(options);
    ASSERT_NE(program, nullptr);
    // A folder the image lacks, then a file of it: neither is a directory that can be entered.
    pty::Type(*program, "n\rE:\\GAMES\r");
    ASSERT_TRUE(pty::WaitForRow(*program, 5, NoSuchPath)) << pty::ScreenDump(*program);
    ASSERT_TRUE(pty::WaitForRow(*program, 8, "?")) << pty::ScreenDump(*program);
    pty::Type(*program, "E:\\PCBOARD\\README.TXT\r");
    ASSERT_TRUE(pty::WaitForRow(*program, 9, NoSuchPath)) << pty::ScreenDump(*program);
    ASSERT_TRUE(pty::WaitForRow(*program, 12, "?")) << pty::ScreenDump(*program);
    pty::Type(*program, "e:\\pcboard\re\r");
    EXPECT_EQ(pty::WaitForExit(*program), 0) << pty::ScreenDump(*program);
    EXPECT_EQ(ReadFile(tree.Path("board/DIR.LST")),
              Record("E:\\PCBOARD\\DIR1", "E:\\ONE", "First"));
}

}  // namespace
}  // namespace karvex
