// The decoding of a CD image's directory records: whatever the bytes of an extent, decoding
// ends without reading outside them, and what it gives is a listing DOS can use: each name once
// and found by its index, data lengths the sums of their extents, directories of size 0.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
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
    if (directory.byName.size() != directory.entries.size())
        std::abort();
    for (std::size_t i = 0; i < directory.entries.size(); ++i) {
        const karvex::CdEntry& entry = directory.entries[i];
        if (entry.name.empty() || directory.byName.at(entry.name) != i || entry.extents.empty())
            std::abort();
        std::uint64_t length = 0;
        for (const karvex::CdExtent& part : entry.extents)
            length += part.length;
        if (length != entry.length)
            std::abort();
        if (entry.attribute == 16 ? entry.size != 0
                                  : entry.attribute != 1 ||
                                        entry.size != std::min<std::uint64_t>(length, 0xFFFFFFFFu))
            std::abort();
    }
    return 0;
}
