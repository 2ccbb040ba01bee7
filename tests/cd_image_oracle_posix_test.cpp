// The image reader against an independent one: for images that genisoimage and xorriso make
// (levels 1, 2 and 4, Joliet, Rock Ridge, a CD of 10,000 DIR files), every directory's
// entries as the reader lists them (names, directory or file, sizes, first blocks, dates) are
// those that genisoimage's isoinfo lists of the primary volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "cd_images.h"
#include "dosview/cd_image.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::OnPath;
using testing::Quoted;
using testing::TempDir;
using testing::WriteFile;

// One entry as both sides give it.
struct Listed {
    std::string name;  // as DOS sees it: version and the dot of a name without extension removed
    bool directory = false;
    std::uint64_t size = 0;
    std::uint64_t block = 0;
    // Only the date is kept here, so the hour and minute of a record are not compared.
    int year = 0, month = 0, day = 0;

    // Sorting and equality both go through this one tuple, so they can't disagree. A field added
    // to Listed is compared only once it is also tied here. The tuple holds references into this
    // entry and must not outlive it.
    auto Key() const { return std::tie(name, directory, size, block, year, month, day); }
    bool operator<(const Listed& other) const { return Key() < other.Key(); }
    bool operator==(const Listed& other) const { return Key() == other.Key(); }
};

// GoogleTest finds this through the namespace of Listed and prints entries readably when two
// listings differ.
std::ostream& operator<<(std::ostream& out, const Listed& entry) {
    return out << entry.name << (entry.directory ? "/" : "") << " size " << entry.size << " block "
               << entry.block << " " << entry.year << "-" << entry.month << "-" << entry.day;
}

// The exit status is dropped: a command that cannot run gives an empty string, which
// CompareWithIsoinfo reports as an empty listing.
std::string CommandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return output;
    char buffer[65536];
    std::size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    pclose(pipe);
    return output;
}

// isoinfo's listing of the primary volume: each directory's path ("" the root, "A/B") and
// its entries but "." and "..".
std::map<std::string, std::vector<Listed>> IsoinfoListing(const std::string& image) {
    // The root's heading captures nothing, which is also the path ListCdDirectory takes for the
    // root.
    static const std::regex Heading(R"(^Directory listing of /(.*)$)");
    // The groups are type, size, month, day, year, first block and name. "d--------- 0 0 0 2048
    // Feb 3 2001 [ 20 02]  SUB " gives d, 2048, Feb, 3, 2001, 20 and SUB. The single space before
    // the end of the line is required and stays out of the name. A line that fits neither pattern
    // is passed over.
    static const std::regex Entry(
        R"(^([d-])\S*\s+\d+\s+\d+\s+\d+\s+(\d+)\s+(\w{3})\s+(\d+)\s+(\d+)\s+\[\s*(\d+)\s+[0-9A-F]{2}\]\s\s(.*) $)");
    static const std::vector<std::string> Months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::map<std::string, std::vector<Listed>> listing;
    std::string current;
    const std::string text = CommandOutput("isoinfo -l -i " + Quoted(image) + " 2>/dev/null");
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        // After a last line without a newline this is one past the size, which ends the loop.
        start = end + 1;
        std::smatch match;
        if (std::regex_match(line, match, Heading)) {
            current = match[1];
            // A heading of "/PCBOARD/" is thus stored as "PCBOARD".
            if (!current.empty() && current.back() == '/')
                current.pop_back();
            // Indexing creates the directory at its heading, so one without entries is still
            // compared, as an empty list.
            listing[current];
        } else if (std::regex_match(line, match, Entry)) {
            const std::string recorded = match[7];
            if (recorded == "." || recorded == "..")
                continue;
            Listed entry;
            // isoinfo prints the name as recorded, such as "DIR1.;1", so it passes through
            // CdNameOf to become "DIR1". What CdNameOf removes is tested by itself in
            // CdRecords.NamesAsDosSeesThem.
            entry.name = std::string(CdNameOf(recorded));
            entry.directory = match[1] == "d";
            entry.size = std::stoull(match[2]);
            // Maps "Jan" to 1 and "Dec" to 12; an abbreviation not in the table leaves the month
            // 0.
            for (std::size_t m = 0; m < Months.size(); ++m) {
                if (Months[m] == match[3].str())
                    entry.month = static_cast<int>(m) + 1;
            }
            entry.day = std::stoi(match[4]);
            entry.year = std::stoi(match[5]);
            entry.block = std::stoull(match[6]);
            listing[current].push_back(entry);
        }
    }
    return listing;
}

