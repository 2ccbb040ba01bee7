// The entry search where the host refuses a user what it grants root (run as an unprivileged
// user), and the host failures that DOS would have raised as critical errors.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "dirservices/critical_error_trap.h"
#include "dirservices/entry_search.h"
#include "dos/dos_errors.h"
#include "host/host_errors.h"
#include "temp_tree.h"
#include "unprivileged.h"

namespace karvex {
namespace {

using testing::TempTree;

TEST(FindFirstEntry, UnreadableDirectoryGivesAccessDenied) {
    TempTree tree;
    tree.File("cd1/DIR1", "x\r\n");
    chmod(tree.root.c_str(), 0755);
    chmod(tree.Path("cd1").c_str(), 0311);  // can be entered, not listed
    const std::string pattern = tree.Path("cd1/") + "DIR*        ";
    if (const std::string reason = testing::UnprivilegedSkipReason(); !reason.empty())
        GTEST_SKIP() << reason;
    EXPECT_EQ(testing::RunUnprivileged([&pattern] {
                  std::int16_t result = 0;
                  FindFirstEntry(pattern, 30, result);
                  std::string failed;
                  testing::ExpectInReport(failed, "search result", int{result},
                                          int{DosAccessDenied});
                  return failed;
              }),
              "");
}

TEST(CriticalErrorTrap, HostFailuresBecomeResultsFrom19) {
    for (const auto& [hostErrno, result] :
         std::vector<std::pair<int, int>>{{EROFS, 19}, {ENXIO, 20}, {EIO, 31}}) {
        InstallCriticalErrorTrap();
        TrapCriticalError(MapHostError(hostErrno, HostOp::Search).critical);
        EXPECT_EQ(TrappedResult(0), result) << "errno " << hostErrno;
        RemoveCriticalErrorTrap();
    }
}

}  // namespace
}  // namespace karvex
