// The decoding of a CD image's directory records: whatever the bytes of an extent, decoding
// ends without reading outside them, and what it gives is a listing DOS can use: each name once
// and not empty, its extents inside the listing, data lengths the sums of their extents.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <span>
#include <string_view>
#include <vector>

#include "dosview/cd_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // An extent is whole 2048-byte blocks: the input fills as many as it needs.
    constexpr std::size_t Block = 2048;
    if (size > 8 * Block)
        return 0;
    std::vector<std::uint8_t> extent((size + Block - 1) / Block * Block, 0);
    std::copy(data, data + size, extent.begin());
    karvex::CdDirectory directory;
    if (!karvex::ParseCdDirectory(std::span<const std::uint8_t>(extent), directory))
        return 0;
    std::set<std::string_view> names;
    for (const karvex::CdEntry& entry : directory.entries) {
        const std::string_view name = karvex::CdEntryName(directory, entry);
        if (name.empty() || !names.insert(name).second)
            std::abort();
        if (entry.extentCount > 1) {
            if (entry.firstExtent + std::size_t{entry.extentCount} > directory.extents.size())
                std::abort();
            std::uint64_t length = 0;
            for (std::size_t i = 0; i < entry.extentCount; ++i)
                length += directory.extents[entry.firstExtent + i].length;
            if (length != entry.length || directory.extents[entry.firstExtent].block != entry.block)
                std::abort();
        }
        if (entry.attribute == 16
                ? karvex::CdDosSize(entry) != 0
                : entry.attribute != 1 || karvex::CdDosSize(entry) !=
                                              std::min<std::uint64_t>(entry.length, 0xFFFFFFFFu))
            std::abort();
    }
    return 0;
}
