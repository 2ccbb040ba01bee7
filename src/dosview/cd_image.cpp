#include "dosview/cd_image.h"

#include <algorithm>
#include <array>
#include <limits>
#include <map>
#include <numeric>
#include <utility>

#include "dos/dos_attributes.h"
#include "dos/dos_time.h"
#include "host/host_file.h"
#include "host/host_paths.h"

namespace karvex {

struct CdImage {
    HostFile file;  // the image file, held open
    CdVolume volume;
    // Every directory listed so far, by its extent (block, length): each is read once, under
    // whatever path it is met.
    std::map<std::pair<std::uint64_t, std::uint32_t>, std::shared_ptr<const CdDirectory>> listings;
    std::uint64_t blocksRead = 0;
    // The block read last, so that a file read in small pieces reads each block once.
    std::uint64_t heldBlock = 0;
    std::size_t heldBytes = 0;  // valid bytes of it; 0 when none is held
    std::array<std::uint8_t, CdBlockSize> held{};
};

void CdImageCloser::operator()(CdImage* image) const {
    delete image;
}

namespace {

// Volume descriptor fields (offsets into the 2048-byte descriptor).
constexpr std::size_t DescriptorType = 0;
constexpr std::size_t DescriptorIdentifier = 1;  // "CD001"
constexpr std::size_t DescriptorVersion = 6;
constexpr std::size_t PrimaryVolumeSpaceSize = 80;  // both byte orders; little-endian first
constexpr std::size_t PrimaryBlockSize = 128;       // both byte orders
constexpr std::size_t PrimaryRootRecord = 156;
constexpr std::size_t PrimaryFileStructureVersion = 881;

constexpr std::uint8_t TypePrimary = 1;
constexpr std::uint8_t TypeTerminator = 255;

// The first block of the descriptor set, and the most descriptors it is looked through for
// its terminator: real sets hold a handful.
constexpr std::uint64_t FirstDescriptorBlock = 16;
constexpr std::uint64_t LargestDescriptorSet = 64;

// Directory record fields (offsets into a record).
constexpr std::size_t RecordLength = 0;
constexpr std::size_t RecordAttributeBlocks = 1;  // extended attribute record, before the data
constexpr std::size_t RecordExtent = 2;           // both byte orders; little-endian first
constexpr std::size_t RecordDataLength = 10;
constexpr std::size_t RecordTime = 18;
constexpr std::size_t RecordFlags = 25;
constexpr std::size_t RecordUnitSize = 26;
constexpr std::size_t RecordInterleaveGap = 27;
constexpr std::size_t RecordNameLength = 32;
constexpr std::size_t RecordName = 33;

constexpr std::uint8_t FlagDirectory = 0x02;
constexpr std::uint8_t FlagAssociated = 0x04;
constexpr std::uint8_t FlagMultiExtent = 0x80;

// How many blocks a directory is read in at a time.
constexpr std::size_t DirectoryChunkBlocks = 32;

std::uint32_t LittleEndian32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint16_t LittleEndian16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

std::uint64_t BlocksOf(std::uint64_t length) {
    return (length + CdBlockSize - 1) / CdBlockSize;
}

// Reads whole blocks from firstBlock on; false when the file holds fewer or a read fails.
bool ReadBlocks(CdImage& image, std::uint64_t firstBlock, std::span<std::uint8_t> bytes) {
    std::size_t got = 0;
    const int error =
        ReadHostFileAt(image.file, firstBlock * CdBlockSize,
                       std::span<char>(reinterpret_cast<char*>(bytes.data()), bytes.size()), got);
    image.blocksRead += bytes.size() / CdBlockSize;
    return error == 0 && got == bytes.size();
}

// Whether blocks first to first + count - 1 lie inside the volume.
bool InsideVolume(const CdImage& image, std::uint64_t first, std::uint64_t count) {
    return first <= image.volume.blockCount && count <= image.volume.blockCount - first;
}

// Ends the pending entry of the parser: kept unless it has no name to be found by.
void FinishEntry(CdDirectoryParser& parser) {
    CdDirectory& directory = parser.directory;
    CdEntry& entry = parser.pending;
    parser.continuing = false;
    if (parser.interleaved)
        entry.extentCount = 0;
    parser.interleaved = false;
    if (entry.nameLength == 0) {
        // A record whose name is a version alone.
        directory.names.resize(entry.nameOffset);
        directory.extents.resize(entry.firstExtent);
        return;
    }
    if (entry.extentCount == 1) {
        directory.extents.resize(entry.firstExtent);  // its one extent is the entry's own
    } else if (entry.extentCount == 0) {
        directory.extents.resize(entry.firstExtent);  // interleaved: never read
        entry.firstExtent = 0;
    }
    directory.entries.push_back(entry);
}

void ParseBlock(CdDirectoryParser& parser, const std::uint8_t* block) {
    CdDirectory& directory = parser.directory;
    std::size_t offset = 0;
    while (offset < CdBlockSize) {
        const std::uint8_t* record = block + offset;
        const std::size_t length = record[RecordLength];
        if (length == 0)
            return;  // no further record in this block
        if (length < RecordName + 1 || offset + length > CdBlockSize) {
            parser.damaged = true;
            return;
        }
        const std::size_t nameLength = record[RecordNameLength];
        if (nameLength == 0 || RecordName + nameLength > length) {
            parser.damaged = true;
            return;
        }
        offset += length;

        const std::string_view rawName(reinterpret_cast<const char*>(record + RecordName),
                                       nameLength);
        const std::uint8_t flags = record[RecordFlags];
        if (nameLength == 1 && (rawName[0] == '\0' || rawName[0] == '\1'))
            continue;  // the directory itself and its parent
        if (flags & FlagAssociated)
            continue;

        // Computed in 64 bits: an extent near the end of the 32-bit range plus its extended
        // attribute record lies past it, never wrapping round to another block.
        const CdExtent data{static_cast<std::uint64_t>(LittleEndian32(record + RecordExtent)) +
                                record[RecordAttributeBlocks],
                            LittleEndian32(record + RecordDataLength)};
        const std::string_view name = CdNameOf(rawName);
        CdEntry& pending = parser.pending;
        if (parser.continuing &&
            (name != CdEntryName(directory, pending) ||
             pending.extentCount == std::numeric_limits<std::uint16_t>::max())) {
            // The last part of a file in several extents is missing: it keeps what it has.
            FinishEntry(parser);
        }
        if (!parser.continuing) {
            pending = CdEntry{};
            pending.block = data.block;
            pending.nameOffset = static_cast<std::uint32_t>(directory.names.size());
            pending.nameLength = static_cast<std::uint8_t>(name.size());
            directory.names.append(name);
            pending.firstExtent = static_cast<std::uint32_t>(directory.extents.size());
            pending.extentCount = 0;
            pending.attribute = (flags & FlagDirectory) ? AttributeDirectory : AttributeReadOnly;
            PackCdRecordTime(std::span<const std::uint8_t, 7>(record + RecordTime, 7), pending.time,
                             pending.date);
        }
        directory.extents.push_back(data);
        ++pending.extentCount;
        pending.length += data.length;
        if (record[RecordUnitSize] != 0 || record[RecordInterleaveGap] != 0)
            parser.interleaved = true;
        parser.continuing = (flags & FlagMultiExtent) != 0;
        if (!parser.continuing)
            FinishEntry(parser);
    }
}

// Leaves out further versions of a name: of the entries of one name, the first is the one DOS
// sees (the highest version comes first on a CD).
void DropRepeatedNames(CdDirectory& directory) {
    std::vector<std::uint32_t> order(directory.entries.size());
    std::iota(order.begin(), order.end(), 0u);
    const auto nameOf = [&directory](std::uint32_t i) {
        return CdEntryName(directory, directory.entries[i]);
    };
    std::stable_sort(order.begin(), order.end(),
                     [&nameOf](std::uint32_t a, std::uint32_t b) { return nameOf(a) < nameOf(b); });
    std::vector<bool> repeated(directory.entries.size(), false);
    bool any = false;
    for (std::size_t i = 1; i < order.size(); ++i) {
        if (nameOf(order[i]) == nameOf(order[i - 1])) {
            repeated[order[i]] = true;
            any = true;
        }
    }
    if (!any)
        return;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < directory.entries.size(); ++i) {
        if (!repeated[i])
            directory.entries[kept++] = directory.entries[i];
    }
    directory.entries.resize(kept);
}

// The listing of a directory whose extent is known, read when it is not yet kept.
CdStatus Listed(CdImage& image, const CdExtent& extent,
                std::shared_ptr<const CdDirectory>& directory) {
    const auto key = std::make_pair(extent.block, extent.length);
    if (const auto kept = image.listings.find(key); kept != image.listings.end()) {
        directory = kept->second;
        return CdStatus::Ok;
    }
    CdDirectoryParser parser;
    if (extent.length > 0) {
        const std::uint64_t blocks = BlocksOf(extent.length);
        if (extent.length > LargestCdDirectory || !InsideVolume(image, extent.block, blocks))
            return CdStatus::ReadFailed;
        std::vector<std::uint8_t> chunk(std::min<std::uint64_t>(blocks, DirectoryChunkBlocks) *
                                        CdBlockSize);
        for (std::uint64_t done = 0; done < blocks;) {
            const std::uint64_t take = std::min<std::uint64_t>(blocks - done, DirectoryChunkBlocks);
            const std::span<std::uint8_t> part(chunk.data(), take * CdBlockSize);
            if (!ReadBlocks(image, extent.block + done, part))
                return CdStatus::ReadFailed;
            ParseCdBlocks(parser, part);
            if (parser.damaged)
                return CdStatus::Damaged;
            done += take;
        }
    }
    auto listing = std::make_shared<CdDirectory>();
    if (!FinishCdDirectory(parser, *listing))
        return CdStatus::Damaged;
    image.listings.emplace(key, listing);
    directory = std::move(listing);
    return CdStatus::Ok;
}

// The bytes of one block of the image, read unless it is the block held.
bool FetchBlock(CdImage& image, std::uint64_t block, std::size_t needed) {
    if (image.heldBytes == 0 || image.heldBlock != block) {
        image.heldBytes = 0;
        if (!InsideVolume(image, block, 1))
            return false;
        std::size_t got = 0;
        const int error = ReadHostFileAt(
            image.file, block * CdBlockSize,
            std::span<char>(reinterpret_cast<char*>(image.held.data()), CdBlockSize), got);
        ++image.blocksRead;
        image.heldBlock = block;
        image.heldBytes = error == 0 ? got : 0;
    }
    return image.heldBytes >= needed;
}

}  // namespace

