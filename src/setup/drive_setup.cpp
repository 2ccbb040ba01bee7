/*
 * Prepares the DOS view in one pass: it reads the DOSBox configuration if one is given, merges its
 * mounts with the --drive options, sets up the drive table from the result, and last chooses how
 * host names are shown. The first failure ends the pass and its text is returned. Problems of
 * single mounts are held back until after the merge, because only then is it known which mounts
 * are still used.
 */
#include "setup/drive_setup.h"

#include <algorithm>

#include "dos/dos_text.h"
#include "dos/messages.h"
#include "dosview/dos_fs.h"
#include "dosview/drive_table.h"
#include "setup/dosbox_config.h"

namespace karvex {

std::string SetUpDosView(std::span<const DriveMapping> driveOptions,
                         const std::optional<std::string>& dosboxFile,
                         const std::optional<std::string>& dosboxStartFolder, bool utf8,
                         std::string& notes, std::optional<BoardEmulator> emulator,
                         bool workingDriveNeeded) {
    notes.clear();
    std::vector<ConfigDrive> configDrives;
    bool longNames = false;  // DOSBox-X's default: DOS version 5, long names off
    std::vector<DriveMapping> configMounts;
    if (dosboxFile) {
        std::string text;
        std::string folder;
        if (std::string reason = ReadConfigurationFile(*dosboxFile, text, folder); !reason.empty())
            return OptionError("dosbox", Joined({Quoted(*dosboxFile), " ", reason}));
        // Without an emulator the comparison is false, so the file is read by DOSBox's rules for
        // section headers.
        const DosboxConfig config =
            ParseDosboxConfig(text, emulator == BoardEmulator::DosboxX ? ConfigReader::DosboxX
                                                                       : ConfigReader::Dosbox);
        longNames = DosboxXLongNames(config.dosVersion, config.dosLongNames);
        if (config.errorLine != 0)
            return OptionError("dosbox", Joined({*dosboxFile, ":", std::to_string(config.errorLine),
                                                 ": ", config.error}));
        configDrives = DrivesOfConfig(config.commands, *dosboxFile, dosboxStartFolder);
        // A configuration that mounts nothing maps no drive the board could name: said before
        // the first question rather than after a dialogue that finds no DIR file anywhere.
        if (configDrives.empty())
            return OptionError(
                "dosbox", Joined({Quoted(*dosboxFile),
                                  " mounts no drive: DOSBox mounts the drives of the mount and "
                                  "imgmount lines of its [autoexec] section, and none is in "
                                  "effect there"}));
        for (ConfigDrive& drive : configDrives) {
            // The origin is rewritten in the ConfigDrive itself before its mapping is copied, so
            // both hold the same text; the search after the merge finds a mount by that text.
            drive.mapping.origin = OptionError("dosbox", drive.mapping.origin);
            configMounts.push_back(drive.mapping);
        }
    }
    const MergedDrives merged = MergeDriveMappings(configMounts, driveOptions);
    if (!merged.error.empty())
        return merged.error;
    // What is wrong with, or worth knowing of, a mount of the configuration counts only where
    // no --drive of its letter takes its place.
    for (const ConfigDrive& drive : configDrives) {
        // If the file mounts E: from a relative folder and --drive E=/srv/cd1 is given, the merged
        // E: carries the option's origin, so the mount's error is passed over.
        const bool inEffect = std::any_of(
            merged.mappings.begin(), merged.mappings.end(),
            [&drive](const DriveMapping& m) { return m.origin == drive.mapping.origin; });
        if (!inEffect)
            continue;
        if (!drive.error.empty())
            return OptionError("dosbox", drive.error);
        if (!drive.note.empty())
            notes += NoteLine(drive.note);
    }
    // The list is empty only when neither a configuration nor a --drive was given, as a
    // configuration without drives has already returned an error; the table is then left alone.
    if (!merged.mappings.empty()) {
        if (std::string error = SetUpDriveTable(merged.mappings, workingDriveNeeded);
            !error.empty())
            return error;
    }
    // These settings come after the last error return, so a failed call does not reach them. Long
    // names need both DOSBox-X as the emulator and a configuration that turns them on.
    SetHostNamesInCodePage437(utf8);
    const BoardEmulator board = emulator.value_or(BoardEmulator::Dosbox);
    SetBoardNames(BoardView{board, board == BoardEmulator::DosboxX && longNames});
    return {};
}

}  // namespace karvex
