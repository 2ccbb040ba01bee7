// CD images: the file system inside an ISO 9660 image file, read in place, as a DOS CD-ROM
// driver shows it.
//
// Names are those of the primary volume descriptor, with their version (";1") and the dot of
// a name without extension ("DIR1.") removed; Joliet and Rock Ridge names are ignored.
// Directories have attribute 16, files are read-only (1); the time and date are those of the
// entry's directory record.
//
// Opening an image reads its volume descriptor set (from block 16 to its terminator) and checks
// the primary volume descriptor; every read is a positioned read of the image file held open,
// retried when a signal interrupts it.
//
// Cost: listing a directory reads its extent once for the whole run: listings are kept by
// their extent (block and length), so that a directory met again under another path costs
// nothing new. A listing costs 32 bytes per entry plus its name. Reading a file reads only the
// blocks that hold the bytes asked for. Memory grows with the directories listed, never with
// the image's size.
//
// Hostile images: a directory whose extent is one of its ancestors' (a directory that holds
// itself), a directory larger than LargestCdDirectory, and data that lies past the end of the
// volume are read failures, as a damaged medium's are.
//
// The image file is opened when the image is opened and held until the handle goes: an image
// file replaced or deleted in the meantime changes nothing for the handle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace karvex {

inline constexpr std::size_t CdBlockSize = 2048;

// The largest directory extent that is listed, in bytes: about 1.5 million entries. A larger
// one is a read failure (the manual names this limit).
inline constexpr std::uint64_t LargestCdDirectory = 64u << 20;

struct CdImage;

struct CdImageCloser {
    void operator()(CdImage* image) const;
};

using CdImageHandle = std::unique_ptr<CdImage, CdImageCloser>;

enum class CdOpenResult {
    Opened,
    CannotOpen,  // the file cannot be opened or read (reason: the host's text)
    NotAnImage,  // the file holds no ISO 9660 file system
};

// Opens the image file at hostPath and validates it. On failure image stays empty and reason
// says why, in words to follow "FILE: ".
CdOpenResult OpenCdImage(const std::string& hostPath, CdImageHandle& image, std::string& reason);

// What a primary volume descriptor says of the file system.
struct CdVolume {
    std::uint64_t blockCount = 0;  // blocks of the volume
    std::uint64_t rootBlock = 0;   // the root directory's first block
    std::uint32_t rootLength = 0;  // its bytes
};

// What one 2048-byte block of the volume descriptor set is.
enum class CdDescriptorKind {
    Primary,     // a primary volume descriptor that describes a volume this module reads
    Terminator,  // the end of the set
    Other,       // another descriptor of the set (boot record, supplementary, partition)
    Invalid,     // no descriptor of an ISO 9660 set, or a primary one this module cannot read
};

// Decodes one block of the descriptor set; volume is filled for a primary descriptor.
CdDescriptorKind DecodeCdDescriptor(std::span<const std::uint8_t, CdBlockSize> block,
                                    CdVolume& volume);

// A run of blocks that holds part of an entry's data.
struct CdExtent {
    std::uint64_t block = 0;   // first block
    std::uint32_t length = 0;  // bytes
};

// One entry of a directory, 32 bytes.
struct CdEntry {
    std::uint64_t block = 0;        // first block of its data (past its extended attributes)
    std::uint64_t length = 0;       // the bytes of data, summed over the extents
    std::uint32_t nameOffset = 0;   // its name (CdNameOf) in CdDirectory::names
    std::uint32_t firstExtent = 0;  // in CdDirectory::extents, when extentCount > 1
    std::uint16_t time = 0;         // packed as DOS packs it: hours, minutes, seconds / 2
    std::uint16_t date = 0;         // packed: years since 1980, month, day
    std::uint16_t extentCount = 1;  // 0 for data recorded interleaved, which is not read
    std::uint8_t nameLength = 0;    // names have at most 255 bytes
    std::uint8_t attribute = 0;     // 16 directory, 1 file (read-only)
};
static_assert(sizeof(CdEntry) == 32);

// One directory of the image, entries in the order of its records (the order in which the
// image sorts them). "." and "..", associated files and further versions of a name are left out.
struct CdDirectory {
    std::vector<CdEntry> entries;
    std::string names;              // the entries' names, back to back
    std::vector<CdExtent> extents;  // the extents of the entries recorded in several
};

std::string_view CdEntryName(const CdDirectory& directory, const CdEntry& entry);

// A file's size as DOS gives it: its length clamped to 4,294,967,295; 0 for a directory.
std::uint32_t CdDosSize(const CdEntry& entry);

enum class CdStatus {
    Ok,
    NotFound,      // a component of the path names no entry
    NotDirectory,  // a component of the path names a file
    ReadFailed,    // the image cannot be read there (truncated, hostile, a read error)
    Damaged,       // a directory's records are damaged: one too short for its name, one with no
                   // name, one crossing the end of its block
};

// The directory at path inside the image: components separated by "/", names as listed
// (compared exactly); "" and "/" are the root. The listing stays valid for the handle's
// lifetime. A directory of the path whose extent is that of a directory above it is a read
// failure. firstBlock, when given, takes the first block of the directory's extent: its
// identity within the image, whatever the path that leads to it.
CdStatus ListCdDirectory(CdImage& image, std::string_view path,
                         std::shared_ptr<const CdDirectory>& directory,
                         std::uint64_t* firstBlock = nullptr);

// Reads up to buffer.size() bytes of a file of the image (an entry of directory, a listing of
// this image) from offset on: count is what was read, 0 at or past its end.
CdStatus ReadCdFile(CdImage& image, const CdDirectory& directory, const CdEntry& file,
                    std::uint64_t offset, std::span<char> buffer, std::size_t& count);

// The blocks read from the image file so far (volume descriptors excepted), for tests and the
// benchmark.
std::uint64_t CdBlocksRead(const CdImage& image);

// A directory record's name as DOS sees it: a version (";" and digits) removed, then a dot at
// the end removed. "DIR1.;1" is "DIR1", "README.TXT;1" "README.TXT".
std::string_view CdNameOf(std::string_view recordName);

// The seven bytes of a directory record's date and time (years since 1900, month, day, hour,
// minute, second, offset from Greenwich) packed as DOS packs a time and date: the fields as
// recorded, the offset ignored, as DOS CD-ROM drivers show them, and clamped to 1980-01-01
// 00:00:00 through 2107-12-31 23:59:58. Fields out of their ranges (an unrecorded date of zeros)
// give the earliest time.
void PackCdRecordTime(std::span<const std::uint8_t, 7> fields, std::uint16_t& time,
                      std::uint16_t& date);

// Decodes a directory's records block by block, so that a large directory is never held whole.
struct CdDirectoryParser {
    CdDirectory directory;
    bool damaged = false;     // a record was damaged: too short for its name, or crossing its block
    CdEntry pending;          // an entry whose data has further extents to come
    bool continuing = false;  // pending waits for further extents
    bool interleaved = false;  // pending's data is recorded interleaved
};

// Decodes whole 2048-byte blocks of a directory extent, in their order.
void ParseCdBlocks(CdDirectoryParser& parser, std::span<const std::uint8_t> blocks);

// Ends the decoding: the directory, or false when a record was damaged.
bool FinishCdDirectory(CdDirectoryParser& parser, CdDirectory& directory);

// The entries of one directory extent, from its bytes (whole 2048-byte blocks). false when a
// record is damaged: too short for its name, or crossing the end of its block.
bool ParseCdDirectory(std::span<const std::uint8_t> extent, CdDirectory& directory);

}  // namespace karvex