CdDescriptorKind DecodeCdDescriptor(std::span<const std::uint8_t, CdBlockSize> block,
                                    CdVolume& volume) {
    constexpr std::string_view Identifier = "CD001";
    if (!std::equal(Identifier.begin(), Identifier.end(), block.begin() + DescriptorIdentifier))
        return CdDescriptorKind::Invalid;
    const std::uint8_t type = block[DescriptorType];
    if (type == TypeTerminator)
        return CdDescriptorKind::Terminator;
    if (type != TypePrimary)
        return CdDescriptorKind::Other;
    if (block[DescriptorVersion] != 1 || block[PrimaryFileStructureVersion] != 1 ||
        LittleEndian16(block.data() + PrimaryBlockSize) != CdBlockSize)
        return CdDescriptorKind::Invalid;
    const std::uint8_t* root = block.data() + PrimaryRootRecord;
    const std::uint32_t blockCount = LittleEndian32(block.data() + PrimaryVolumeSpaceSize);
    const std::uint32_t rootLength = LittleEndian32(root + RecordDataLength);
    if (blockCount == 0 || root[RecordLength] < RecordName + 1 || root[RecordNameLength] != 1 ||
        (root[RecordFlags] & FlagDirectory) == 0 || rootLength == 0)
        return CdDescriptorKind::Invalid;
    volume.blockCount = blockCount;
    volume.rootBlock = static_cast<std::uint64_t>(LittleEndian32(root + RecordExtent)) +
                       root[RecordAttributeBlocks];
    volume.rootLength = rootLength;
    return CdDescriptorKind::Primary;
}

