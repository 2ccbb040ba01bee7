// The DIR files of a CD opened through the directory the search has listed, on every host (on
// Windows relative to the directory held open): each case run as a run does it and by the full
// rules alone gives the same records and the same failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dir_file_opens.h"
#include "temp_tree.h"

namespace karvex {
namespace {

using testing::DirText;
using testing::FileNotFound;
using testing::OpenCase;
using testing::Opened;
using testing::SearchAndOpen;
using testing::Summary;
using testing::TempTree;

TEST(DirFileOpenOnEveryHost, ThroughTheSearchedDirectoryAsByTheFullRules) {
    const auto remove = [](const TempTree& tree, const std::string& name) {
        std::filesystem::remove(testing::HostPath(tree.Path("cd/" + name)));
    };
    const std::vector<OpenCase> cases = {
        {"names that are their own DOS names",
         {"DIR1", "DIR2", "DIR10"},
         [](const TempTree&) {},
         {"DIR1=of DIR1", "DIR10=of DIR10", "DIR2=of DIR2"}},
        {"deleted between the search and its open",
         {"DIR1", "DIR2", "DIR3"},
         [&remove](const TempTree& tree) { remove(tree, "DIR2"); },
         {"DIR1=of DIR1", "DIR2!" + std::to_string(FileNotFound), "DIR3=of DIR3"}},
        {"replaced between the search and its open",
         {"DIR1", "DIR2"},
         [&remove](const TempTree& tree) {
             remove(tree, "DIR1");
             tree.File("cd/DIR1", DirText("replacement", "PATH \\FILES\\DNEW"));
         },
         {"DIR1=replacement", "DIR2=of DIR2"}},
        {"replaced by a directory between the search and its open",
         {"DIR1", "DIR2"},
         [&remove](const TempTree& tree) {
             remove(tree, "DIR1");
             tree.Dir("cd/DIR1");
         },
         {"DIR1!" + std::to_string(static_cast<int>(ErrorCode::PathFileAccessError)),
          "DIR2=of DIR2"}},
    };
    for (const OpenCase& c : cases) {
        for (const bool asARun : {true, false}) {
            TempTree tree;
            for (const std::string& name : c.files)
                tree.File("cd/" + name, DirText("of " + name, "path \\files\\" + name));
            const std::vector<Opened> opened = SearchAndOpen(
                tree.Path("cd") + "/", [&] { c.change(tree); }, asARun);
            EXPECT_EQ(Summary(opened), c.expected)
                << c.title << (asARun ? ", as a run" : ", by the full rules");
        }
    }
}

}  // namespace
}  // namespace karvex
