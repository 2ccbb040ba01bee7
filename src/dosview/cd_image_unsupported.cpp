// The image file in a build without libiso9660: no image is opened.
#include "dosview/cd_image_source.h"

namespace karvex {

struct CdImageSource {};

bool CdImageSourceAvailable() {
    return false;
}

CdOpenResult OpenCdImageSource(const std::string&, CdImageSource*& source, CdVolume&,
                               std::string& reason) {
    source = nullptr;
    reason = CdImagesUnsupported;
    return CdOpenResult::Unsupported;
}

std::size_t ReadCdImageBlocks(CdImageSource&, std::uint32_t, std::uint32_t, std::uint8_t*) {
    return 0;
}

void CloseCdImageSource(CdImageSource* source) {
    delete source;
}

}  // namespace karvex