CdOpenResult OpenCdImage(const std::string& hostPath, CdImageHandle& image, std::string& reason) {
    image.reset();
    HostFile file;
    if (const int error = OpenHostFile(hostPath, HostAccess::ReadOnly, file); error != 0) {
        reason = HostErrorText(error);
        return CdOpenResult::CannotOpen;
    }
    if (!file.regular) {
        reason = "not a regular file";
        return CdOpenResult::CannotOpen;
    }
    // The descriptor set, read a few blocks at a time: the primary descriptor is the first of
    // its kind, and the set must end in its terminator.
    constexpr std::size_t ChunkBlocks = 4;
    std::array<std::uint8_t, ChunkBlocks * CdBlockSize> chunk{};
    CdVolume volume;
    bool primary = false;
    for (std::uint64_t read = 0; read < LargestDescriptorSet; read += ChunkBlocks) {
        std::size_t got = 0;
        const int error = ReadHostFileAt(
            file, (FirstDescriptorBlock + read) * CdBlockSize,
            std::span<char>(reinterpret_cast<char*>(chunk.data()), chunk.size()), got);
        if (error != 0) {
            reason = HostErrorText(error);
            return CdOpenResult::CannotOpen;
        }
        for (std::size_t i = 0; i < got / CdBlockSize; ++i) {
            CdVolume described;
            const auto block = std::span<const std::uint8_t, CdBlockSize>(
                chunk.data() + i * CdBlockSize, CdBlockSize);
            switch (DecodeCdDescriptor(block, described)) {
                case CdDescriptorKind::Primary:
                    if (!primary)
                        volume = described;
                    primary = true;
                    break;
                case CdDescriptorKind::Other:
                    break;
                case CdDescriptorKind::Invalid:
                    reason = "not an ISO 9660 image";
                    return CdOpenResult::NotAnImage;
                case CdDescriptorKind::Terminator:
                    if (!primary) {
                        reason = "not an ISO 9660 image";
                        return CdOpenResult::NotAnImage;
                    }
                    image.reset(new CdImage);
                    image->file = std::move(file);
                    image->volume = volume;
                    return CdOpenResult::Opened;
            }
        }
        if (got < chunk.size())
            break;  // the file ends inside the set
    }
    reason = "not an ISO 9660 image";
    return CdOpenResult::NotAnImage;
}

