// A drive of the DOS view's table, and the place of the working directory on it: the types the
// drive table (drive_table.h), the DOS view's state (view_state.h) and the two kinds of drive
// (drive_ops.h) share, with no function of the table.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dos/dos_errors.h"
#include "dosview/cd_image.h"
#include "dosview/drive_location.h"

namespace karvex {

// What a drive's root is on the host.
enum class DriveRootKind {
    Folder,  // a host folder
    Image,   // an ISO 9660 CD image file, read in place
};

// One drive letter mapped to a host folder, as the command line or a configuration gave it.
struct DriveMapping {
    char letter = 0;  // upper case, A to Z
    DriveRootKind kind = DriveRootKind::Folder;
    std::string path;        // the host folder (or image) as written
    bool homeTilde = false;  // a leading "~" stands for the home folder, as DOSBox takes it
    std::string baseFolder;  // a relative path is taken from this host folder; empty: from the
                             // working directory
    std::string origin;      // where it was given, for messages ("option '--drive': 'E=/x'")
};

// One drive of the table.
struct DosDrive {
    char letter = 0;  // upper case
    DriveRootKind kind = DriveRootKind::Folder;
    std::string hostRoot;  // the real host path of the drive's root folder, or of its image
    // The image of an image drive: opened and validated when the table is set up, and held
    // (with the image file open) while the table holds the drive.
    std::shared_ptr<CdImage> image;
    DriveLocation root;  // where names on the drive begin: its folder, or its image's root
};

// Where the working directory lies in the table.
struct CurrentPlace {
    DosError error;                      // the working directory cannot be had
    const DosDrive* drive = nullptr;     // the current drive; nullptr when no drive holds it
    std::string workingHost;             // the working directory's host path
    std::vector<std::string> belowRoot;  // its components below the drive's root, host names
};

}  // namespace karvex
