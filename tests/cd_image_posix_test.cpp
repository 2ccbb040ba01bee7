// CD images read in place: names, attributes and times as DOS sees them, what is read from the
// image file, and images that fail.
#include "dosview/cd_image.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "cd_images.h"
#include "temp_dir.h"

namespace karvex {
namespace {

using testing::MakeIsoImage;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// The block size of the images here: block n starts at byte n * 2048 of the file.
constexpr std::size_t Block = 2048;

// --- Directory records decoded from their bytes ---

struct RecordSpec {
    // The bytes as recorded, version included. A single byte 0 or 1 names the directory itself or
    // its parent.
    std::string name;
    // Bits used here: 0x01 hidden, 0x02 directory, 0x04 associated file, 0x80 another extent of
    // the same file follows.
    std::uint8_t flags = 0;
    std::uint32_t block = 0;
    std::uint32_t length = 0;
    // Years since 1900, month, day, hour, minute, second and zone offset: the default is
    // 2001-02-03 04:05:06.
    std::array<std::uint8_t, 7> time = {101, 2, 3, 4, 5, 6, 0};
    // Anything but 0 marks a file recorded interleaved.
    std::uint8_t unitSize = 0;
    // Blocks of extended attributes that lie before the data, at the start of the extent.
    std::uint8_t attributeBlocks = 0;
};

// Writes the value twice in eight bytes, little-endian and then big-endian: 0x01020304 becomes 04
// 03 02 01 01 02 03 04. The caller must have room for all eight.
void PutBothEndian32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        bytes[at + 7 - i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// Lays out 33 fixed bytes and the name, padded to an even length: "DIR1.;1" takes 40 bytes,
// "README.TXT;1" takes 45 and is padded to 46. The length must fit in its one byte, so a name may
// have at most 221 characters. Fields the spec doesn't have stay zero.
std::vector<std::uint8_t> Record(const RecordSpec& spec) {
    std::size_t length = 33 + spec.name.size();
    length += length % 2;
    std::vector<std::uint8_t> bytes(length, 0);
    bytes[0] = static_cast<std::uint8_t>(length);
    bytes[1] = spec.attributeBlocks;
    PutBothEndian32(bytes, 2, spec.block);
    PutBothEndian32(bytes, 10, spec.length);
    std::copy(spec.time.begin(), spec.time.end(), bytes.begin() + 18);
    bytes[25] = spec.flags;
    bytes[26] = spec.unitSize;
    bytes[32] = static_cast<std::uint8_t>(spec.name.size());
    std::copy(spec.name.begin(), spec.name.end(), bytes.begin() + 33);
    return bytes;
}

// Records laid into blocks as an image lays them: a record that does not fit in what is left
// of a block starts the next one.
std::vector<std::uint8_t> Extent(const std::vector<RecordSpec>& specs) {
    std::vector<std::uint8_t> extent;
    for (const RecordSpec& spec : specs) {
        const std::vector<std::uint8_t> record = Record(spec);
        // At a block boundary this is a whole block, not 0, so no padding is added there. A record
        // that exactly fills the rest stays in the block.
        const std::size_t left = Block - extent.size() % Block;
        if (record.size() > left)
            extent.resize(extent.size() + left, 0);
        extent.insert(extent.end(), record.begin(), record.end());
    }
    // Rounds up to whole blocks; an extent already at a boundary, or empty, keeps its size.
    extent.resize((extent.size() + Block - 1) / Block * Block, 0);
    return extent;
}

std::vector<std::string> NamesOf(const CdDirectory& directory) {
    std::vector<std::string> names;
    for (const CdEntry& entry : directory.entries)
        names.emplace_back(CdEntryName(directory, entry));
    return names;
}

TEST(CdRecords, NamesAsDosSeesThem) {
    // The version goes first and then one trailing dot. In the other order "DIR1.;1" would keep
    // its dot, since the name doesn't end in one until the version is gone.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"DIR1.;1", "DIR1"},
        {"README.TXT;1", "README.TXT"},
        {"VERYLONGFILENAME.TXT;1", "VERYLONGFILENAME.TXT"},  // level 2: the DOS view cuts it
        {"PCBOARD", "PCBOARD"},                              // directories have no version
        {"DIR1;32767", "DIR1"},
        {"DIR1.", "DIR1"},    // a trailing dot without a version
        {"A;B", "A;B"},       // not a version: kept, for the DOS view to refuse
        {"NAME.;", "NAME"},   // an empty version
        {"dir2.;1", "dir2"},  // case is the image's own
        {".", "."},           // nothing is left to remove
        {"X..;1", "X."},      // one dot only
    };
    for (const auto& [recorded, dos] : cases)
        EXPECT_EQ(CdNameOf(recorded), dos) << "record name \"" << recorded << "\"";
}

TEST(CdRecords, TimesPackedAsDosPacksThem) {
    struct Case {
        std::array<std::uint8_t, 7> fields;
        std::uint16_t time;
        std::uint16_t date;
    };
    // 1980-01-01, the first day a DOS date can hold: year 0, but month and day 1.
    constexpr std::uint16_t Earliest = (0 << 9) | (1 << 5) | 1;
    // DOS counts seconds in pairs, rounded down: 6 becomes 3 and 31 becomes 15. The second and
    // third cases differ only in the zone offset and give the same result, so the recorded local
    // time is kept unshifted. Year field 207 is 2107, or 127 years after 1980, the most that seven
    // bits hold; later years become the last moment of 2107.
    const std::vector<Case> cases = {
        {{101, 2, 3, 4, 5, 6, 0}, (4 << 11) | (5 << 5) | 3, (21 << 9) | (2 << 5) | 3},
        {{96, 7, 4, 13, 45, 31, 8}, (13 << 11) | (45 << 5) | 15, (16 << 9) | (7 << 5) | 4},
        {{96, 7, 4, 13, 45, 31, 0xD0}, (13 << 11) | (45 << 5) | 15, (16 << 9) | (7 << 5) | 4},
        {{80, 1, 1, 0, 0, 0, 0}, 0, Earliest},
        {{79, 12, 31, 23, 59, 59, 0}, 0, Earliest},  // before 1980
        {{0, 0, 0, 0, 0, 0, 0}, 0, Earliest},        // not recorded
        {{120, 13, 1, 0, 0, 0, 0}, 0, Earliest},     // no such month
        {{120, 6, 1, 24, 0, 0, 0}, 0, Earliest},     // no such hour
        {{207, 12, 31, 23, 59, 59, 0}, (23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31},
        {{208, 1, 1, 0, 0, 0, 0}, (23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31},
        {{255, 1, 1, 0, 0, 0, 0}, (23 << 11) | (59 << 5) | 29, (127 << 9) | (12 << 5) | 31},
    };
    for (const Case& c : cases) {
        // Started at 1, a value no case expects, so that a result of 0 has to be written by
        // PackCdRecordTime.
        std::uint16_t time = 1;
        std::uint16_t date = 1;
        PackCdRecordTime(c.fields, time, date);
        EXPECT_EQ(time, c.time) << "year field " << int(c.fields[0]);
        EXPECT_EQ(date, c.date) << "year field " << int(c.fields[0]);
    }
}

TEST(CdRecords, DirectoryEntriesInRecordOrder) {
    // The first two records are the directory itself and its parent, which are not listed either,
    // so nine records leave four entries.
    const std::vector<RecordSpec> specs = {
        {std::string(1, '\0'), 0x02, 20, 2048},
        {std::string(1, '\1'), 0x02, 18, 2048},
        {"DIR1.;1", 0, 30, 100},
        {"DIR1.;2", 0, 31, 5},  // an older version after the newer is left out
        {"HIDDEN.;1", 0x01, 32, 7},
        {"NOTES.TXT;1", 0x04, 33, 9},  // an associated file
        {"NOTES.TXT;1", 0, 34, 11},
        {"SUB", 0x02, 40, 4096},
        {";1", 0, 50, 3},  // a version without a name: nothing to find it by
    };
    CdDirectory directory;
    ASSERT_TRUE(ParseCdDirectory(Extent(specs), directory));
    EXPECT_EQ(NamesOf(directory), (std::vector<std::string>{"DIR1", "HIDDEN", "NOTES.TXT", "SUB"}));
    const CdEntry& file = directory.entries[0];
    // Attribute 1 is DOS's read-only bit, which the files here get whatever their flags.
    EXPECT_EQ(file.attribute, 1);
    EXPECT_EQ(CdDosSize(file), 100u);
    EXPECT_EQ(file.time, (4 << 11) | (5 << 5) | 3);
    EXPECT_EQ(file.date, (21 << 9) | (2 << 5) | 3);
    EXPECT_EQ(file.extentCount, 1u);
    EXPECT_EQ(file.block, 30u);
    EXPECT_EQ(directory.entries[1].attribute, 1);  // hidden on the CD, shown as a file
    // Block 34 shows that the plain NOTES.TXT was kept, not the associated file of the same name
    // at block 33.
    EXPECT_EQ(directory.entries[2].block, 34u);
    const CdEntry& sub = directory.entries[3];
    EXPECT_EQ(sub.attribute, 16);
    // DOS shows directories with size 0, while length keeps the real size of the extent.
    EXPECT_EQ(CdDosSize(sub), 0u);
    EXPECT_EQ(sub.length, 4096u);
}

TEST(CdRecords, RecordsAcrossBlocksAndFilesInSeveralExtents) {
    std::vector<RecordSpec> specs;
    // Ten records of 40 bytes and 39 of 42 fill 2038 bytes of the first block. The next doesn't
    // fit in the last 10, so the parser has to step over zeros to reach the second block.
    for (int i = 0; i < 100; ++i)  // more than one block of records
        specs.push_back({"DIR" + std::to_string(i) + ".;1", 0, 100u + i, 10});
    // 0xFFFFF800 bytes are 0x1FFFFF whole blocks, which is why each further extent starts that
    // much higher. The last piece has no 0x80 flag, and that ends the file.
    specs.push_back({"ZBIG.DAT;1", 0x80, 500, 0xFFFFF800u});
    specs.push_back({"ZBIG.DAT;1", 0x80, 500 + 0x1FFFFF, 0xFFFFF800u});
    specs.push_back({"ZBIG.DAT;1", 0, 500 + 2 * 0x1FFFFF, 1000});
    specs.push_back({"ZLAST.;1", 0x01, 9000, 1, {}, 2});  // recorded interleaved
    specs.push_back({"ZXA.;1", 0, 9100, 3, {}, 0, 1});    // an extended attribute record first
    const std::vector<std::uint8_t> extent = Extent(specs);
    ASSERT_GT(extent.size(), Block);
    CdDirectory directory;
    ASSERT_TRUE(ParseCdDirectory(extent, directory));
    // The 100 DIR files, then one entry for the three ZBIG.DAT records, then ZLAST and ZXA.
    ASSERT_EQ(directory.entries.size(), 103u);
    EXPECT_EQ(CdEntryName(directory, directory.entries[99]), "DIR99");
    const CdEntry& big = directory.entries[100];
    EXPECT_EQ(CdEntryName(directory, big), "ZBIG.DAT");
    ASSERT_EQ(big.extentCount, 3u);
    // An entry holds no extents of its own: firstExtent is an index into the list that the whole
    // directory shares.
    EXPECT_EQ(directory.extents.at(big.firstExtent + 2).block, 500u + 2 * 0x1FFFFF);
    // The ull suffix makes this a 64-bit product; in 32 bits it would wrap.
    EXPECT_EQ(big.length, 2ull * 0xFFFFF800u + 1000);
    EXPECT_EQ(CdDosSize(big), 0xFFFFFFFFu);             // clamped
    // The interleaved file is still listed, but without extents there is nothing to read it from.
    EXPECT_EQ(directory.entries[101].extentCount, 0u);  // never read
    // Recorded at 9100 with one attribute block, so the data starts at 9101.
    EXPECT_EQ(directory.entries[102].block, 9101u);
}

TEST(CdRecords, DamagedRecordsRefuseTheDirectory) {
    // One sound record of 40 bytes; the next three cases each change a single byte in a copy of
    // it.
    std::vector<std::uint8_t> good = Extent({{"DIR1.;1", 0, 30, 100}});
    CdDirectory directory;
    ASSERT_TRUE(ParseCdDirectory(good, directory));

    std::vector<std::uint8_t> tooShort = good;
    // Less than the 33 fixed bytes that come before a name.
    tooShort[0] = 20;
    EXPECT_FALSE(ParseCdDirectory(tooShort, directory));

    std::vector<std::uint8_t> nameTooLong = good;
    // A name of 200 bytes would run far past the record's 40.
    nameTooLong[32] = 200;
    EXPECT_FALSE(ParseCdDirectory(nameTooLong, directory));

    std::vector<std::uint8_t> noName = good;
    // Even the entries for the directory and its parent have a name of one byte.
    noName[32] = 0;
    EXPECT_FALSE(ParseCdDirectory(noName, directory));

    std::vector<std::uint8_t> acrossBlock(2 * Block, 0);
    const std::vector<std::uint8_t> record = Record({"DIR1.;1", 0, 30, 100});
    // Ten bytes lie in the first block and 30 in the second, though a record may not cross blocks.
    // The second block then begins with byte 10 of the record, a 100 standing where a length
    // belongs, and has a zero where the name's length would be.
    std::copy(record.begin(), record.end(), acrossBlock.begin() + Block - 10);
    EXPECT_FALSE(ParseCdDirectory(acrossBlock, directory));

    // A block of zeros holds no records: an empty directory, not a damaged one.
    EXPECT_TRUE(ParseCdDirectory(std::vector<std::uint8_t>(Block, 0), directory));
    // The same object held DIR1 after the first parse, so entries must not carry over from one
    // parse to the next.
    EXPECT_TRUE(directory.entries.empty());
}

// --- Images made by the image tools ---

std::string Pattern(std::size_t length, char seed) {
    std::string bytes(length, '\0');
    // 2048 is not a multiple of 61, so each block starts 35 steps further in the cycle than the
    // one before, and a block read from the wrong place shows up as different bytes.
    for (std::size_t i = 0; i < length; ++i)
        bytes[i] = static_cast<char>(seed + i % 61);
    return bytes;
}

void SetModified(const std::string& path, std::time_t seconds) {
    // Access and modification time, both on a whole second.
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    // A failed ASSERT in a helper leaves only the helper; the test that called it goes on.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// 2001-02-03 04:05:06 UTC.
constexpr std::time_t SampleTime = 981173106;

struct SampleImage {
    // Declared first because the paths below are built from it, and members are initialized in
    // order.
    TempDir dir;
    std::string tree = dir / "tree";
    std::string image = dir / "cd.iso";
    // 43 bytes of header lines and 5000 of pattern: 5043 bytes in three blocks, with the three
    // lines inside the first.
    std::string dir1 = "Header line\r\nFirst description\r\nPATH \\ONE\r\n" + Pattern(5000, 'A');
};

// Mixes upper- and lower-case names, with and without extensions. Only DIR1 gets a fixed time, so
// it is the only file whose date a test can check.
void MakeSample(SampleImage& sample, const std::string& options) {
    WriteFile(sample.tree + "/PCBOARD/DIR1", sample.dir1);
    WriteFile(sample.tree + "/PCBOARD/dir2", "h\r\nSecond\r\nPATH \\TWO\r\n");
    WriteFile(sample.tree + "/PCBOARD/noext", "x");
    WriteFile(sample.tree + "/PCBOARD/SUB/DIR3", "h\r\nThird\r\nPATH \\THREE\r\n");
    WriteFile(sample.tree + "/README.TXT", "readme");
    WriteFile(sample.tree + "/big.dat", Pattern(3 * Block + 100, 'a'));
    SetModified(sample.tree + "/PCBOARD/DIR1", SampleTime);
    ASSERT_TRUE(MakeIsoImage(sample.tree, sample.image, options)) << options;
}

// On failure the test is marked failed and the handle comes back empty, so callers check it before
// use.
CdImageHandle Open(const std::string& path) {
    CdImageHandle image;
    std::string reason;
    EXPECT_EQ(OpenCdImage(path, image, reason), CdOpenResult::Opened) << path << ": " << reason;
    return image;
}

// Reads on from the number of bytes collected so far until a read gives none, which is how
// ReadCdFile reports the end of a file.
std::string ReadWhole(CdImage& image, const CdDirectory& directory, const CdEntry& file,
                      std::size_t piece) {
    std::string bytes;
    std::vector<char> buffer(piece);
    for (;;) {
        std::size_t count = 0;
        EXPECT_EQ(ReadCdFile(image, directory, file, bytes.size(), buffer, count), CdStatus::Ok);
        if (count == 0)
            return bytes;
        bytes.append(buffer.data(), count);
    }
}

// The reference points into the directory's entries and is good only while that listing is held. A
// missing name throws, which fails the test instead of dereferencing the end.
const CdEntry& Entry(const CdDirectory& directory, const std::string& name) {
    const auto found =
        std::find_if(directory.entries.begin(), directory.entries.end(),
                     [&](const CdEntry& entry) { return CdEntryName(directory, entry) == name; });
    if (found == directory.entries.end())
        throw std::out_of_range(name);
    return *found;
}

// Joliet and Rock Ridge names are ignored in every form the tools write.
TEST(CdImages, PrimaryVolumeNamesWhateverExtensionsTheImageHas) {
    SKIP_WITHOUT_CD_IMAGES();
    for (const std::string options : {"", "-R -J", "-J", "-R"}) {
        SampleImage sample;
        MakeSample(sample, options);
        CdImageHandle image = Open(sample.image);
        ASSERT_TRUE(image);
        std::shared_ptr<const CdDirectory> root;
        ASSERT_EQ(ListCdDirectory(*image, "", root), CdStatus::Ok);
        // The tree has "big.dat" in lower case, as Joliet and Rock Ridge would record it; the
        // upper-case name shows that the primary volume was read.
        EXPECT_EQ(NamesOf(*root), (std::vector<std::string>{"BIG.DAT", "PCBOARD", "README.TXT"}))
            << options;
        std::shared_ptr<const CdDirectory> pcboard;
        ASSERT_EQ(ListCdDirectory(*image, "/PCBOARD", pcboard), CdStatus::Ok);
        EXPECT_EQ(NamesOf(*pcboard), (std::vector<std::string>{"DIR1", "DIR2", "NOEXT", "SUB"}))
            << options;
        const CdEntry& dir1 = Entry(*pcboard, "DIR1");
        EXPECT_EQ(dir1.attribute, 1);
        EXPECT_EQ(CdDosSize(dir1), sample.dir1.size());
        EXPECT_EQ(dir1.time, (4 << 11) | (5 << 5) | 3);
        EXPECT_EQ(dir1.date, (21 << 9) | (2 << 5) | 3);
        EXPECT_EQ(Entry(*pcboard, "SUB").attribute, 16);
        EXPECT_EQ(Entry(*root, "PCBOARD").attribute, 16);
        // Pieces of 512 bytes divide a block evenly; the reads that cross blocks are tested
        // further down.
        EXPECT_EQ(ReadWhole(*image, *pcboard, dir1, 512), sample.dir1) << options;
    }
}

TEST(CdImages, LongLevelTwoNamesAreListedWhole) {
    SKIP_WITHOUT_CD_IMAGES();
    TempDir dir;
    WriteFile(dir / "tree/pcboardfiles/verylongfilename.txt", "long");
    WriteFile(dir / "tree/pcboardfiles/DIR1", "h\r\nd\r\np\r\n");
    ASSERT_TRUE(MakeIsoImage(dir / "tree", dir / "cd.iso", "-iso-level 2"));
    CdImageHandle image = Open(dir / "cd.iso");
    ASSERT_TRUE(image);
    std::shared_ptr<const CdDirectory> listed;
    ASSERT_EQ(ListCdDirectory(*image, "PCBOARDFILES", listed), CdStatus::Ok);
    // The name has 16 characters before its dot, twice what DOS allows, and is still listed whole.
    EXPECT_EQ(NamesOf(*listed), (std::vector<std::string>{"DIR1", "VERYLONGFILENAME.TXT"}));
}

TEST(CdImages, PathsThatNameNoDirectory) {
    SKIP_WITHOUT_CD_IMAGES();
    SampleImage sample;
    MakeSample(sample, "");
    CdImageHandle image = Open(sample.image);
    ASSERT_TRUE(image);
    std::shared_ptr<const CdDirectory> listed;
    // A path that ends at a file is told apart from one whose last name doesn't exist.
    EXPECT_EQ(ListCdDirectory(*image, "PCBOARD/DIR1", listed), CdStatus::NotDirectory);
    EXPECT_EQ(ListCdDirectory(*image, "PCBOARD/NONE", listed), CdStatus::NotFound);
    EXPECT_EQ(ListCdDirectory(*image, "pcboard", listed), CdStatus::NotFound);  // exact names
    EXPECT_EQ(ListCdDirectory(*image, "NONE/SUB", listed), CdStatus::NotFound);
    // Empty parts of a path are skipped, so leading, doubled and trailing slashes make no
    // difference.
    ASSERT_EQ(ListCdDirectory(*image, "//PCBOARD//SUB/", listed), CdStatus::Ok);
    EXPECT_EQ(NamesOf(*listed), (std::vector<std::string>{"DIR3"}));
}

TEST(CdImages, EachDirectoryExtentReadOnceAndFilesOnlyWhereAsked) {
    SKIP_WITHOUT_CD_IMAGES();
    SampleImage sample;
    MakeSample(sample, "-R -J");
    CdImageHandle image = Open(sample.image);
    ASSERT_TRUE(image);
    // Opening an image adds nothing to this count, so the numbers below are directory and file
    // blocks alone.
    EXPECT_EQ(CdBlocksRead(*image), 0u);

    std::shared_ptr<const CdDirectory> sub;
    ASSERT_EQ(ListCdDirectory(*image, "PCBOARD/SUB", sub), CdStatus::Ok);
    EXPECT_EQ(CdBlocksRead(*image), 3u);  // the root, PCBOARD and SUB, one block each
    std::shared_ptr<const CdDirectory> pcboard;
    ASSERT_EQ(ListCdDirectory(*image, "PCBOARD", pcboard), CdStatus::Ok);
    std::shared_ptr<const CdDirectory> root;
    ASSERT_EQ(ListCdDirectory(*image, "", root), CdStatus::Ok);
    ASSERT_EQ(ListCdDirectory(*image, "PCBOARD/SUB", sub), CdStatus::Ok);
    // The four listings since then needed no new block: directories once read are kept with the
    // image.
    EXPECT_EQ(CdBlocksRead(*image), 3u);

    // The first three lines lie in the file's first block: read in small pieces, it is read
    // once.
    const CdEntry& dir1 = Entry(*pcboard, "DIR1");
    std::array<char, 100> piece{};
    // Twenty pieces, the last ending at byte 2000, still inside the file's first block.
    for (std::uint64_t offset = 0; offset < 2000; offset += piece.size()) {
        std::size_t count = 0;
        ASSERT_EQ(ReadCdFile(*image, *pcboard, dir1, offset, piece, count), CdStatus::Ok);
        ASSERT_EQ(count, piece.size());
        EXPECT_EQ(std::string(piece.data(), count), sample.dir1.substr(offset, count));
    }
    EXPECT_EQ(CdBlocksRead(*image), 4u);

    // A piece across a block boundary reads the two blocks; one at the end is cut there.
    std::array<char, 200> across{};
    std::size_t count = 0;
    ASSERT_EQ(ReadCdFile(*image, *pcboard, dir1, 2000, across, count), CdStatus::Ok);
    EXPECT_EQ(std::string(across.data(), count), sample.dir1.substr(2000, 200));
    // Of bytes 2000 to 2199, 48 come from the first block and 152 from the second. Only the second
    // adds to the count, as the first was still held.
    EXPECT_EQ(CdBlocksRead(*image), 5u);
    ASSERT_EQ(ReadCdFile(*image, *pcboard, dir1, sample.dir1.size() - 50, across, count),
              CdStatus::Ok);
    EXPECT_EQ(count, 50u);
    EXPECT_EQ(std::string(across.data(), count), sample.dir1.substr(sample.dir1.size() - 50));
    // A read at the end, or far beyond it, succeeds with a count of 0. ReadWhole relies on this to
    // stop.
    ASSERT_EQ(ReadCdFile(*image, *pcboard, dir1, sample.dir1.size(), across, count), CdStatus::Ok);
    EXPECT_EQ(count, 0u);
    ASSERT_EQ(ReadCdFile(*image, *pcboard, dir1, 1u << 30, across, count), CdStatus::Ok);
    EXPECT_EQ(count, 0u);

    const CdEntry& big = Entry(*root, "BIG.DAT");
    // 777 doesn't divide 2048, so pieces cross block boundaries, and the last of the nine holds
    // only 28 bytes.
    EXPECT_EQ(ReadWhole(*image, *root, big, 777), Pattern(3 * Block + 100, 'a'));
}

TEST(CdImages, HeldWhenTheFileIsReplacedOrDeleted) {
    SKIP_WITHOUT_CD_IMAGES();
    SampleImage sample;
    MakeSample(sample, "");
    CdImageHandle image = Open(sample.image);
    ASSERT_TRUE(image);

    // Replaced by another image under the same name, then deleted.
    TempDir other;
    WriteFile(other / "tree/OTHER/DIR1", "another CD");
    ASSERT_TRUE(MakeIsoImage(other / "tree", other / "cd.iso"));
    // On POSIX the open image keeps the old file's data although its name now leads to another.
    // Nothing was listed before this, so what follows has to come from the held file.
    std::filesystem::rename(other / "cd.iso", sample.image);
    std::shared_ptr<const CdDirectory> pcboard;
    ASSERT_EQ(ListCdDirectory(*image, "PCBOARD", pcboard), CdStatus::Ok);
    std::filesystem::remove(sample.image);
    EXPECT_EQ(ReadWhole(*image, *pcboard, Entry(*pcboard, "DIR1"), 4096), sample.dir1);
    std::shared_ptr<const CdDirectory> sub;
    // SUB was not listed before the deletion, so its block is read from a file that no longer has
    // a name.
    ASSERT_EQ(ListCdDirectory(*image, "PCBOARD/SUB", sub), CdStatus::Ok);
    EXPECT_EQ(NamesOf(*sub), (std::vector<std::string>{"DIR3"}));
}

TEST(CdImages, ATruncatedImageFailsWhereItsDataIsMissing) {
    SKIP_WITHOUT_CD_IMAGES();
    TempDir dir;
    for (int i = 1; i <= 20; ++i)
        WriteFile(dir / ("tree/PCBOARD/DIR" + std::to_string(i)), Pattern(3000, 'A' + i));
    ASSERT_TRUE(MakeIsoImage(dir / "tree", dir / "cd.iso"));
    std::shared_ptr<const CdDirectory> listed;
    // The highest first block of the files, which is where the image gets cut.
    std::uint64_t lastBlock = 0;
    {
        // Scoped so that this handle is closed before the cut, and the image opened afterwards has
        // nothing kept from the whole one.
        CdImageHandle whole = Open(dir / "cd.iso");
        ASSERT_TRUE(whole);
        ASSERT_EQ(ListCdDirectory(*whole, "PCBOARD", listed), CdStatus::Ok);
        for (const CdEntry& entry : listed->entries)
            lastBlock = std::max(lastBlock, entry.block);
    }
    // Cut in the middle of the last file's first block.
    ASSERT_EQ(truncate((dir / "cd.iso").c_str(), lastBlock * Block + 1000), 0);
    CdImageHandle image = Open(dir / "cd.iso");
    ASSERT_TRUE(image);
    ASSERT_EQ(ListCdDirectory(*image, "PCBOARD", listed), CdStatus::Ok);
    int failed = 0;
    for (const CdEntry& entry : listed->entries) {
        std::array<char, 512> buffer{};
        std::size_t count = 0;
        // The cut leaves 1000 bytes of the last file's block, enough for the first 512.
        const CdStatus status = ReadCdFile(*image, *listed, entry, 0, buffer, count);
        const std::string_view name = CdEntryName(*listed, entry);
        if (entry.block < lastBlock) {
            EXPECT_EQ(status, CdStatus::Ok) << name;
        } else {
            // Its first 512 bytes are there; the rest of its first block is not.
            EXPECT_EQ(status, CdStatus::Ok) << name;
            std::array<char, 1024> more{};
            // This needs bytes 512 to 1535 of the file, and the image ends at 999. The missing
            // part must be an error, not a short count that looks like the end of the file.
            EXPECT_EQ(ReadCdFile(*image, *listed, entry, 512, more, count), CdStatus::ReadFailed);
            ++failed;
        }
    }
    // Exactly one file starts at the highest block, so the failing branch must have run once.
    EXPECT_EQ(failed, 1);

    // Cut before the directory: the listing fails, the image still opens.
    std::uint64_t directoryBlock = 0;
    {
        std::shared_ptr<const CdDirectory> root;
        ASSERT_EQ(ListCdDirectory(*image, "", root), CdStatus::Ok);
        // Cutting at the start of this block leaves the volume descriptor and the root in place
        // but nothing of PCBOARD.
        directoryBlock = Entry(*root, "PCBOARD").block;
    }
    ASSERT_EQ(truncate((dir / "cd.iso").c_str(), directoryBlock * Block), 0);
    // Opened anew, because the earlier handle has already listed PCBOARD.
    CdImageHandle cut = Open(dir / "cd.iso");
    ASSERT_TRUE(cut);
    EXPECT_EQ(ListCdDirectory(*cut, "PCBOARD", listed), CdStatus::ReadFailed);
}

TEST(CdImages, FilesThatAreNoImage) {
    TempDir dir;
    WriteFile(dir / "text.iso", "This is a text file, not a CD image.\n");
    WriteFile(dir / "empty.iso", "");
    // Long enough to contain block 16, where the volume descriptors start, so it is refused for
    // its contents and not for its length.
    WriteFile(dir / "zeros.iso", std::string(40 * Block, '\0'));
    std::string almost(40 * Block, '\0');  // a volume descriptor of another standard
    // The literal is split because B, E, A, 0 and 1 are hex digits and would otherwise become part
    // of the \x01 escape. The five letters stand where an ISO 9660 descriptor has "CD001".
    almost.replace(16 * Block, 6,
                   "\x01"
                   "BEA01");
    WriteFile(dir / "almost.iso", almost);
    for (const std::string name : {"text.iso", "empty.iso", "zeros.iso", "almost.iso"}) {
        CdImageHandle image;
        std::string reason;
        EXPECT_EQ(OpenCdImage(dir / name, image, reason), CdOpenResult::NotAnImage) << name;
        EXPECT_EQ(reason, "not an ISO 9660 image") << name;
        // A refused file must leave the handle empty, since callers test the handle.
        EXPECT_FALSE(image);
    }
    CdImageHandle image;
    std::string reason;
    EXPECT_EQ(OpenCdImage(dir / "missing.iso", image, reason), CdOpenResult::CannotOpen);
    EXPECT_EQ(reason, "No such file or directory");
    // A directory can be opened for reading on POSIX, but here it has to be refused with its own
    // reason.
    EXPECT_EQ(OpenCdImage(dir.path, image, reason), CdOpenResult::CannotOpen);
    EXPECT_EQ(reason, "Is a directory");
    // Root may read a file whatever its mode, so the check makes sense only for other users.
    if (geteuid() != 0) {
        WriteFile(dir / "locked.iso", "x");
        chmod((dir / "locked.iso").c_str(), 0);
        EXPECT_EQ(OpenCdImage(dir / "locked.iso", image, reason), CdOpenResult::CannotOpen);
        EXPECT_EQ(reason, "Permission denied");
    }
}

}  // namespace
}  // namespace karvex
