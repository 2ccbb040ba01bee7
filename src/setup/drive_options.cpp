/*
 * Turns a LETTER=FOLDER value into a drive mapping and merges such mappings with a configuration's
 * into one list. ParseDriveValue has its letter checked by DriveLetterOf, so a mapping it fills
 * holds A to Z, which MergeDriveMappings needs to index its 26 slots. Failures come back as text
 * in the result's error, and the disk is not looked at.
 */
#include "setup/drive_options.h"

#include <array>

#include "dos/dos_text.h"
#include "dos/messages.h"

namespace karvex {

std::optional<char> DriveLetterOf(std::string_view text) {
    // Only a text of two characters loses its colon: "e:" gives 'E', while "E::" keeps its three
    // characters and is refused.
    if (text.size() == 2 && text[1] == ':')
        text.remove_suffix(1);
    if (text.size() != 1)
        return std::nullopt;
    const char ch = text[0];
    if (ch >= 'a' && ch <= 'z')
        return static_cast<char>(ch - 'a' + 'A');
    if (ch >= 'A' && ch <= 'Z')
        return ch;
    return std::nullopt;
}

DriveValue ParseDriveValue(std::string_view value) {
    DriveValue result;
    const std::string origin = OptionError("drive", Quoted(value));
    // The first '=' divides the value, so the folder may hold more of them: E:=/srv/a=b gives E:
    // and /srv/a=b.
    const std::size_t equals = value.find('=');
    if (equals == std::string_view::npos) {
        result.error = origin + ": no '=' between the drive letter and the folder (LETTER=FOLDER)";
        return result;
    }
    const std::string_view letter = value.substr(0, equals);
    const std::string_view folder = value.substr(equals + 1);
    if (letter.empty()) {
        result.error = origin + ": no drive letter before '='";
        return result;
    }
    const std::optional<char> upper = DriveLetterOf(letter);
    if (!upper) {
        result.error = origin + ": " + Quoted(letter) + " is not a drive letter A to Z";
        return result;
    }
    if (folder.empty()) {
        result.error = origin + ": no folder behind '='";
        return result;
    }
    result.mapping.letter = *upper;
    result.mapping.path = std::string(folder);
    result.mapping.origin = origin;
    return result;
}

MergedDrives MergeDriveMappings(std::span<const DriveMapping> configMounts,
                                std::span<const DriveMapping> driveOptions) {
    MergedDrives merged;
    std::array<const DriveMapping*, 26> byLetter{};
    // Options claim their slots before the mounts, so a filled slot here can only mean a second
    // option for that letter.
    for (const DriveMapping& option : driveOptions) {
        const DriveMapping*& slot = byLetter[static_cast<std::size_t>(option.letter - 'A')];
        if (slot != nullptr) {
            merged.error = OptionError(
                "drive", Joined({"drive ", std::string(1, option.letter), " is given twice"}));
            return merged;
        }
        slot = &option;
    }
    // A mount takes only a free slot: it yields to an option, and to an earlier mount of its
    // letter.
    for (const DriveMapping& mount : configMounts) {
        const DriveMapping*& slot = byLetter[static_cast<std::size_t>(mount.letter - 'A')];
        if (slot == nullptr)
            slot = &mount;
    }
    for (const DriveMapping* mapping : byLetter) {
        if (mapping != nullptr)
            merged.mappings.push_back(*mapping);
    }
    return merged;
}

}  // namespace karvex
