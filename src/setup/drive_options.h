// The board-view drives that the operator asks for: `--drive LETTER=FOLDER` values and the
// mounts of a DOSBox configuration, merged into one list of mappings for the drive table.
// Everything here is pure text; the folders are checked and resolved when the drive table is
// set up.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "dosview/drive_table.h"

namespace karvex {

// A --drive value taken apart: E=/srv/cd1, e=/srv/cd1 or E:=/srv/cd1.
struct DriveValue {
    DriveMapping mapping;  // the letter upper-cased (0 when the value cannot be taken), the
                           // folder as it stands behind the first "=", the option as origin
    std::string error;     // why the value cannot be taken, for a usage error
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