std::vector<Listed> ReaderListing(const CdDirectory& directory) {
    std::vector<Listed> listed;
    for (const CdEntry& entry : directory.entries) {
        Listed one;
        one.name = std::string(CdEntryName(directory, entry));
        one.directory = entry.attribute == 16;
        // The recorded length, not CdDosSize: that one gives 0 for a directory and clamps large
        // files, while isoinfo prints what the record holds.
        one.size = entry.length;
        one.block = entry.block;
        // A DOS date packs the years since 1980 above bit 9, the month in bits 5 to 8 and the day
        // in bits 0 to 4. For 10819 that is 21, 2 and 3: 2001-02-03.
        one.year = 1980 + (entry.date >> 9);
        one.month = (entry.date >> 5) & 15;
        one.day = entry.date & 31;
        listed.push_back(one);
    }
    return listed;
}

// A tree with what each level names differently: long and lower-case names, names without an
// extension, deep folders, an empty file, a file of several blocks, a folder of many files.
void MakeTree(const std::string& tree) {
    WriteFile(tree + "/PCBOARD/DIR1", "h\r\nFirst\r\nPATH \\ONE\r\n");
    WriteFile(tree + "/PCBOARD/dir2", "h\r\nSecond\r\nPATH \\TWO\r\n");
    // 5000 bytes take three blocks of 2048.
    WriteFile(tree + "/PCBOARD/README.TXT", std::string(5000, 'r'));
    WriteFile(tree + "/PCBOARD/empty", "");
    WriteFile(tree + "/PCBOARD/A Long File Name.text", "long");
    WriteFile(tree + "/PCBOARD/verylongfilename.txt", "longer");
    WriteFile(tree + "/PCBOARD/sub/deeper/deepest/DIR9", "h\r\nDeep\r\nPATH \\DEEP\r\n");
    // FILE0 is empty and FILE56, with 2072 bytes, is the first to need a second block. The 60
    // records, of at least 40 bytes each, also carry the directory itself past one block.
    for (int i = 0; i < 60; ++i)
        WriteFile(tree + "/MANY/FILE" + std::to_string(i) + ".DAT", std::string(i * 37, 'x'));
    WriteFile(tree + "/top.txt", "top");
}

// Returned so that a test can check how much was really compared, not just that nothing differed.
struct Compared {
    std::size_t directories = 0;
    std::size_t entries = 0;
};

// Compares every directory isoinfo lists with the reader's listing of it.
Compared CompareWithIsoinfo(const std::string& image, const std::string& what) {
    Compared compared;
    const std::map<std::string, std::vector<Listed>> oracle = IsoinfoListing(image);
    // Without this an empty listing would skip the loop below and pass with nothing compared.
    EXPECT_FALSE(oracle.empty()) << what << ": isoinfo listed nothing";
    CdImageHandle opened;
    std::string reason;
    // EXPECT, since ASSERT cannot be used in a function that returns a value; the check of the
    // handle below does the stopping.
    EXPECT_EQ(OpenCdImage(image, opened, reason), CdOpenResult::Opened) << what << ": " << reason;
    if (!opened)
        return compared;
    for (const auto& [path, expected] : oracle) {
        std::shared_ptr<const CdDirectory> directory;
        EXPECT_EQ(ListCdDirectory(*opened, path, directory), CdStatus::Ok) << what << ": " << path;
        if (!directory)
            continue;
        std::vector<Listed> ours = ReaderListing(*directory);
        std::vector<Listed> theirs = expected;
        // The order of entries is not part of the comparison. Duplicates are, because the sorted
        // vectors must match in length too.
        std::sort(ours.begin(), ours.end());
        std::sort(theirs.begin(), theirs.end());
        EXPECT_EQ(ours, theirs) << what << ": /" << path;
        ++compared.directories;
        compared.entries += theirs.size();
    }
    return compared;
}

