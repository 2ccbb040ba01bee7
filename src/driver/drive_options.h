// The board-view drives that the operator asks for: `--drive LETTER=FOLDER` values and the
// mounts of a DOSBox configuration, merged into one list of mappings for the drive table.
// Everything here is pure text; the folders are checked and resolved by the DOS view when the
// table is set up.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace karvex {

// What a drive's root is on the host.
enum class DriveRootKind {
    Folder,  // a host folder
    Image,   // a CD image file (not supported yet: refused when the table is made)
};

// One drive letter mapped to a host folder, as the command line or a configuration gave it.
struct DriveMapping {
    char letter = 0;  // upper case, A to Z
    DriveRootKind kind = DriveRootKind::Folder;
    std::string path;        // the host folder (or image) as written
    bool homeTilde = false;  // a leading "~" stands for the home folder (DOSBox does this)
    std::string baseFolder;  // a relative path is taken relative to this host folder; empty:
                             // the working directory
    std::string origin;      // where it was given, for messages: "option '--drive'" or
                             // "FILE:LINE"
};

// A --drive value taken apart: E=/srv/cd1, e=/srv/cd1 or E:=/srv/cd1.
struct DriveValue {
    char letter = 0;     // upper case; 0 when the value cannot be taken
    std::string folder;  // everything behind the first "=", as it stands
    std::string error;   // why the value cannot be taken, for a usage error
};

DriveValue ParseDriveValue(std::string_view value);

// Whether a text names a drive letter: one letter A to Z of either case, with or without a
// colon behind it. Gives the letter upper-cased.
std::optional<char> DriveLetterOf(std::string_view text);

// The drive table asked for: the mounts of a configuration (may be empty), then the --drive
// options, which take precedence for their letters. A letter given by two --drive options is
// an error, given back in error; mappings come in the order of their letters.
struct MergedDrives {
    std::vector<DriveMapping> mappings;
    std::string error;
};

MergedDrives MergeDriveMappings(std::span<const DriveMapping> configMounts,
                                std::span<const DriveMapping> driveOptions);

}  // namespace karvex
