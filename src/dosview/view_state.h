// The DOS view's state, all of it in one place: the process holds one DosViewState, dosView,
// from its start to its end. It is private to the DOS view: the view's files pass the parts they
// read to their functions, and the view's headers say which of their functions read or change
// it. Code outside the DOS view reaches it only through those functions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dos/board_names.h"
#include "dosview/drive.h"
#include "dosview/listed_entry.h"
#include "host/host_file.h"

namespace karvex {

// The listings kept for resolution, and how their names are made.
struct KeptListings {
    // The listings, the one used last first (at most a fixed number, listing.cpp).
    std::vector<std::shared_ptr<const DirectoryListing>> listings;
    std::uint64_t scans = 0;    // directory scans made so far (DirectoryScans)
    bool namesInCp437 = false;  // host names are seen as code page 437 text
    BoardView view;             // what the board runs under, whose names the entries get
    // A kept listing serves as it was listed, its directory's status not asked again
    // (KeepListingsAsListed, dos_fs.h).
    bool asListed = false;
};

// Where the working directory lies, as a run holds it: taken once, with its DOS form.
struct HeldWorkingDirectory {
    bool held = false;
    CurrentPlace place;
    std::string dosForm;
};

// The directory that the search listed last, held open while the listing is used.
struct HeldSearchDirectory {
    std::string dosDirectory;  // the directory part of the search's pattern, as given
    std::shared_ptr<const DirectoryListing> listing;
    HostDirectory directory;
    std::uint32_t hint = 0;  // the entry after the one its listing found last
    // The directory was found unchanged since its listing once in this search: its status is
    // asked once per search, not before every open by a listed name.
    bool confirmed = false;
};

struct DosViewState {
    std::vector<DosDrive> drives;  // the drive table, in the order of the letters
    KeptListings kept;
    HeldWorkingDirectory working;
    HeldSearchDirectory search;
};

// The DOS view of the process, held in view_state.cpp: at the start its drive table holds the
// host's own drives, and nothing else is kept or held.
extern DosViewState dosView;

// The drive table without mappings: the host's own drives (drive_table.cpp).
std::vector<DosDrive> HostDriveTable();

}  // namespace karvex
