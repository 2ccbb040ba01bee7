// An open file of the DOS view, of either kind of drive, and the access it was opened for: the
// types the file services (dos_file.h) and the two kinds of drive (drive_ops.h) share.
#pragma once

#include <cstdint>
#include <variant>

#include "dosview/cd_image.h"
#include "host/host_file.h"

namespace karvex {

enum class DosAccess { ReadOnly, WriteOnly, ReadWrite };

// A file of a CD image, open: the image (held by the drive table), the file's entry in it with
// the image's listing that holds the entry (kept by the image) and the file position. Such a
// file is read, never written.
struct ImageFile {
    CdImage* image = nullptr;
    const CdEntry* entry = nullptr;
    const CdDirectory* directory = nullptr;
    std::uint64_t position = 0;
};

// An open file of either kind of drive: a file of a host folder, the host's handle (only the
// host looks inside), or a file of a CD image. A file that is not open is a closed handle.
struct DosFile {
    std::variant<HostFile, ImageFile> open;
};

}  // namespace karvex
