// The directory existence check against real temporary directories; the working directory
// is compared before and after every check.
#include "dirservices/directory_exists.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dirservices/critical_error_trap.h"
#include "temp_tree.h"

namespace karvex {
namespace {

using testing::DosForm;
using testing::TempTree;

struct ExistsCase {
    std::string path;
    std::int16_t answer;
};

// Both forms of the check, which must agree; the working directory must not move.
std::int16_t CheckBothForms(const std::string& path) {
    const std::string before = std::filesystem::current_path().string();
    std::int16_t result = 7;
    DirectoryExists(path, result);
    const std::int16_t value = DirectoryExistsValue(path);
    EXPECT_EQ(result, value) << path;
    EXPECT_EQ(std::filesystem::current_path().string(), before) << path;
    EXPECT_EQ(CriticalErrorTrapFlag(), 0) << path;
    return value;
}

TEST(DirectoryExists, AnswersForHostPaths) {
    TempTree tree;
    tree.Dir("pcb/cd1");
    tree.File("pcb/readme.txt", "x");
    tree.Dir("pcboardfiles");
    // A directory whose first 79 characters name another, existing directory.
    const std::string shortDir = tree.Dir(std::string(79 - tree.root.size() - 1, 'b'));
    ASSERT_EQ(shortDir.size(), 79u);
    // A directory whose first 79 characters end in "eeee", a cut name of no entry.
    const std::string longDir =
        tree.Dir(std::string(79 - tree.root.size() - 6, 'd') + "/eeeeeeeeee");
    ASSERT_EQ(longDir.size(), 85u);
    std::string lowerDrive = DosForm(tree.Path("pcb/cd1"));
    lowerDrive[0] = 'c';
    const std::vector<ExistsCase> cases = {
        {tree.Path("pcb/cd1"), -1},
        {tree.Path("pcb/cd1/"), -1},  // the entered path always ends in a separator
        {DosForm(tree.Path("pcb/cd1")) + "\\", -1},
        {lowerDrive, -1},                          // c: as C:
        {DosForm(tree.Path("pcboardfiles")), -1},  // the host's long name
        {DosForm(tree.Path("pcboardf.ile")), 0},   // its cut DOS name, which names nothing
        {tree.Path("pcb/readme.txt"), 0},          // a file
        {tree.Path("pcb/readme.txt/"), 0},
        {tree.Path("pcb/cd2"), 0},  // missing
        {"C:\\", -1},               // the root
        {"/", -1},
        {"c:", -1},  // the current directory of C:
        {"", 0},
        {"D:\\", 0},  // no such drive
        {"#:\\", 0},
        {shortDir + "/zzzzzz", -1},  // tested as its first 79 characters
        {longDir, 0},                // whose first 79 characters name nothing
    };
    for (const ExistsCase& c : cases)
        EXPECT_EQ(CheckBothForms(c.path), c.answer) << "\"" << c.path << "\"";
}

TEST(DirectoryExists, RelativePathsAndTheWorkingDirectory) {
    TempTree tree;
    tree.Dir("board/sub");
    testing::WorkingDirectoryScope scope(tree.Path("board"));
    EXPECT_EQ(CheckBothForms("sub"), -1);
    EXPECT_EQ(CheckBothForms("SUB\\"), -1);
    EXPECT_EQ(CheckBothForms("."), -1);
    EXPECT_EQ(CheckBothForms("..\\BOARD"), -1);
    EXPECT_EQ(CheckBothForms("nothing"), 0);
}

}  // namespace
}  // namespace karvex
