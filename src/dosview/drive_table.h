// The drive table of the DOS view: which drive letters name a drive, what each drive's root is
// on the host, and which drive is current.
//
// Without mappings the table holds the host's own drives: on a host without drive letters one
// drive, C:, whose root is the host's root folder, which holds every working directory.
// Mappings add letters, or replace the host's drive of their letter. The current drive is the drive
// whose root folder holds the working directory, the deepest such folder (compared as real
// paths, so symbolic links on either side do not matter; on a tie the first letter); its
// current directory is the rest of the working directory. Every other drive stands at its
// root. Names never leave a drive: ".." at a drive's root goes nowhere.
//
// The table is part of the DOS view's state (DosViewState::drives, dosview/view_state.h):
// SetUpDriveTable and ResetDriveTable change it; DosDrives, FindDosDrive and GetCurrentPlace
// read it.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "dosview/cd_image.h"
#include "dosview/drive_location.h"
#include "host/host_errors.h"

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

// Makes the table of the mappings (at most one per letter). Each path is resolved (home
// folder, base folder, real path) and must name a folder that can be read and entered, or a
// regular file that holds an ISO 9660 image, which is opened and validated: a folder mapping
// that names a regular file is taken as an image, an image mapping must name one. Gives
// the reason when the table cannot be made, as a usage error's text: the mapping's origin and
// what is wrong with it, or that no drive holds the working directory (its drive, C: = /, is
// mapped elsewhere) where the run needs one (workingDriveNeeded: it writes the lists there). The
// table is then left as it was. Without a drive that holds it, the working directory is no
// drive's current directory, and a name without a drive names nothing.
std::string SetUpDriveTable(std::span<const DriveMapping> mappings, bool workingDriveNeeded = true);

// The table without mappings: the host's own drives (C: is the host's root folder).
void ResetDriveTable();

std::span<const DosDrive> DosDrives();

// The drive of a letter of either case, or nullptr when the letter names no drive.
const DosDrive* FindDosDrive(char letter);

// Where the working directory lies in the table.
struct CurrentPlace {
    DosError error;                      // the working directory cannot be had
    const DosDrive* drive = nullptr;     // the current drive; nullptr when no drive holds it
    std::string workingHost;             // the working directory's host path
    std::vector<std::string> belowRoot;  // its components below the drive's root, host names
};

CurrentPlace GetCurrentPlace();

// A DOSBox configuration (or another small text file of the host) read whole into text, and
// the folder that holds it, from which its relative folders are taken; gives the reason when it
// cannot be read, as a usage error's text. It is opened for reading only.
std::string ReadConfigurationFile(const std::string& path, std::string& text, std::string& folder);

}  // namespace karvex
