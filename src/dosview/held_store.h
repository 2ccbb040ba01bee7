// The held directories as the other files of the DOS view use them: where the working
// directory lies, and the search's directory taken and let go. Each function is given the part
// of the DOS view's state (view_state.h) that it reads or changes.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "dosview/drive_table.h"
#include "dosview/listing.h"
#include "dosview/view_state.h"
#include "host/host_file.h"

namespace karvex {

// Where the working directory lies: as the run holds it, else as the host has it now (through
// the drive table).
CurrentPlace CurrentPlaceNow(const DosViewState& view);

// The DOS form of the working directory below its drive's root (place as CurrentPlaceNow
// gives it): each host name's DOS name, or the name a to z upper-cased when it has none.
std::string WorkingDosForm(const DosViewState& view, const CurrentPlace& place);

// The held working directory's DOS form made again (the DOS names of host names changed).
void RetakeWorkingDosForm(DosViewState& view);

// The directory a search has just listed, held open with its listing; dosDirectory is the
// directory part of the search's pattern, as given.
void HoldSearchDirectory(HeldSearchDirectory& search, std::string_view dosDirectory,
                         std::shared_ptr<const DirectoryListing> listing, HostDirectory directory);

// Lets go of the search's directory.
void DropSearchDirectory(HeldSearchDirectory& search);

// Whether the run holds the working directory: only then is a search's directory held, since
// only then are names opened through it (SearchedDirectoryOf).
bool WorkingDirectoryHeld(const HeldWorkingDirectory& working);

}  // namespace karvex
