// The image file under the CD-image module: opening and validating an ISO 9660 image, and
// reading its 2048-byte blocks. One implementation reads through libiso9660 (libcdio); the
// other stands in for it in a build without that library and opens nothing. The build picks
// one of the two files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "dosview/cd_image.h"

namespace karvex {

inline constexpr std::size_t CdBlockSize = 2048;

struct CdImageSource;

// What the primary volume descriptor says of the file system.
struct CdVolume {
    std::uint32_t blockCount = 0;  // blocks of the volume
    CdExtent root;                 // the root directory's extent
};

bool CdImageSourceAvailable();

// Opens the image file, reads its volume descriptors and checks that it holds an ISO 9660
// file system of 2048-byte blocks. The file stays open until CloseCdImageSource.
CdOpenResult OpenCdImageSource(const std::string& hostPath, CdImageSource*& source,
                               CdVolume& volume, std::string& reason);

// Reads count blocks from firstBlock on into bytes (count * CdBlockSize of room). Gives the
// bytes read: fewer than asked when the file ends before them or a read fails.
std::size_t ReadCdImageBlocks(CdImageSource& source, std::uint32_t firstBlock, std::uint32_t count,
                              std::uint8_t* bytes);

void CloseCdImageSource(CdImageSource* source);

}  // namespace karvex
