// Images laid out by hand, as a new user's downloads may be: descriptor sets that are no ISO
// 9660 set, a directory that holds itself or a directory above it, extents past the end of the
// image or of the 32-bit range, directories larger than the limit, an image cut before its root.
// Each fails as a damaged CD does, at once, and never lists or reads another block instead.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dosview/cd_image.h"
#include "expected_output.h"
#include "iso_builder.h"
#include "program_runner.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::IsoBlock;
using testing::IsoDirectoryBytes;
using testing::IsoDirectoryStart;
using testing::IsoImage;
using testing::IsoRecord;
using testing::ProgramResult;
using testing::ReadFile;
using testing::RunKarvex;
using testing::TempDir;
using testing::WriteFile;

// One DIR file in its smallest form here: a header line, a description and a PATH line, 8 + 20 +
// 11 = 39 bytes. A run that reads it once leaves one record of 96 bytes in DIR.LST, which the
// record counts further down rely on.
const std::string Dir1 = "Header\r\nThe first DIR file\r\nPATH \\ONE\r\n";

// A CD whose root (block 18) holds PCBOARD (block 19), which holds DIR1 (block 20) and the
// records given.
IsoImage BoardImage(const std::vector<IsoRecord>& more = {}) {
    IsoImage image;
    std::vector<IsoRecord> root = IsoDirectoryStart(18, 18);
    // In a record the values after the name are the flags, the first block and the length in
    // bytes. Flag 2 marks a directory and 0 a file, and the block must match the key under which
    // the contents are stored below.
    root.push_back({"PCBOARD", 2, 19, IsoBlock});
    image.contents[18] = IsoDirectoryBytes(root);
    std::vector<IsoRecord> pcboard = IsoDirectoryStart(19, 18);
    // The ";1" is the ISO 9660 version suffix, which the decoded name no longer has: the tests
    // look for "DIR1". The length is the exact size of the text, so the padding of the block is no
    // part of the file.
    pcboard.push_back({"DIR1.;1", 0, 20, static_cast<std::uint32_t>(Dir1.size())});
    // The extra records go behind DIR1, which so stays the third record of the directory; the test
    // of damaged records changes bytes at that fixed place. A caller that adds a directory to be
    // entered must also store its contents under the block it names.
    pcboard.insert(pcboard.end(), more.begin(), more.end());
    image.contents[19] = IsoDirectoryBytes(pcboard);
    image.contents[20] = Dir1;
    return image;
}

// A failed open is reported here without ending the test, and the handle comes back empty, so
// callers assert on it before they dereference it.
CdImageHandle Opened(const std::string& path) {
    CdImageHandle image;
    std::string reason;
    EXPECT_EQ(OpenCdImage(path, image, reason), CdOpenResult::Opened) << reason;
    return image;
}

// --- The descriptor set ---