std::string_view CdEntryName(const CdDirectory& directory, const CdEntry& entry) {
    return std::string_view(directory.names).substr(entry.nameOffset, entry.nameLength);
}

std::uint32_t CdDosSize(const CdEntry& entry) {
    if (entry.attribute & AttributeDirectory)
        return 0;
    constexpr std::uint64_t LargestSize = std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(std::min(entry.length, LargestSize));
}

CdStatus ListCdDirectory(CdImage& image, std::string_view path,
                         std::shared_ptr<const CdDirectory>& directory, std::uint64_t* firstBlock) {
    std::shared_ptr<const CdDirectory> current;
    const CdExtent root{image.volume.rootBlock, image.volume.rootLength};
    if (const CdStatus status = Listed(image, root, current); status != CdStatus::Ok)
        return status;
    // The first blocks of the directories passed through: one met again below itself would
    // lead down for ever.
    std::vector<std::uint64_t> above{root.block};
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        const std::string_view component = path.substr(start, end - start);
        start = end + 1;
        if (component.empty())
            continue;
        const auto found = std::find_if(
            current->entries.begin(), current->entries.end(),
            [&](const CdEntry& entry) { return CdEntryName(*current, entry) == component; });
        if (found == current->entries.end())
            return CdStatus::NotFound;
        if (!(found->attribute & AttributeDirectory))
            return CdStatus::NotDirectory;
        // A directory's data is its first extent.
        const CdExtent extent =
            found->extentCount > 1 ? current->extents[found->firstExtent]
            : found->extentCount == 1
                ? CdExtent{found->block, static_cast<std::uint32_t>(found->length)}
                : CdExtent{};
        if (std::find(above.begin(), above.end(), extent.block) != above.end() && extent.length > 0)
            return CdStatus::ReadFailed;
        std::shared_ptr<const CdDirectory> next;
        if (const CdStatus status = Listed(image, extent, next); status != CdStatus::Ok)
            return status;
        above.push_back(extent.block);
        current = std::move(next);
    }
    if (firstBlock != nullptr)
        *firstBlock = above.back();
    directory = std::move(current);
    return CdStatus::Ok;
}

