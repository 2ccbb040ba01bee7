// The drives of a DOSBox configuration file (DOSBox, DOSBox-X and DOSBox Staging share the
// form): the mount and imgmount commands of its [autoexec] section, read as DOSBox reads them.
//
//   mount LETTER FOLDER [options]     LETTER with or without a colon, either case; the folder
//                                     quoted or not; options (-t cdrom, -label NAME, -freesize
//                                     N, -ioctl, ...) anywhere on the line, ignored
//   mount -u LETTER                   removes the letter's mapping (none: nothing happens)
//   imgmount LETTER IMAGE... [options]
//
// Command names in any case, "@" in front allowed; a blank or a tab ends the name. The words
// behind it are split as DOSBox splits them: at blanks only; a double quote counts only at the
// start of a word, where it holds blanks up to the closing quote (a quote left open holds the
// rest of the line). What DOSBox would take otherwise than it is written is refused, naming the
// line: a tab between words, a quote inside a word, text right behind a closing quote.
// An imgmount of a disk image (-t hdd, -t floppy, a geometry given by -size or -chs, -fs none, a
// BIOS disk number, an image without -t that is not named .iso, .cue or .bin) maps no DOS drive
// the lists can name, and is left out. An imgmount of several CD images (a set DOSBox swaps)
// maps its first image, as DOSBox mounts it.
//
// Section headers as DOSBox reads them: "[NAME]" with NAME in any case and anything behind the
// "]" ignored, NAME taken as it stands between the brackets ("[ dos ]" is no section DOSBox
// knows); a line "[..." without "]" is no header. A header of a section DOSBox 0.74 does not
// know ([extras], a DOSBox-X section) leaves the section before it going on, so that the
// [autoexec] lines behind it run as DOSBox runs them. DOSBox-X (found by running it) ends a
// section at every header, one it does not know too ("[extras]", "[]"). Lines beginning with
// "#" or "%" are comments; DOSBox-X runs an [autoexec] line's text behind a "%" all the same
// ("% mount f b" mounts F).
//
// The [dos] keys ver and lfn ("key = value", the key in any case) are kept as given, the last
// of each: they choose DOSBox-X's long-name mode (DosboxXLongNames, dos/board_names.h).
//
// Every other line, and every other section, is ignored. A second mount of a letter that is
// mounted already is ignored, as DOSBox ignores it: the first one stays. Parsing is pure; the
// folders are checked when the drive table is set up.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "setup/drive_options.h"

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
    std::string dosVersion;              // [dos] ver, as given; empty: not given
    std::string dosLongNames;            // [dos] lfn, as given; empty: not given
    std::size_t errorLine = 0;           // the first line that cannot be understood; 0: none
    std::string error;                   // why, for a usage error naming FILE:LINE
};

// Whose reading of section headers: DOSBox 0.74's (and Staging's), or DOSBox-X's.
enum class ConfigReader { Dosbox, DosboxX };

DosboxConfig ParseDosboxConfig(std::string_view text, ConfigReader reader = ConfigReader::Dosbox);

// The mounts in effect once the commands have run in their order, by letter.
std::vector<MountCommand> MountsInEffect(std::span<const MountCommand> commands);

// Whether a mount's folder or image is relative, so that DOSBox takes it from the folder it
// is started in: not from the root ("/", "\\"), a drive ("C:") or the home folder ("~").
bool IsRelativeMountPath(std::string_view path);

// One mount in effect, as a drive mapping: origin "FILE:LINE" (fileName as the operator gave
// it), "~" the home folder, a relative path taken from startFolder, the folder DOSBox is
// started in (--dosbox-cwd). An imgmount gives an image mapping of its first image.
struct ConfigDrive {
    DriveMapping mapping;
    std::string error;  // why the drive is not known: a relative path and no startFolder
    std::string note;   // for the operator on standard error: a set of images
};

std::vector<ConfigDrive> DrivesOfConfig(std::span<const MountCommand> commands,
                                        std::string_view fileName,
                                        const std::optional<std::string>& startFolder);

}  // namespace karvex