TEST(CdDescriptors, WhatEachBlockOfTheSetIs) {
    // The descriptor set begins at block 16, so this is the primary descriptor of an image with
    // nothing else in it.
    const std::string good = IsoImage{}.Bytes().substr(16 * IsoBlock, IsoBlock);
    struct Case {
        const char* what;
        std::size_t at;
        char byte;
        CdDescriptorKind kind;
    };
    // Each case sets one byte. Byte 0 is the descriptor's type, byte 3 lies in the "CD001"
    // identifier, and the root's record begins at 156 with its length, with its flags at 156 + 25.
    // The block size is stored low byte first at 128: 2048 is 00 08, so a 2 at byte 129 makes it
    // 0x0200, which is 512.
    const std::vector<Case> cases = {
        {"as made", 0, 1, CdDescriptorKind::Primary},
        {"another standard's identifier", 3, 'X', CdDescriptorKind::Invalid},
        {"a boot record", 0, 0, CdDescriptorKind::Other},
        {"a supplementary descriptor (Joliet)", 0, 2, CdDescriptorKind::Other},
        {"the terminator", 0, static_cast<char>(255), CdDescriptorKind::Terminator},
        {"descriptor version 2", 6, 2, CdDescriptorKind::Invalid},
        {"file structure version 2", 881, 2, CdDescriptorKind::Invalid},
        {"blocks of 512 bytes", 129, 0x02, CdDescriptorKind::Invalid},
        {"a root that is no directory", 156 + 25, 0, CdDescriptorKind::Invalid},
        {"a root record too short", 156, 20, CdDescriptorKind::Invalid},
    };
    for (const Case& c : cases) {
        // A new copy for each case, so that one changed byte does not carry over into the next
        // case.
        std::string block = good;
        block[c.at] = c.byte;
        CdVolume volume;
        EXPECT_EQ(DecodeCdDescriptor(
                      std::span<const std::uint8_t, CdBlockSize>(
                          reinterpret_cast<const std::uint8_t*>(block.data()), CdBlockSize),
                      volume),
                  c.kind)
            << c.what;
    }
    CdVolume volume;
    ASSERT_EQ(
        DecodeCdDescriptor(std::span<const std::uint8_t, CdBlockSize>(
                               reinterpret_cast<const std::uint8_t*>(good.data()), CdBlockSize),
                           volume),
        CdDescriptorKind::Primary);
    // The empty image is 16 blocks before the set, the primary descriptor at 16 and the terminator
    // at 17, 18 blocks in all. Its root at block 18 thus lies just past the end, and decoding
    // still gives Primary: the decoder does not hold the root against the size.
    EXPECT_EQ(volume.rootBlock, 18u);
    EXPECT_EQ(volume.rootLength, IsoBlock);
    EXPECT_EQ(volume.blockCount, 18u);
}

TEST(CdDescriptors, TheSetRunsFromBlockSixteenToItsTerminator) {
    TempDir dir;
    const std::string made = BoardImage().Bytes();
    const std::string primary = made.substr(16 * IsoBlock, IsoBlock);
    const std::string terminator = made.substr(17 * IsoBlock, IsoBlock);
    std::string supplementary = primary;
    supplementary[0] = 2;
    // Puts the given blocks at block 16 and onwards and keeps the rest of the made image at its
    // old offsets. A set of three covers blocks 16 to 18 and so overwrites the root directory;
    // that the Joliet case still opens shows that opening does not depend on the root's contents.
    const auto withSet = [&](const std::vector<std::string>& set) {
        std::string image = made.substr(0, 16 * IsoBlock);
        for (const std::string& block : set)
            image += block;
        // The minimum keeps substr from throwing when the new set reaches past the end of the made
        // image; nothing is appended then.
        return image + made.substr(std::min(made.size(), image.size()));
    };
    struct Case {
        const char* what;
        std::string image;
        CdOpenResult result;
    };
    // A primary descriptor alone is not enough: the cases cut after block 16, or with zeros at
    // block 17, hold a good one and are still refused for want of a terminator.
    const std::vector<Case> cases = {
        {"primary, terminator", made, CdOpenResult::Opened},
        {"Joliet before the primary", withSet({supplementary, primary, terminator}),
         CdOpenResult::Opened},
        {"no primary", withSet({supplementary, terminator}), CdOpenResult::NotAnImage},
        {"no terminator before the file ends", made.substr(0, 17 * IsoBlock),
         CdOpenResult::NotAnImage},
        {"a block of zeros before the terminator", withSet({primary, std::string(IsoBlock, '\0')}),
         CdOpenResult::NotAnImage},
        {"a set that never ends",
         made.substr(0, 16 * IsoBlock) +
             [&] {
                 // The set does have a terminator, but far off: the primary is block 16, the 200
                 // supplementary blocks are 17 to 216 and the terminator is 217. The refusal
                 // therefore shows that the search for the end is bounded; a reader that went on
                 // to the terminator would open this image.
                 std::string many;
                 for (int i = 0; i < 200; ++i)
                     many += supplementary;
                 return primary + many + terminator;
             }(),
         CdOpenResult::NotAnImage},
    };
    for (const Case& c : cases) {
        WriteFile(dir / "cd.iso", c.image);
        CdImageHandle image;
        std::string reason;
        EXPECT_EQ(OpenCdImage(dir / "cd.iso", image, reason), c.result) << c.what;
        // The handle is set exactly when the result is Opened, so callers may test either one.
        EXPECT_EQ(static_cast<bool>(image), c.result == CdOpenResult::Opened) << c.what;
        if (c.result == CdOpenResult::NotAnImage) {
            EXPECT_EQ(reason, "not an ISO 9660 image") << c.what;
        }
    }
}

