// The directory existence check where the host refuses a user what it grants root: run as an
// unprivileged user.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "dirservices/directory_exists.h"
#include "temp_tree.h"
#include "unprivileged.h"

namespace karvex {
namespace {

using testing::TempTree;

TEST(DirectoryExists, DirectoryThatCannotBeEntered) {
    TempTree tree;
    tree.Dir("open");
    tree.Dir("locked/inner");
    chmod(tree.root.c_str(), 0755);
    chmod(tree.Path("open").c_str(), 0755);
    chmod(tree.Path("locked").c_str(), 0600);  // readable, but no one but root may enter it
    const std::string open = tree.Path("open");
    const std::string locked = tree.Path("locked");
    const std::string inner = tree.Path("locked/inner");
    if (const std::string reason = testing::UnprivilegedSkipReason(); !reason.empty())
        GTEST_SKIP() << reason;
    // As the unprivileged user: the open directory is one, the locked one and the one inside it
    // are none, and the working directory stays.
    const std::string report = testing::RunUnprivileged([&] {
        const std::string before = std::filesystem::current_path().string();
        std::string failed;
        testing::ExpectInReport(failed, "open directory", int{DirectoryExistsValue(open)}, -1);
        testing::ExpectInReport(failed, "locked directory", int{DirectoryExistsValue(locked)}, 0);
        testing::ExpectInReport(failed, "directory inside the locked one",
                                int{DirectoryExistsValue(inner)}, 0);
        testing::ExpectInReport(failed, "working directory afterwards",
                                std::filesystem::current_path().string(), before);
        return failed;
    });
    EXPECT_EQ(report, "");
}

}  // namespace
}  // namespace karvex