CdStatus ReadCdFile(CdImage& image, const CdDirectory& directory, const CdEntry& file,
                    std::uint64_t offset, std::span<char> buffer, std::size_t& count) {
    count = 0;
    if (offset >= file.length || buffer.empty())
        return CdStatus::Ok;
    if (file.extentCount == 0)
        return CdStatus::ReadFailed;
    const CdExtent single{file.block, static_cast<std::uint32_t>(file.length)};
    const std::span<const CdExtent> extents =
        file.extentCount == 1 ? std::span<const CdExtent>(&single, 1)
                              : std::span<const CdExtent>(directory.extents)
                                    .subspan(file.firstExtent, file.extentCount);
    const std::uint64_t wanted = std::min<std::uint64_t>(buffer.size(), file.length - offset);
    std::uint64_t extentStart = 0;  // the file offset at which the current extent begins
    for (const CdExtent& extent : extents) {
        const std::uint64_t extentEnd = extentStart + extent.length;
        while (count < wanted && offset + count < extentEnd) {
            const std::uint64_t inExtent = offset + count - extentStart;
            const std::uint64_t block = extent.block + inExtent / CdBlockSize;
            const std::size_t inBlock = static_cast<std::size_t>(inExtent % CdBlockSize);
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(
                {CdBlockSize - inBlock, extentEnd - (offset + count), wanted - count}));
            if (!FetchBlock(image, block, inBlock + take))
                return CdStatus::ReadFailed;
            std::copy_n(image.held.data() + inBlock, take, buffer.data() + count);
            count += take;
        }
        if (count == wanted)
            break;
        extentStart = extentEnd;
    }
    return CdStatus::Ok;
}

std::uint64_t CdBlocksRead(const CdImage& image) {
    return image.blocksRead;
}

std::string_view CdNameOf(std::string_view recordName) {
    std::string_view name = recordName;
    if (const std::size_t semicolon = name.rfind(';'); semicolon != std::string_view::npos) {
        const std::string_view version = name.substr(semicolon + 1);
        if (std::all_of(version.begin(), version.end(),
                        [](char ch) { return ch >= '0' && ch <= '9'; }))
            name = name.substr(0, semicolon);
    }
    if (name.size() > 1 && name.back() == '.')
        name.remove_suffix(1);
    return name;
}

void PackCdRecordTime(std::span<const std::uint8_t, 7> fields, std::uint16_t& time,
                      std::uint16_t& date) {
    const CalendarTime moment{1900 + fields[0], fields[1], fields[2],
                              fields[3],        fields[4], fields[5]};
    PackedDosTime packed = EarliestDosTime;
    if (moment.month >= 1 && moment.month <= 12 && moment.day >= 1 && moment.day <= 31 &&
        moment.hour <= 23 && moment.minute <= 59 && moment.second <= 59)
        packed = PackDosTime(moment);
    time = packed.time;
    date = packed.date;
}

void ParseCdBlocks(CdDirectoryParser& parser, std::span<const std::uint8_t> blocks) {
    for (std::size_t offset = 0; offset + CdBlockSize <= blocks.size() && !parser.damaged;
         offset += CdBlockSize)
        ParseBlock(parser, blocks.data() + offset);
}

bool FinishCdDirectory(CdDirectoryParser& parser, CdDirectory& directory) {
    if (parser.damaged)
        return false;
    if (parser.continuing)
        FinishEntry(parser);
    directory = std::move(parser.directory);
    DropRepeatedNames(directory);
    directory.entries.shrink_to_fit();
    directory.names.shrink_to_fit();
    directory.extents.shrink_to_fit();
    return true;
}

bool ParseCdDirectory(std::span<const std::uint8_t> extent, CdDirectory& directory) {
    CdDirectoryParser parser;
    ParseCdBlocks(parser, extent);
    // A part block at the end is decoded as far as it goes, as a whole block padded with zeros.
    if (const std::size_t rest = extent.size() % CdBlockSize; rest != 0 && !parser.damaged) {
        std::array<std::uint8_t, CdBlockSize> last{};
        std::copy_n(extent.end() - static_cast<std::ptrdiff_t>(rest), rest, last.begin());
        ParseCdBlocks(parser, last);
    }
    return FinishCdDirectory(parser, directory);
}

}  // namespace karvex
