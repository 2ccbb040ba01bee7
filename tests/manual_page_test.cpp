// The manual page lists the failure locations of the call-site table, each once, and no other.
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "dos/call_sites.h"
#include "temp_dir.h"

namespace karvex {
namespace {

std::string Location(CallSite site) {
    char text[10];
    std::snprintf(text, sizeof text, "%04X:%04X", site.module, site.offset);
    return text;
}

TEST(ManualPage, ListsEveryFailureLocationOfTheCallSiteTable) {
    // The source path is UTF-8 and may hold bytes beyond ASCII: opened as the host takes it.
    const std::string text = testing::ReadFile(std::string(KARVEX_SOURCE_DIR) + "/docs/karvex.1");
    ASSERT_FALSE(text.empty()) << "docs/karvex.1 cannot be read";
    // The list gives each location as a bold tag of its own: ".B SSSS:OOOO".
    const std::regex tag(R"(^\.B ([0-9A-F]{4}:[0-9A-F]{4})\s*$)", std::regex::multiline);
    std::vector<std::string> listed;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), tag);
         it != std::sregex_iterator(); ++it)
        listed.push_back((*it)[1]);

    std::vector<std::string> table;
    for (const CallSite site : sites::AllCallSites)
        table.push_back(Location(site));
    EXPECT_EQ(std::set<std::string>(table.begin(), table.end()).size(), table.size())
        << "two call sites share a location";
    EXPECT_EQ(listed, table) << "the manual page's failure locations, in their order, are not "
                                "the call-site table's";
}

}  // namespace
}  // namespace karvex
