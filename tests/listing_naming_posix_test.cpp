// The board's names of a listed folder's entries, however the listing comes by them (its own
// names upper-cased where that is all they can be, named in the host's order otherwise),
// against the names given one by one in the host's order. POSIX: folders whose names differ
// in case only.
#include "dos/board_names.h"
#include "dos/dos_names.h"
#include "dos/dos_text.h"
#include "dosview/dos_fs.h"
#include "dosview/listing_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "temp_tree.h"

namespace karvex {
namespace {

using testing::TempTree;

// Each host name's DOS name as naming them in the host's order gives it ("" for none): the
// name DOSBox lists, whether or not DOS's own rule could name it (A+B, X.Y.Z).
std::map<std::string, std::string> NamedInHostOrder(const std::string& folder) {
    std::map<std::string, std::string> names;
    BoardNaming naming;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string host = entry.path().filename().string();
        const std::optional<std::string> board = BoardNameOf(naming, host);
        names[host] = board ? *board : "";
    }
    return names;
}

std::map<std::string, std::string> ListedNames(const DirectoryListing& listing) {
    std::map<std::string, std::string> names;
    for (std::size_t i = 0; i < listing.entries.size(); ++i)
        names[listing.entries[i].hostName] = listing.entries[i].dosName;
    return names;
}

TEST(ListingNames, AsNamedOneByOneInTheHostsOrder) {
    std::vector<std::string> many;
    for (int i = 1; i <= 300; ++i)
        many.push_back("dir" + std::to_string(i));
    std::vector<std::string> manyWithLong = many;
    manyWithLong.push_back("DIR100000");
    manyWithLong.push_back("DIR1");  // a case twin of dir1 as well
    const std::vector<std::vector<std::string>> folders = {
        {"DIR1", "DIR2", "DIR10", "README.TXT"},    // their own names
        {"dir1", "dir2", "readme.txt"},             // upper-cased, no twins
        {"dir1", "Dir1", "DIR1", "dir2"},           // case twins
        {"dir1", "Dir10", "DIR100000", "dir2"},     // a name the board shortens
        {"a+b", "A+B", "a+bcdefghij", "A+B.TXT"},   // twins that DOS cannot name
        {"DIR1~1", "dir1", "DIR1", "longername1"},  // a name like a short name
        {"trail.", "TRAIL", "x.y.z", "my cd", "MYCD"},
        many,
        manyWithLong,
        // Names the board always shortens among names of their own, with and without twins
        // and names that begin the same.
        {"PCBoardFiles", "pcboard.files", "my cd", "DIR1", "dir2", "PCBOARD", "longername1",
         "LONGERNAME2", "a.text", "b.textual", "cd.v1.0"},
        {"PCBoardFiles", "PCBOAR~1", "pcboar~1", "my cd", "MYCD~1"},
        {"longername1", "dir1", "DIR1", "longername2", "x y"},
    };
    for (const auto& names : folders) {
        TempTree tree;
        for (const std::string& name : names)
            tree.File("cd/" + name);
        std::shared_ptr<const DirectoryListing> listing;
        ASSERT_TRUE(Succeeded(ListDosDirectory(tree.root + "/cd/", listing)));
        EXPECT_EQ(ListedNames(*listing), NamedInHostOrder(tree.root + "/cd"))
            << ::testing::PrintToString(names);
        // An entry is a case duplicate when another's host name differs from it in case only.
        for (std::size_t i = 0; i < listing->entries.size(); ++i) {
            const std::string host = listing->entries[i].hostName;
            const auto twins = std::count_if(names.begin(), names.end(), [&host](const auto& n) {
                return EqualIgnoringCase(n, host);
            });
            EXPECT_EQ(listing->entries.names[i].caseDuplicate, twins > 1) << host;
        }
        // The search's order: each DOS name once, in byte order.
        std::vector<std::string> searched;
        for (const std::uint32_t index : listing->dosOrder)
            searched.push_back(listing->entries[index].dosName);
        EXPECT_TRUE(std::adjacent_find(searched.begin(), searched.end(),
                                       [](const std::string& a, const std::string& b) {
                                           return a >= b;
                                       }) == searched.end())
            << ::testing::PrintToString(searched);
    }
}

TEST(CompactNameSet, HoldsEachNameOnce) {
    CompactNameSet set;
    EXPECT_FALSE(set.contains("DIR1"));
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 1000; ++i)
            EXPECT_EQ(set.insert("DIR" + std::to_string(i)).second, round == 0) << i;
    }
    EXPECT_TRUE(set.contains("DIR999"));
    EXPECT_TRUE(set.contains("DIR0"));
    EXPECT_FALSE(set.contains("DIR1000"));
    EXPECT_FALSE(set.contains("DIR"));
    EXPECT_FALSE(set.contains(""));
    EXPECT_TRUE(set.insert("").second);
    EXPECT_TRUE(set.contains(""));
}

}  // namespace
}  // namespace karvex
