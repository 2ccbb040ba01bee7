// The attribute bits of a DOS directory entry.
#pragma once

#include <cstdint>

namespace karvex {

inline constexpr std::uint8_t AttributeReadOnly = 1;
inline constexpr std::uint8_t AttributeHidden = 2;
inline constexpr std::uint8_t AttributeSystem = 4;
inline constexpr std::uint8_t AttributeVolumeLabel = 8;
inline constexpr std::uint8_t AttributeDirectory = 16;
inline constexpr std::uint8_t AttributeArchive = 32;

}  // namespace karvex