// --- Listings kept by extent ---

TEST(CdHostileImages, ADirectoryMetUnderAnotherPathIsNotReadAgain) {
    TempDir dir;
    // Two names for one extent, block 21, which is what makes the second listing a repeat of the
    // first.
    IsoImage image = BoardImage({{"ALIAS", 2, 21, IsoBlock}, {"OTHER", 2, 21, IsoBlock}});
    std::vector<IsoRecord> alias = IsoDirectoryStart(21, 19);
    alias.push_back({"DIR9.;1", 0, 20, 4});
    image.contents[21] = IsoDirectoryBytes(alias);
    WriteFile(dir / "cd.iso", image.Bytes());
    CdImageHandle opened = Opened(dir / "cd.iso");
    ASSERT_TRUE(opened);
    std::shared_ptr<const CdDirectory> first;
    ASSERT_EQ(ListCdDirectory(*opened, "PCBOARD/ALIAS", first), CdStatus::Ok);
    // Taken after the first listing, when the root and PCBOARD have been read as well. The equal
    // count at the end therefore covers the whole walk to OTHER, not just its last step.
    const std::uint64_t read = CdBlocksRead(*opened);
    std::shared_ptr<const CdDirectory> second;
    ASSERT_EQ(ListCdDirectory(*opened, "PCBOARD/OTHER", second), CdStatus::Ok);
    // Compares the pointers: the second path gets the very same listing, not an equal copy.
    EXPECT_EQ(second, first);
    EXPECT_EQ(CdBlocksRead(*opened), read);
}

TEST(CdHostileImages, ADirectoryThatHoldsItselfOrOneAboveItFailsWhenEntered) {
    TempDir dir;
    // L leads back to PCBOARD's own block 19, and UP, inside SUB, to the root at block 18. Neither
    // name is "." or "..", so both are ordinary entries to be listed.
    IsoImage image = BoardImage({{"L", 2, 19, IsoBlock}, {"SUB", 2, 21, IsoBlock}});
    std::vector<IsoRecord> sub = IsoDirectoryStart(21, 19);
    sub.push_back({"UP", 2, 18, IsoBlock});
    image.contents[21] = IsoDirectoryBytes(sub);
    WriteFile(dir / "cd.iso", image.Bytes());
    CdImageHandle opened = Opened(dir / "cd.iso");
    ASSERT_TRUE(opened);
    std::shared_ptr<const CdDirectory> listed;
    ASSERT_EQ(ListCdDirectory(*opened, "PCBOARD", listed), CdStatus::Ok);
    EXPECT_EQ(listed->entries.size(), 3u);  // DIR1, L and SUB are listed
    // Listing a directory does not follow its entries, so the loop shows only on entering L. The
    // longer path fails the same way instead of being resolved to PCBOARD again at each step.
    EXPECT_EQ(ListCdDirectory(*opened, "PCBOARD/L", listed), CdStatus::ReadFailed);
    EXPECT_EQ(ListCdDirectory(*opened, "PCBOARD/L/L/L/L/L/L/L/L", listed), CdStatus::ReadFailed);
    // SUB also has the usual ".." record back to block 19. That one does not count as a loop; only
    // entering UP does.
    ASSERT_EQ(ListCdDirectory(*opened, "PCBOARD/SUB", listed), CdStatus::Ok);
    EXPECT_EQ(ListCdDirectory(*opened, "PCBOARD/SUB/UP", listed), CdStatus::ReadFailed);
}

