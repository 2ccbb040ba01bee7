#include "dosview/cd_image.h"

#include <algorithm>
#include <array>
#include <limits>

#include "dos/dos_time.h"
#include "dosview/cd_image_source.h"

namespace karvex {

struct CdImage {
    CdImageSource* source = nullptr;
    CdVolume volume;
    // Every directory listed so far, by its path ("" the root, "A/B" below it): each extent
    // is read once.
    std::unordered_map<std::string, std::shared_ptr<const CdDirectory>> listings;
    std::uint64_t blocksRead = 0;
    // The block read last, so that a file read in small pieces reads each block once.
    std::uint32_t heldBlock = 0;
    std::size_t heldBytes = 0;  // valid bytes of it; 0 when none is held
    std::array<std::uint8_t, CdBlockSize> held{};
};

void CdImageCloser::operator()(CdImage* image) const {
    if (image == nullptr)
        return;
    CloseCdImageSource(image->source);
    delete image;
}

namespace {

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

constexpr std::uint8_t AttributeReadOnly = 1;
constexpr std::uint8_t AttributeDirectory = 16;

// A directory of more bytes than this is taken for a damaged record: it would hold over a
// million entries.
constexpr std::uint64_t LargestDirectory = 64u << 20;

std::uint32_t LittleEndian32(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

void Finish(CdEntry& entry, CdDirectory& directory) {
    if (entry.attribute & AttributeDirectory) {
        entry.size = 0;
    } else {
        constexpr std::uint64_t LargestSize = std::numeric_limits<std::uint32_t>::max();
        entry.size = static_cast<std::uint32_t>(std::min(entry.length, LargestSize));
    }
    // Further versions of a name follow its highest one, which is the one DOS sees; a record
    // whose name is a version alone has no name to be found by.
    if (entry.name.empty() || directory.byName.contains(entry.name))
        return;
    directory.byName.emplace(entry.name, static_cast<std::uint32_t>(directory.entries.size()));
    directory.entries.push_back(std::move(entry));
}

std::vector<std::string_view> SplitImagePath(std::string_view path) {
    std::vector<std::string_view> components;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (i > start)
                components.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return components;
}

// The listing of a directory whose extent is known, read when it is not yet kept.
CdStatus Listed(CdImage& image, const std::string& key, const CdExtent& extent,
                std::shared_ptr<const CdDirectory>& directory) {
    if (const auto kept = image.listings.find(key); kept != image.listings.end()) {
        directory = kept->second;
        return CdStatus::Ok;
    }
    auto listing = std::make_shared<CdDirectory>();
    if (extent.length > 0) {
        const std::uint64_t blocks = (extent.length + CdBlockSize - 1) / CdBlockSize;
        if (extent.length > LargestDirectory || extent.block + blocks > image.volume.blockCount)
            return CdStatus::ReadFailed;
        std::vector<std::uint8_t> bytes(blocks * CdBlockSize);
        const std::size_t got = ReadCdImageBlocks(*image.source, extent.block,
                                                  static_cast<std::uint32_t>(blocks), bytes.data());
        image.blocksRead += blocks;
        if (got != bytes.size())
            return CdStatus::ReadFailed;
        if (!ParseCdDirectory(bytes, *listing))
            return CdStatus::ReadFailed;
    }
    image.listings.emplace(key, listing);
    directory = std::move(listing);
    return CdStatus::Ok;
}

// The bytes of one block of the image, read unless it is the block held.
bool FetchBlock(CdImage& image, std::uint32_t block, std::size_t needed) {
    if (image.heldBytes == 0 || image.heldBlock != block) {
        image.heldBytes = 0;
        const std::size_t got = ReadCdImageBlocks(*image.source, block, 1, image.held.data());
        ++image.blocksRead;
        image.heldBlock = block;
        image.heldBytes = got;
    }
    return image.heldBytes >= needed;
}

}  // namespace

bool CdImagesSupported() {
    return CdImageSourceAvailable();
}

CdOpenResult OpenCdImage(const std::string& hostPath, CdImageHandle& image, std::string& reason) {
    image.reset();
    if (!CdImageSourceAvailable()) {
        reason = CdImagesUnsupported;
        return CdOpenResult::Unsupported;
    }
    CdImageSource* source = nullptr;
    CdVolume volume;
    const CdOpenResult result = OpenCdImageSource(hostPath, source, volume, reason);
    if (result != CdOpenResult::Opened)
        return result;
    image.reset(new CdImage);
    image->source = source;
    image->volume = volume;
    return CdOpenResult::Opened;
}

CdStatus ListCdDirectory(CdImage& image, std::string_view path,
                         std::shared_ptr<const CdDirectory>& directory) {
    std::shared_ptr<const CdDirectory> current;
    if (const CdStatus status = Listed(image, "", image.volume.root, current);
        status != CdStatus::Ok)
        return status;
    std::string key;
    for (const std::string_view component : SplitImagePath(path)) {
        const auto found = current->byName.find(std::string(component));
        if (found == current->byName.end())
            return CdStatus::NotFound;
        const CdEntry& entry = current->entries[found->second];
        if (!(entry.attribute & AttributeDirectory))
            return CdStatus::NotDirectory;
        if (!key.empty())
            key.push_back('/');
        key.append(component);
        const CdExtent extent = entry.extents.empty() ? CdExtent{} : entry.extents.front();
        std::shared_ptr<const CdDirectory> next;
        if (const CdStatus status = Listed(image, key, extent, next); status != CdStatus::Ok)
            return status;
        current = std::move(next);
    }
    directory = std::move(current);
    return CdStatus::Ok;
}

CdStatus ReadCdFile(CdImage& image, const CdEntry& file, std::uint64_t offset,
                    std::span<char> buffer, std::size_t& count) {
    count = 0;
    if (offset >= file.length || buffer.empty())
        return CdStatus::Ok;
    if (!file.readable)
        return CdStatus::ReadFailed;
    const std::uint64_t wanted = std::min<std::uint64_t>(buffer.size(), file.length - offset);
    std::uint64_t extentStart = 0;  // the file offset at which the current extent begins
    for (const CdExtent& extent : file.extents) {
        const std::uint64_t extentEnd = extentStart + extent.length;
        while (count < wanted && offset + count < extentEnd) {
            const std::uint64_t inExtent = offset + count - extentStart;
            const std::uint64_t block = extent.block + inExtent / CdBlockSize;
            const std::size_t inBlock = static_cast<std::size_t>(inExtent % CdBlockSize);
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(
                {CdBlockSize - inBlock, extentEnd - (offset + count), wanted - count}));
            if (block > std::numeric_limits<std::uint32_t>::max() ||
                !FetchBlock(image, static_cast<std::uint32_t>(block), inBlock + take))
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

std::string CdNameOf(std::string_view recordName) {
    std::string_view name = recordName;
    if (const std::size_t semicolon = name.rfind(';'); semicolon != std::string_view::npos) {
        const std::string_view version = name.substr(semicolon + 1);
        if (std::all_of(version.begin(), version.end(),
                        [](char ch) { return ch >= '0' && ch <= '9'; }))
            name = name.substr(0, semicolon);
    }
    if (name.size() > 1 && name.back() == '.')
        name.remove_suffix(1);
    return std::string(name);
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

bool ParseCdDirectory(std::span<const std::uint8_t> extent, CdDirectory& directory) {
    directory = CdDirectory{};
    CdEntry pending;  // an entry whose data has further extents to come
    bool continuing = false;
    std::size_t offset = 0;
    while (offset < extent.size()) {
        const std::size_t blockEnd =
            std::min(extent.size(), (offset / CdBlockSize + 1) * CdBlockSize);
        const std::uint8_t* record = extent.data() + offset;
        const std::size_t length = record[RecordLength];
        if (length == 0) {
            // No further record in this block.
            offset = blockEnd;
            continue;
        }
        if (length < RecordName + 1 || offset + length > blockEnd)
            return false;
        const std::size_t nameLength = record[RecordNameLength];
        if (nameLength == 0 || RecordName + nameLength > length)
            return false;
        offset += length;

        const std::string_view rawName(reinterpret_cast<const char*>(record + RecordName),
                                       nameLength);
        const std::uint8_t flags = record[RecordFlags];
        if (nameLength == 1 && (rawName[0] == '\0' || rawName[0] == '\1'))
            continue;  // the directory itself and its parent
        if (flags & FlagAssociated)
            continue;

        const CdExtent data{LittleEndian32(record + RecordExtent) + record[RecordAttributeBlocks],
                            LittleEndian32(record + RecordDataLength)};
        if (continuing && CdNameOf(rawName) != pending.name) {
            // The last part of a file in several extents is missing: it keeps what it has.
            Finish(pending, directory);
            continuing = false;
        }
        if (!continuing) {
            pending = CdEntry{};
            pending.name = CdNameOf(rawName);
            pending.attribute = (flags & FlagDirectory) ? AttributeDirectory : AttributeReadOnly;
            PackCdRecordTime(std::span<const std::uint8_t, 7>(record + RecordTime, 7), pending.time,
                             pending.date);
            pending.readable = record[RecordUnitSize] == 0 && record[RecordInterleaveGap] == 0;
        }
        pending.extents.push_back(data);
        pending.length += data.length;
        continuing = (flags & FlagMultiExtent) != 0;
        if (!continuing)
            Finish(pending, directory);
    }
    if (continuing)
        Finish(pending, directory);
    return true;
}

}  // namespace karvex
