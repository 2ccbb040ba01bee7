// The DOS view set up for a run before anything of the board is touched: the drive table from
// the --drive options and a DOSBox configuration, and how host names are seen.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "dos/board_names.h"
#include "setup/drive_options.h"

namespace karvex {

// driveOptions: the --drive values as parsed; dosboxFile: the --dosbox FILE, if given;
// dosboxStartFolder: the --dosbox-cwd DIR, the folder DOSBox is started in, from which the
// configuration's relative folders and images are taken (without it such a mount is a usage
// error); utf8: the locale's character set is UTF-8, so host names are seen in code page 437.
// Gives the text of a usage error (without "karvex: "), empty when the run can start; notes
// gets the lines for standard error that the operator should read before the run (each
// "karvex: note: ..." ended by a line feed). Without options the table stays as it is: C: is
// the host's root folder. emulator: the --emulator NAME, what the board runs under (DOSBox
// when not given), whose names the DOS view gives host entries. workingDriveNeeded: the run
// writes into the working directory through the DOS view, so that a drive must hold it (not so
// for --make-dirs, which names its CD by drive and DEST by host path).
std::string SetUpDosView(std::span<const DriveMapping> driveOptions,
                         const std::optional<std::string>& dosboxFile,
                         const std::optional<std::string>& dosboxStartFolder, bool utf8,
                         std::string& notes, std::optional<BoardEmulator> emulator = std::nullopt,
                         bool workingDriveNeeded = true);

}  // namespace karvex