TEST(CdHostileImages, ExtentsPastTheEndOrPastTheLimitAreReadFailures) {
    TempDir dir;
    // The fifth value is a count of blocks that lie before the data and is added to the first
    // block: 0xFFFFFFFF + 1 and 0xFFFFFFF0 + 16 are both 2^32. In 32 bits either sum would become
    // 0 and lead to the start of the image, so the sum has to be kept wider.
    IsoImage image = BoardImage({
        {"BIG", 2, 22, static_cast<std::uint32_t>(LargestCdDirectory + IsoBlock)},
        {"GONE", 2, 9000, IsoBlock},
        {"WRAPDIR", 2, 0xFFFFFFFFu, IsoBlock, 1},
        {"WRAP.;1", 0, 0xFFFFFFFFu, 100, 1},
        {"WRAP2.;1", 0, 0xFFFFFFF0u, 100, 16},
        {"PAST.;1", 0, 30, 100},
    });
    WriteFile(dir / "cd.iso", image.Bytes());
    CdImageHandle opened = Opened(dir / "cd.iso");
    ASSERT_TRUE(opened);
    std::shared_ptr<const CdDirectory> pcboard;
    // The bad extents do not spoil the directory that names them; they matter only when an entry
    // is entered or read.
    ASSERT_EQ(ListCdDirectory(*opened, "PCBOARD", pcboard), CdStatus::Ok);
    for (const char* path : {"PCBOARD/BIG", "PCBOARD/GONE", "PCBOARD/WRAPDIR"}) {
        std::shared_ptr<const CdDirectory> listed;
        EXPECT_EQ(ListCdDirectory(*opened, path, listed), CdStatus::ReadFailed) << path;
    }
    for (const CdEntry& entry : pcboard->entries) {
        const std::string_view name = CdEntryName(*pcboard, entry);
        // 16 is the DOS attribute of a directory. Those entries were tried by path above, and only
        // files are read here.
        if (entry.attribute == 16)
            continue;
        std::array<char, 64> buffer{};
        std::size_t count = 0;
        const CdStatus status = ReadCdFile(*opened, *pcboard, entry, 0, buffer, count);
        // DIR1 is the control: a sound file beside the bad ones is still read, and its 39 bytes
        // fit the buffer.
        if (name == "DIR1") {
            EXPECT_EQ(status, CdStatus::Ok);
            continue;
        }
        // Block 2^32 is not block 0: nothing of another block is read instead.
        EXPECT_EQ(status, CdStatus::ReadFailed) << name;
        EXPECT_EQ(count, 0u) << name;
    }
}

// --- Runs of the program ---

// The sample CD set as images laid out here (no image tool runs on every host): the same
// lists, screen and standard error as from its folders, on every host.
TEST(CdImagesOnEveryHost, TheSampleSetAsImagesGivesTheListsOfTheFolders) {
    const std::string sampleSet = std::string(KARVEX_SOURCE_DIR) + "/examples/cdset";
    TempDir dir;
    // The images are built from the same folders that the other run uses directly, so any
    // difference in the lists comes from the way of reading.
    for (const char* cd : {"cd1", "cd2"})
        WriteFile(dir / (std::string(cd) + ".iso"),
                  testing::IsoImageOfFolder(testing::HostPath(sampleSet + "/" + cd)).Bytes());
    const std::string answers = "y\r2\rE:\\\rE\rF:\\\rF\r";
    struct Lists {
        ProgramResult result;
        std::string dlpath, dirList, summary;
    };
    // Each run needs a board folder of its own, since the three list files have the same names in
    // both.
    const auto run = [&](const std::string& board, const std::string& cd1, const std::string& cd2) {
        std::filesystem::create_directories(testing::HostPath(board));
        Lists lists;
        lists.result = RunKarvex(answers, board, {"--drive", "E=" + cd1, "--drive", "F=" + cd2});
        lists.dlpath = ReadFile(board + "/DLPATH.LST");
        lists.dirList = ReadFile(board + "/DIR.LST");
        lists.summary = ReadFile(board + "/DIR");
        return lists;
    };
    const Lists folders = run(dir / "board1", sampleSet + "/cd1", sampleSet + "/cd2");
    const Lists images = run(dir / "board2", dir / "cd1.iso", dir / "cd2.iso");
    EXPECT_EQ(folders.result.exitCode, 0) << folders.result.out;
    EXPECT_EQ(images.result.exitCode, 0) << images.result.out << images.result.err;
    // Six records of 96 bytes. Without this check two runs that both wrote nothing would pass the
    // comparisons below.
    EXPECT_EQ(folders.dirList.size(), 6u * 96);
    EXPECT_EQ(images.dlpath, folders.dlpath);
    EXPECT_EQ(images.dirList, folders.dirList);
    EXPECT_EQ(images.summary, folders.summary);
    EXPECT_EQ(images.result.out, folders.result.out);
    EXPECT_EQ(images.result.err, folders.result.err);
}

