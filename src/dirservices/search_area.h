// The layout of the entry search's transfer area, shared by the search (entry_search.h) and
// the tests' look at it (search_state.h).
#pragma once

#include <cstddef>

namespace karvex {

// The transfer area of the search: 43 bytes in the layout of the DOS find data block,
// multi-byte fields little-endian. The first 21 bytes are DOS's own search state, which the
// host layer keeps elsewhere.
inline constexpr std::size_t SearchAreaSize = 43;
inline constexpr std::size_t SearchAttributeOffset = 21;  // 1 byte
inline constexpr std::size_t SearchTimeOffset = 22;       // 2 bytes, packed
inline constexpr std::size_t SearchDateOffset = 24;       // 2 bytes, packed
inline constexpr std::size_t SearchSizeOffset = 26;       // 4 bytes, unsigned
inline constexpr std::size_t SearchNameOffset = 30;       // 13 bytes, NAME.EXT, zero-ended

}  // namespace karvex
