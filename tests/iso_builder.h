// ISO 9660 images laid out block by block in a test, for the images no image tool makes:
// damaged and hostile ones (a directory that holds itself, extents past the end of the image or
// of the 32-bit range, huge directories). Pure byte work: the same on every host.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace karvex::testing {

inline constexpr std::size_t IsoBlock = 2048;

// One directory record.
struct IsoRecord {
    std::string name;        // as recorded: "\0" the directory itself, "\1" its parent, "DIR1.;1"
    std::uint8_t flags = 0;  // 2 directory, 0x80 the file goes on in the next record
    std::uint32_t block = 0;
    std::uint32_t length = 0;
    std::uint8_t attributeBlocks = 0;  // blocks of extended attributes before the data
};

inline void PutBothEndian32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>(value >> (8 * i));
        bytes[at + 7 - i] = static_cast<char>(value >> (8 * i));
    }
}

inline std::string IsoRecordBytes(const IsoRecord& record) {
    std::size_t length = 33 + record.name.size();
    length += length % 2;
    std::string bytes(length, '\0');
    bytes[0] = static_cast<char>(length);
    bytes[1] = static_cast<char>(record.attributeBlocks);
    PutBothEndian32(bytes, 2, record.block);
    PutBothEndian32(bytes, 10, record.length);
    const char time[7] = {101, 2, 3, 4, 5, 6, 0};  // 2001-02-03 04:05:06
    std::copy(time, time + 7, bytes.begin() + 18);
    bytes[25] = static_cast<char>(record.flags);
    bytes[28] = 1;  // volume sequence number
    bytes[32] = static_cast<char>(record.name.size());
    std::copy(record.name.begin(), record.name.end(), bytes.begin() + 33);
    return bytes;
}

// The records of a directory, laid into whole blocks: a record that does not fit in what is
// left of a block starts the next one.
inline std::string IsoDirectoryBytes(const std::vector<IsoRecord>& records) {
    std::string bytes;
    for (const IsoRecord& record : records) {
        const std::string one = IsoRecordBytes(record);
        const std::size_t left = IsoBlock - bytes.size() % IsoBlock;
        if (one.size() > left)
            bytes.append(left, '\0');
        bytes += one;
    }
    bytes.resize(std::max<std::size_t>(1, (bytes.size() + IsoBlock - 1) / IsoBlock) * IsoBlock,
                 '\0');
    return bytes;
}

// An image: the primary volume descriptor in block 16, the terminator in block 17, and the
// given contents from their blocks on. The file ends behind the last content; volumeBlocks 0
// records the file's own length as the volume's.
struct IsoImage {
    std::uint32_t rootBlock = 18;
    std::uint32_t rootLength = IsoBlock;
    std::uint32_t volumeBlocks = 0;
    std::map<std::uint32_t, std::string> contents;  // by first block

    std::string Bytes() const {
        std::size_t size = 18 * IsoBlock;
        for (const auto& [block, bytes] : contents)
            size = std::max(size, block * IsoBlock + bytes.size());
        size = (size + IsoBlock - 1) / IsoBlock * IsoBlock;
        std::string image(size, '\0');
        std::string primary(IsoBlock, '\0');
        primary[0] = 1;
        primary.replace(1, 5, "CD001");
        primary[6] = 1;
        PutBothEndian32(
            primary, 80,
            volumeBlocks != 0 ? volumeBlocks : static_cast<std::uint32_t>(size / IsoBlock));
        primary[128] = 0x00;  // block size 2048, both byte orders
        primary[129] = 0x08;
        primary[130] = 0x08;
        primary[131] = 0x00;
        const std::string root = IsoRecordBytes({std::string(1, '\0'), 2, rootBlock, rootLength});
        primary.replace(156, root.size(), root);
        primary[881] = 1;
        image.replace(16 * IsoBlock, IsoBlock, primary);
        std::string terminator(IsoBlock, '\0');
        terminator[0] = static_cast<char>(255);
        terminator.replace(1, 5, "CD001");
        terminator[6] = 1;
        image.replace(17 * IsoBlock, IsoBlock, terminator);
        for (const auto& [block, bytes] : contents)
            image.replace(block * IsoBlock, bytes.size(), bytes);
        return image;
    }
};

// The records every directory begins with.
inline std::vector<IsoRecord> IsoDirectoryStart(std::uint32_t self, std::uint32_t parent) {
    return {{std::string(1, '\0'), 2, self, IsoBlock}, {std::string(1, '\1'), 2, parent, IsoBlock}};
}

// An image of a host folder's tree, as an image tool at level 1 lays one out: names upper-cased,
// files with their version (";1", and a dot for a name without extension), each directory's
// records sorted by name. For the hosts where no image tool runs (Windows).
inline IsoImage IsoImageOfFolder(const std::filesystem::path& folder) {
    IsoImage image;
    std::uint32_t next = 18;
    // Blocks are given out directory by directory, a directory's own block before its entries'.
    struct Pending {
        std::filesystem::path path;
        std::uint32_t block;
        std::uint32_t parent;
    };
    std::vector<Pending> directories = {{folder, next++, 18}};
    for (std::size_t d = 0; d < directories.size(); ++d) {
        const Pending directory = directories[d];
        std::vector<IsoRecord> records = IsoDirectoryStart(directory.block, directory.parent);
        std::vector<std::filesystem::directory_entry> entries(
            std::filesystem::directory_iterator(directory.path), {});
        std::vector<std::pair<std::string, std::filesystem::directory_entry>> named;
        for (const auto& entry : entries) {
            std::string name = entry.path().filename().string();
            for (char& ch : name)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
            if (!entry.is_directory())
                name += name.find('.') == std::string::npos ? ".;1" : ";1";
            named.emplace_back(name, entry);
        }
        std::sort(named.begin(), named.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [name, entry] : named) {
            if (entry.is_directory()) {
                directories.push_back({entry.path(), next++, directory.block});
                records.push_back({name, 2, directories.back().block, IsoBlock});
            } else {
                std::ifstream in(entry.path(), std::ios::binary);
                std::string bytes((std::istreambuf_iterator<char>(in)), {});
                const std::uint32_t block = next;
                next += static_cast<std::uint32_t>(
                    std::max<std::size_t>(1, (bytes.size() + IsoBlock - 1) / IsoBlock));
                records.push_back({name, 0, block, static_cast<std::uint32_t>(bytes.size())});
                image.contents[block] = bytes;
            }
        }
        image.contents[directory.block] = IsoDirectoryBytes(records);
    }
    return image;
}

}  // namespace karvex::testing