struct HostileRun {
    ProgramResult result;
    std::string dirList;
};

// The image and the board lie in a TempDir local to this call, so DIR.LST is read into the result
// before returning.
HostileRun RunOn(const IsoImage& image, const std::string& dirFilesPath) {
    TempDir dir;
    WriteFile(dir / "cd.iso", image.Bytes());
    std::filesystem::create_directories(testing::HostPath(dir / "board"));
    HostileRun run;
    run.result = RunKarvex("n\r" + dirFilesPath + "\rE\r", dir / "board",
                           {"--drive", "E=" + (dir / "cd.iso")});
    run.dirList = ReadFile(dir / "board/DIR.LST");
    return run;
}

const std::string NoDirFiles =
    "Incorrect drive and path to PCBoard DIR files\r\nor problem with CD-ROM, no DIR* files "
    "found.\r\n";

TEST(CdHostileImagesEndToEnd, EachEndsAsADamagedCdDoes) {
    IsoImage selfHolding = BoardImage({{"L", 2, 19, IsoBlock}});
    IsoImage huge =
        BoardImage({{"BIG", 2, 22, static_cast<std::uint32_t>(LargestCdDirectory + IsoBlock)}});
    IsoImage wrapping = BoardImage({{"DIR2.;1", 0, 0xFFFFFFFFu, 100, 1}});
    // The volume claims 100 blocks, so the root at block 18 is within the claimed size and only
    // the file itself falls short.
    IsoImage cutBeforeRoot;
    cutBeforeRoot.volumeBlocks = 100;  // the file ends at block 18, where the root would begin
    const std::string generalFailure =
        "the search for DIR files failed: general failure (critical error 12)\n";
    struct Case {
        const char* what;
        // A reference, so the images must be named variables that outlive the list of cases; a
        // temporary given here would be gone by the time the loop uses it.
        const IsoImage& image;
        std::string path;
        int exitCode;
        std::string outEnd;
        std::string err;
        std::size_t records;
    };
    // Three ways to end: 0 when the odd entry is not needed, 1 when the search for DIR files fails
    // and no record is written, and 2 when a DIR file that was found cannot be read. In the last
    // case the record of DIR1, read before DIR2, stays in DIR.LST. The paths in the messages end
    // in a backslash that the typed ones lack.
    const std::vector<Case> cases = {
        {"a directory that holds itself, as its own DIR files", selfHolding, "E:\\PCBOARD", 0, "",
         "", 1},
        {"a directory that holds itself, entered", selfHolding, "E:\\PCBOARD\\L\\L\\L\\L\\L\\L\\L",
         1, NoDirFiles, "karvex: CD 1, path E:\\PCBOARD\\L\\L\\L\\L\\L\\L\\L\\: " + generalFailure,
         0},
        {"a directory larger than the limit", huge, "E:\\PCBOARD\\BIG", 1, NoDirFiles,
         "karvex: CD 1, path E:\\PCBOARD\\BIG\\: " + generalFailure, 0},
        {"a DIR file whose extent lies past 2^32 blocks", wrapping, "E:\\PCBOARD", 2,
         "DIR2\r\n" + testing::Report("Device I/O error", "0003:0006"), "", 1},
        {"an image cut before its root", cutBeforeRoot, "E:\\", 1, NoDirFiles,
         "karvex: CD 1, path E:\\: " + generalFailure, 0},
    };
    for (const Case& c : cases) {
        const HostileRun run = RunOn(c.image, c.path);
        EXPECT_EQ(run.result.exitCode, c.exitCode) << c.what << "\n" << run.result.out;
        // An empty outEnd matches any output, so the case that succeeds is judged by its exit
        // code, standard error and record count.
        EXPECT_TRUE(run.result.out.ends_with(c.outEnd)) << c.what << "\n" << run.result.out;
        EXPECT_EQ(run.result.err, c.err) << c.what;
        EXPECT_EQ(run.dirList.size(), c.records * 96) << c.what;
        // A directory that holds itself could keep a search going without end; this tells such a
        // run from one that ended by itself.
        EXPECT_FALSE(run.result.timedOut) << c.what;
    }
}

