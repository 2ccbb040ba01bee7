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

#include "dosview/drive.h"
#include "host/host_errors.h"

namespace karvex {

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

CurrentPlace GetCurrentPlace();

// A DOSBox configuration (or another small text file of the host) read whole into text, and
// the folder that holds it, from which its relative folders are taken; gives the reason when it
// cannot be read, as a usage error's text. It is opened for reading only.
std::string ReadConfigurationFile(const std::string& path, std::string& text, std::string& folder);

}  // namespace karvex