struct Maker {
    // The name looked for on the path and used in messages; the command may add arguments to it,
    // as xorriso needs to accept mkisofs options.
    const char* program;
    std::string command;
};

const std::vector<Maker>& Makers() {
    static const std::vector<Maker> makers = {{"genisoimage", "genisoimage"},
                                              {"xorriso", "xorriso -as mkisofs"}};
    return makers;
}

bool Make(const Maker& maker, const std::string& options, const std::string& tree,
          const std::string& image) {
    // TZ=UTC keeps the recorded dates independent of the machine's time zone. The options stay
    // unquoted so that the shell splits "-R -J" into two; the two paths are quoted.
    const std::string command = "TZ=UTC " + maker.command + " -quiet " + options + " -o " +
                                Quoted(image) + " " + Quoted(tree) + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST(CdImageOracle, EveryLevelAndExtensionListsAsIsoinfoListsIt) {
    if (!OnPath("isoinfo"))
        GTEST_SKIP() << "isoinfo (genisoimage) is not installed";
    TempDir dir;
    MakeTree(dir / "tree");
    // The empty form runs a maker with its defaults. With both makers installed the seven forms
    // give 14 images, each written over the last.
    const std::vector<std::string> forms = {"",   "-iso-level 2", "-iso-level 4",      "-J",
                                            "-R", "-R -J",        "-iso-level 2 -R -J"};
    std::size_t images = 0;
    Compared total;
    for (const Maker& maker : Makers()) {
        if (!OnPath(maker.program))
            continue;
        for (const std::string& options : forms) {
            const std::string what = std::string(maker.program) + " " + options;
            ASSERT_TRUE(Make(maker, options, dir / "tree", dir / "cd.iso")) << what;
            const Compared compared = CompareWithIsoinfo(dir / "cd.iso", what);
            // The tree has six directories: the root, MANY, PCBOARD and the three nested below it.
            EXPECT_GE(compared.directories, 6u) << what;
            ++images;
            total.directories += compared.directories;
            total.entries += compared.entries;
        }
    }
    // With no maker the loop has checked nothing, so the test is skipped instead of passing.
    if (images == 0)
        GTEST_SKIP() << "neither genisoimage nor xorriso is installed";
    std::cout << "compared with isoinfo: " << images << " images, " << total.directories
              << " directories, " << total.entries << " entries\n";
}

TEST(CdImageOracle, ACdOfTenThousandDirFiles) {
    if (!OnPath("isoinfo"))
        GTEST_SKIP() << "isoinfo (genisoimage) is not installed";
    TempDir dir;
    for (int i = 1; i <= 10000; ++i) {
        // The records of these files fill more than a hundred blocks, so the reader has to take in
        // a long directory extent.
        WriteFile(dir / ("tree/PCBOARD/DIR" + std::to_string(i)),
                  "Header\r\nDIR file " + std::to_string(i) + "\r\nPATH \\D" + std::to_string(i) +
                      "\r\n");
    }
    std::size_t images = 0;
    for (const Maker& maker : Makers()) {
        if (!OnPath(maker.program))
            continue;
        ASSERT_TRUE(Make(maker, "", dir / "tree", dir / "cd.iso")) << maker.program;
        const Compared compared = CompareWithIsoinfo(dir / "cd.iso", maker.program);
        EXPECT_EQ(compared.entries, 10001u) << maker.program;  // PCBOARD and its DIR files
        std::cout << "compared with isoinfo (" << maker.program << "): " << compared.directories
                  << " directories, " << compared.entries << " entries\n";
        ++images;
    }
    if (images == 0)
        GTEST_SKIP() << "neither genisoimage nor xorriso is installed";
}

}  // namespace
}  // namespace karvex
