// CD images: the file system inside an ISO 9660 image file, read in place, as a DOS CD-ROM
// driver shows it.
//
// Names are those of the primary volume descriptor, with their version (";1") and the dot of
// a name without extension ("DIR1.") removed; Joliet and Rock Ridge names are ignored.
// Directories have attribute 16, files are read-only (1); the time and date are those of the
// entry's directory record.
//
// Cost: opening an image reads its volume descriptors; listing a directory reads its extent,
// once for the whole run (the listing is kept); reading a file reads only the blocks that hold
// the bytes asked for. Memory grows with the directories listed, never with the image's size.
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
#include <unordered_map>
#include <vector>

namespace karvex {

struct CdImage;

struct CdImageCloser {
    void operator()(CdImage* image) const;
};

using CdImageHandle = std::unique_ptr<CdImage, CdImageCloser>;

// The usage error of a build that cannot read CD images.
inline constexpr std::string_view CdImagesUnsupported = "CD images are not supported by this build";

// Whether this build reads CD images at all.
bool CdImagesSupported();

enum class CdOpenResult {
    Opened,
    Unsupported,  // this build reads no CD images
    CannotOpen,   // the file cannot be opened or read (reason: the host's text)
    NotAnImage,   // the file holds no ISO 9660 file system
};

// Opens the image file at hostPath and validates it. On failure image stays empty and reason
// says why, in words to follow "FILE: ".
CdOpenResult OpenCdImage(const std::string& hostPath, CdImageHandle& image, std::string& reason);

// A run of blocks that holds part of an entry's data.
struct CdExtent {
    std::uint32_t block = 0;   // first block
    std::uint32_t length = 0;  // bytes
};

struct CdEntry {
    std::string name;               // as DOS sees it (CdNameOf)
    std::uint8_t attribute = 0;     // 16 directory, 1 file (read-only)
    std::uint16_t time = 0;         // packed as DOS packs it: hours, minutes, seconds / 2
    std::uint16_t date = 0;         // packed: years since 1980, month, day
    std::uint32_t size = 0;         // a file's length clamped to 4,294,967,295; 0 for directories
    std::uint64_t length = 0;       // the bytes of data, summed over the extents
    std::vector<CdExtent> extents;  // where the data lies, in the order it is read
    bool readable = true;           // false for data recorded interleaved, which is not read
};

// One directory of the image, entries in the order of its records (the order in which the
// image sorts them). "." and "..", associated files and further versions of a name are left out.
struct CdDirectory {
    std::vector<CdEntry> entries;
    std::unordered_map<std::string, std::uint32_t> byName;  // each entry's index by its name
};

enum class CdStatus {
    Ok,
    NotFound,      // a component of the path names no entry
    NotDirectory,  // a component of the path names a file
    ReadFailed,    // the image cannot be read there (truncated, damaged, a read error)
};

// The directory at path inside the image: components separated by "/", names as listed
// (CdEntry::name, compared exactly); "" and "/" are the root. The listing stays valid for the
// handle's lifetime.
CdStatus ListCdDirectory(CdImage& image, std::string_view path,
                         std::shared_ptr<const CdDirectory>& directory);

// Reads up to buffer.size() bytes of a file of the image from offset on: count is what was
// read, 0 at or past its end.
CdStatus ReadCdFile(CdImage& image, const CdEntry& file, std::uint64_t offset,
                    std::span<char> buffer, std::size_t& count);

// The blocks read from the image file so far (volume descriptors excepted), for tests and the
// benchmark.
std::uint64_t CdBlocksRead(const CdImage& image);

// A directory record's name as DOS sees it: a version (";" and digits) removed, then a dot at
// the end removed. "DIR1.;1" is "DIR1", "README.TXT;1" "README.TXT".
std::string CdNameOf(std::string_view recordName);

// The seven bytes of a directory record's date and time (years since 1900, month, day, hour,
// minute, second, offset from Greenwich) packed as DOS packs a time and date: the fields as
// recorded, the offset ignored, as DOS CD-ROM drivers show them, and clamped to 1980-01-01
// 00:00:00 through 2107-12-31 23:59:58. Fields out of their ranges (an unrecorded date of zeros)
// give the earliest time.
void PackCdRecordTime(std::span<const std::uint8_t, 7> fields, std::uint16_t& time,
                      std::uint16_t& date);

// The entries of one directory extent, from its bytes (whole 2048-byte blocks). false when a
// record is damaged: too short for its name, or crossing the end of its block.
bool ParseCdDirectory(std::span<const std::uint8_t> extent, CdDirectory& directory);

}  // namespace karvex
