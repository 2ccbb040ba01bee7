// A DOS name resolved onto the host: the type name resolution (dos_fs.h) gives and the two
// kinds of drive (drive_ops.h) take.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "dos/dos_errors.h"
#include "dosview/drive_location.h"

namespace karvex {

// A DOS name resolved onto the host.
struct ResolvedPath {
    DosError error;             // code 0 and no critical error: the name names a host entry
    bool parentExists = false;  // the directory that should hold the last component exists
    std::string hostPath;       // the entry's host path; for a missing last component
                                // (code 2) the host path under which it would be created.
                                // On a drive whose root is a CD image: the path in the image.
    DriveLocation location;     // the kind of its drive, and in a CD image the entry found
    bool beyondBoard = false;   // a component found an entry whose name the board cannot open
    std::uint8_t notes = 0;     // what makes its entries' names depend on the emulator (NameNote)
    // Its components' entries that the board shows by the name of others, which it never
    // opens (ListedShadowing, listing.h).
    std::vector<std::string> shadowing;
    // The components of the name that found a host entry by other than its DOS name (its host
    // name): where they stand in the name and the entry's DOS name, in the name's order.
    struct Renamed {
        std::size_t offset = 0;
        std::size_t length = 0;
        std::string dosName;
    };
    std::vector<Renamed> renamed;
};

}  // namespace karvex
