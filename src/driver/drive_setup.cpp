#include "driver/drive_setup.h"

#include "dosview/dos_fs.h"
#include "dosview/drive_table.h"
#include "driver/dosbox_config.h"

namespace karvex {

std::string SetUpDosView(std::span<const DriveMapping> driveOptions,
                         const std::optional<std::string>& dosboxFile, bool utf8) {
    std::vector<DriveMapping> configMounts;
    if (dosboxFile) {
        const std::string option = "option '--dosbox': ";
        std::string text;
        std::string folder;
        if (std::string reason = ReadConfigurationFile(*dosboxFile, text, folder); !reason.empty())
            return option + "'" + *dosboxFile + "' " + reason;
        const DosboxConfig config = ParseDosboxConfig(text);
        if (config.errorLine != 0)
            return option + *dosboxFile + ":" + std::to_string(config.errorLine) + ": " +
                   config.error;
        configMounts = DrivesOfConfig(config.commands, *dosboxFile, folder);
        for (DriveMapping& mount : configMounts)
            mount.origin = option + mount.origin;
    }
    const MergedDrives merged = MergeDriveMappings(configMounts, driveOptions);
    if (!merged.error.empty())
        return merged.error;
    if (!merged.mappings.empty()) {
        if (std::string error = SetUpDriveTable(merged.mappings); !error.empty())
            return error;
    }
    SetHostNamesInCodePage437(utf8);
    return {};
}

}  // namespace karvex
