// The image file, validated by libiso9660 of libcdio.
//
// The file is opened here and held; the library opens the same open file again (not its name,
// which may change meanwhile), reads the volume descriptors and checks that they describe an
// ISO 9660 file system, and is closed again (its stream reads the first 160 KiB of the file for
// that, once). Blocks are then read from the held file with positioned reads of exactly the
// blocks asked for: the library reads through a stdio stream of 128 KiB, which reads 128 KiB
// for every block away from the last one, so that reading the first block of every DIR file of
// a CD would read nearly the whole image. Directory records
// are decoded by the CD-image module itself, since the library's directory reader replaces the
// names of the primary volume descriptor by Rock Ridge names whatever it is told to ignore, and
// walks the path from the root again for every directory it lists.
#include <cdio/bytesex.h>
#include <cdio/iso9660.h>
#include <cdio/logging.h>

#include <span>
#include <system_error>

#include "dosview/cd_image_source.h"
#include "host/host_file.h"

namespace karvex {

struct CdImageSource {
    HostFile file;
};

namespace {

constexpr std::string_view NotAnImage = "not an ISO 9660 image";

// The library writes its warnings to standard error; nothing may disturb the screen, and a
// file that is no image is reported in the program's own words.
void DropLibraryMessage(cdio_log_level_t, const char*) {}

// Validates the volume descriptors of the open file and gives what they say of the volume.
bool ReadVolume(const std::string& libraryPath, CdVolume& volume) {
    iso9660_t* iso = iso9660_open_ext(libraryPath.c_str(), ISO_EXTENSION_NONE);
    if (iso == nullptr)
        return false;
    iso9660_pvd_t pvd{};
    const bool read = iso9660_ifs_read_pvd(iso, &pvd);
    iso9660_close(iso);
    if (!read)
        return false;
    const int blockSize = iso9660_get_pvd_block_size(&pvd);
    const int blockCount = iso9660_get_pvd_space_size(&pvd);
    const lsn_t rootBlock = iso9660_get_root_lsn(&pvd);
    const std::uint32_t rootLength = from_733(pvd.root_directory_record.size);
    if (blockSize != static_cast<int>(CdBlockSize) || blockCount <= 0 || rootBlock <= 0 ||
        rootLength == 0)
        return false;
    volume.blockCount = static_cast<std::uint32_t>(blockCount);
    volume.root.block = static_cast<std::uint32_t>(rootBlock);
    volume.root.length = rootLength;
    return true;
}

}  // namespace

bool CdImageSourceAvailable() {
    return true;
}

CdOpenResult OpenCdImageSource(const std::string& hostPath, CdImageSource*& source,
                               CdVolume& volume, std::string& reason) {
    cdio_log_set_handler(DropLibraryMessage);
    HostFile file;
    if (const int error = OpenHostFile(hostPath, HostAccess::ReadOnly, file); error != 0) {
        reason = std::generic_category().message(error);
        return CdOpenResult::CannotOpen;
    }
    if (!file.regular) {
        reason = "not a regular file";
        return CdOpenResult::CannotOpen;
    }
    // The file as it is held; a host without a name for an open file gives the library the
    // file's own name, which this open has just found the file under.
    std::string libraryPath = HostPathOfOpenFile(file);
    if (libraryPath.empty())
        libraryPath = hostPath;
    if (!ReadVolume(libraryPath, volume)) {
        reason = NotAnImage;
        return CdOpenResult::NotAnImage;
    }
    source = new CdImageSource{std::move(file)};
    return CdOpenResult::Opened;
}

std::size_t ReadCdImageBlocks(CdImageSource& source, std::uint32_t firstBlock, std::uint32_t count,
                              std::uint8_t* bytes) {
    std::size_t got = 0;
    // A failing read gives what came before it: the caller treats a short read as a failure.
    ReadHostFileAt(source.file, static_cast<std::uint64_t>(firstBlock) * CdBlockSize,
                   std::span<char>(reinterpret_cast<char*>(bytes), count * CdBlockSize), got);
    return got;
}

void CloseCdImageSource(CdImageSource* source) {
    delete source;
}

}  // namespace karvex