// A directory whose records are damaged (a record with no name, one too short for its name,
// one crossing the end of its block) is a damaged directory, read failure of the drive, never
// a missing one: the image says so, and so does --cd.
TEST(CdHostileImagesEndToEnd, ADamagedDirectoryIsNamedSoNotMissing) {
    // The third record of PCBOARD's directory, behind "." and "..", each 34 bytes long.
    constexpr std::size_t Third = 68;
    // Byte 32 of a record is the length of its name. DIR1.;1 has 7 characters behind the 33 fixed
    // bytes, so its record is 40 bytes long and cannot hold a name of 200.
    const struct {
        const char* what;
        std::size_t at;  // the byte of the directory changed
        std::uint8_t value;
    } cases[] = {
        {"a record with no name", Third + 32, 0},
        {"a record too short for its name", Third + 32, 200},
        {"a record crossing the end of its block", Third, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IsoImage image = BoardImage();
        std::string& directory = image.contents[19];
        // Filled up to a whole block, because the bytes set below may lie anywhere in it, up to
        // near its end.
        directory.resize(IsoBlock, '\0');
        // This pair only selects the branch; the 0 is not written. A length of 0 means in ISO 9660
        // that the block has no further records, which would hide DIR1 instead of damaging the
        // directory.
        if (c.at == Third && c.value == 0) {
            // Records of 255 bytes behind DIR1's, each naming "X", up to one that begins less
            // than 255 bytes before the block's end and is longer than what is left of it.
            std::size_t at = Third + static_cast<std::uint8_t>(directory[Third]);
            // DIR1's record is 40 bytes, so this starts at 68 + 40 = 108. Seven records of 255
            // bytes take it to 1893, where 1893 + 255 is more than 1948 and the loop stops with
            // 155 bytes left. The cast keeps a length above 127 from turning negative where char
            // is signed.
            for (; at + 255 <= IsoBlock - 100; at += 255) {
                directory[at] = static_cast<char>(255);
                directory[at + 32] = 1;
                directory[at + 33] = 'X';
            }
            // The length must fit in one byte. The loop can stop with up to 354 bytes left,
            // depending on where it began, so another length of DIR1's record could break this;
            // here it is 155 + 10 = 165.
            ASSERT_LE(IsoBlock - at + 10, 255u);
            // Ten bytes more than the block has left, so the record runs over the end of the
            // block.
            directory[at] = static_cast<char>(IsoBlock - at + 10);
            directory[at + 32] = 1;
            directory[at + 33] = 'Y';
        } else {
            directory[c.at] = static_cast<char>(c.value);
        }
        TempDir dir;
        WriteFile(dir / "cd.iso", image.Bytes());
        CdImageHandle opened = Opened(dir / "cd.iso");
        ASSERT_TRUE(opened);
        std::shared_ptr<const CdDirectory> listed;
        // Damaged is a status of its own, apart from the ReadFailed of a bad extent: the block was
        // read, but its records make no sense.
        EXPECT_EQ(ListCdDirectory(*opened, "PCBOARD", listed), CdStatus::Damaged);
        std::filesystem::create_directories(testing::HostPath(dir / "board"));
        // No answers are given, since --cd names the path on the command line.
        const ProgramResult result = RunKarvex(
            "", dir / "board", {"--drive", "E=" + (dir / "cd.iso"), "--cd", "E:\\PCBOARD"});
        EXPECT_EQ(result.exitCode, 2) << result.out << result.err;
        EXPECT_NE(result.err.find("'E:\\PCBOARD': damaged directory: its records cannot be read"),
                  std::string::npos)
            << result.err;
        // A damaged directory reported as missing would send the user looking for a typing error,
        // so the absence of that message is checked too.
        EXPECT_EQ(result.err.find("no such directory"), std::string::npos) << result.err;
    }
}

}  // namespace
}  // namespace karvex
