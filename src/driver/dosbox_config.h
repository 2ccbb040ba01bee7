// The drives of a DOSBox configuration file (DOSBox, DOSBox-X and DOSBox Staging share the
// form): the mount and imgmount commands of its [autoexec] section, read as DOSBox reads them.
//
//   mount LETTER FOLDER [options]     LETTER with or without a colon, either case; the folder
//                                     quoted or not; options (-t cdrom, -label NAME, -freesize
//                                     N, -ioctl, ...) anywhere on the line, ignored
//   mount -u LETTER                   removes the letter's mapping (none: nothing happens)
//   imgmount LETTER IMAGE... [options]
//
// Command names in any case, "@" in front allowed. Every other line, and every other section,
// is ignored. A second mount of a letter that is mounted already is ignored, as DOSBox ignores
// it: the first one stays. Parsing is pure; the folders are checked when the drive table is
// set up.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "driver/drive_options.h"

namespace karvex {

enum class MountAction {
    MountFolder,  // mount
    MountImage,   // imgmount
    Unmount,      // mount -u, imgmount -u
};

// One mount command of the [autoexec] section.
struct MountCommand {
    MountAction action = MountAction::MountFolder;
    char letter = 0;                 // upper case
    std::vector<std::string> paths;  // the folder, or the image files, quotes removed
    std::string type;                // the value of -t, lower-cased; empty when not given
    std::size_t line = 0;            // counted from 1
};

struct DosboxConfig {
    std::vector<MountCommand> commands;  // in the order of the file
    std::size_t errorLine = 0;           // the first line that cannot be understood; 0: none
    std::string error;                   // why, for a usage error naming FILE:LINE
};

DosboxConfig ParseDosboxConfig(std::string_view text);

// The mounts in effect once the commands have run in their order, by letter.
std::vector<MountCommand> MountsInEffect(std::span<const MountCommand> commands);

// The mounts in effect as drive mappings: origin "FILE:LINE" (fileName as the operator gave
// it), relative paths taken from configFolder, "~" the home folder. An imgmount gives an image
// mapping of its first image.
std::vector<DriveMapping> DrivesOfConfig(std::span<const MountCommand> commands,
                                         std::string_view fileName, std::string_view configFolder);

}  // namespace karvex
