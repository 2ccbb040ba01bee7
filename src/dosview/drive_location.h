// Where a DOS name lies, by the kind of drive it is on: a host folder, or a CD image read in
// place. Each kind has its own operations (drive_ops.h); the code that resolves names and opens
// files hands a location to them without asking which kind it is.
#pragma once

#include <variant>

#include "dosview/cd_image.h"

namespace karvex {

// On a drive whose root is a host folder: a name's host path says all.
struct FolderLocation {};

// On a drive whose root is a CD image: the image (held by the drive table), and the entry a
// name found in it with the image's listing that holds it (both kept by the image while it is
// open); no entry for the image's root.
struct ImageLocation {
    CdImage* image = nullptr;
    const CdEntry* entry = nullptr;
    const CdDirectory* directory = nullptr;
};

using DriveLocation = std::variant<FolderLocation, ImageLocation>;

}  // namespace karvex
