/*
 * Turns drive mappings and the host's own drives into the table of DOS letters, and derives the
 * current drive from it. The table is dosView.drives, which the functions here share, except
 * ReadConfigurationFile, which only loads text. Set-up resolves the mappings into a separate list,
 * completes and sorts it, and swaps it in before asking for the current place, since that question
 * is answered from the installed table; a refusal puts the old table back. Reasons for failure
 * travel as text, and an empty string means success.
 */
#include "dosview/drive_table.h"

#include <algorithm>
#include <utility>

#include "dos/dos_text.h"
#include "dosview/view_state.h"
#include "host/host_fs.h"
#include "host/host_paths.h"

namespace karvex {
namespace {

// The largest configuration file that is read: DOSBox configurations are a few kilobytes, and
// a file that never ends (a device) must not hold the run up.
constexpr std::size_t LargestTextFile = 4 * 1024 * 1024;

// The image file of a mapping, opened as the drive's root; or the reason it cannot be one.
std::string OpenImageRoot(const std::string& path, const std::string& named, bool imageMapping,
                          DosDrive& drive) {
    CdImageHandle opened;
    std::string reason;
    switch (OpenCdImage(path, opened, reason)) {
        case CdOpenResult::Opened:
            break;
        case CdOpenResult::CannotOpen:
            return "image file " + named + " cannot be read: " + reason;
        case CdOpenResult::NotAnImage:
            return named + (imageMapping ? " is not an ISO 9660 image"
                                         : " is neither a folder nor an ISO 9660 image");
    }
    // The image is already open at this point, so a real path that cannot be had does not refuse
    // the drive as it would a folder; the path used for opening stands in.
    if (HostRealPath(path, drive.hostRoot) != 0)
        drive.hostRoot = path;
    drive.kind = DriveRootKind::Image;
    drive.image = std::move(opened);
    // The pointer is taken from drive.image after the move, because opened may no longer hold the
    // image. It stays good when the DosDrive is moved or copied, as the shared pointer keeps the
    // same CdImage alive.
    drive.root = ImageLocation{drive.image.get(), nullptr, nullptr};
    return {};
}

// The host folder or image file of a mapping as the drive's root, or the reason it cannot be a
// drive's root.
std::string ResolveRoot(const DriveMapping& mapping, DosDrive& drive) {
    std::string path = mapping.path;
    if (mapping.homeTilde && (path == "~" || path.starts_with("~/"))) {
        const std::string home = HostHomeFolder();
        if (home.empty())
            return Quoted(mapping.path) + ": no home folder is known for '~'";
        // Dropping just the "~" keeps the slash: "~/dos" with the home folder "/home/u" becomes
        // "/home/u/dos". A path such as "~x/dos" does not get here and keeps its tilde.
        path = home + path.substr(1);
    }
    // This follows the tilde step so that a path made absolute by the home folder is not joined to
    // the base folder as well.
    if (!HostPathIsAbsolute(path) && !mapping.baseFolder.empty())
        path = JoinHostPath(mapping.baseFolder, path);
    const std::string named =
        path == mapping.path ? Quoted(path) : Quoted(mapping.path) + " (" + path + ")";
    const bool imageMapping = mapping.kind == DriveRootKind::Image;
    HostEntryInfo status;
    if (const int error = HostEntryStatus(path, true, status); error != 0) {
        if (IsMissingPathError(error))
            return (imageMapping ? "no such image file " : "no such folder ") + named;
        return (imageMapping ? "image file " : "folder ") + named +
               " cannot be reached: " + HostErrorText(error);
    }
    if (status.regular)
        return OpenImageRoot(path, named, imageMapping, drive);
    // A FIFO or a device is refused before anything opens it: an open could wait for ever.
    if (!status.directory)
        return named + (imageMapping ? " is not a regular file, so no image file"
                                     : " is neither a folder nor a regular file");
    if (imageMapping)
        return named + " is not an image file";
    if (const int error = HostFolderReadable(path); error != 0)
        return "folder " + named + " cannot be read: " + HostErrorText(error);
    // The real path is required here: GetCurrentPlace compares hostRoot with the working
    // directory, and a root spelled through a symbolic link would not match it.
    if (const int error = HostRealPath(path, drive.hostRoot); error != 0)
        return "folder " + named + " cannot be reached: " + HostErrorText(error);
    drive.kind = DriveRootKind::Folder;
    drive.root = FolderLocation{};
    return {};
}

}  // namespace

std::vector<DosDrive> HostDriveTable() {
    std::vector<DosDrive> drives;
    for (HostDrive& drive : HostDrives())
        drives.push_back(DosDrive{drive.letter, DriveRootKind::Folder, std::move(drive.root),
                                  nullptr, FolderLocation{}});
    return drives;
}

// Letters are not checked for repeats here, so keeping to one mapping per letter is up to the
// caller. The first mapping that fails returns before dosView is touched.
std::string SetUpDriveTable(std::span<const DriveMapping> mappings, bool workingDriveNeeded) {
    std::vector<DosDrive> fresh;
    for (const DriveMapping& mapping : mappings) {
        DosDrive drive;
        drive.letter = mapping.letter;
        if (std::string reason = ResolveRoot(mapping, drive); !reason.empty())
            return mapping.origin + ": " + reason;
        fresh.push_back(std::move(drive));
    }
    // A mapping replaces the host's own drive of its letter; the others stay.
    const auto mappingOf = [&mappings](char letter) {
        // Gives the end iterator for a letter without a mapping; the choice of host drives to keep
        // and the failure text below both rely on that.
        return std::find_if(mappings.begin(), mappings.end(),
                            [letter](const DriveMapping& m) { return m.letter == letter; });
    };
    for (DosDrive& drive : HostDriveTable()) {
        if (mappingOf(drive.letter) == mappings.end())
            fresh.push_back(std::move(drive));
    }
    // The order by letter also settles ties in GetCurrentPlace, which keeps the first of equally
    // long roots.
    std::sort(fresh.begin(), fresh.end(),
              [](const DosDrive& a, const DosDrive& b) { return a.letter < b.letter; });

    std::vector<DosDrive> previous = std::exchange(dosView.drives, std::move(fresh));
    const CurrentPlace place = GetCurrentPlace();
    // Even a run that needs no working drive fails when the working directory itself is unknown.
    if (place.drive != nullptr || (!workingDriveNeeded && !place.workingHost.empty()))
        return {};
    // place.drive is null on this path, so replacing the table leaves no pointer in place
    // dangling.
    dosView.drives = std::move(previous);
    if (place.workingHost.empty())
        return "the working directory cannot be had";
    // The host's own drive that held the working directory has been mapped elsewhere.
    std::string mapped = "the drives are mapped";
    // The host's table is built again to name the cause: if C: with root "/" held the working
    // directory and C was mapped to "/dos", the text says that C: is mapped there. Without such a
    // drive the general wording stays.
    for (const DosDrive& drive : HostDriveTable()) {
        const auto mapping = mappingOf(drive.letter);
        if (HostFolderHolds(drive.hostRoot, place.workingHost) && mapping != mappings.end()) {
            mapped = "drive " + std::string(1, drive.letter) + ": is mapped to " +
                     Quoted(mapping->path) + " (" + mapping->origin + ")";
            break;
        }
    }
    return mapped + ", and no drive holds the working directory " + Quoted(place.workingHost) +
           ", where the lists are written; start karvex in a folder on one of the drives, or map "
           "a drive to the board's folder, such as --drive D=" +
           place.workingHost;
}

// Pointers and spans into the former table, from FindDosDrive, DosDrives or GetCurrentPlace, are
// invalid afterwards.
void ResetDriveTable() {
    dosView.drives = HostDriveTable();
}

std::span<const DosDrive> DosDrives() {
    return dosView.drives;
}

const DosDrive* FindDosDrive(char letter) {
    const char upper = UpperLetter(letter);
    for (const DosDrive& drive : dosView.drives) {
        if (drive.letter == upper)
            return &drive;
    }
    return nullptr;
}

CurrentPlace GetCurrentPlace() {
    CurrentPlace place;
    if (const int error = HostWorkingDirectory(place.workingHost); error != 0) {
        // Cleared so that an empty workingHost reliably marks the failure; SetUpDriveTable tests
        // for it.
        place.workingHost.clear();
        place.error = MapHostError(error, HostOp::ChangeDirectory, false);
        return place;
    }
    for (const DosDrive& drive : dosView.drives) {
        if (drive.kind != DriveRootKind::Folder ||
            !HostFolderHolds(drive.hostRoot, place.workingHost))
            continue;
        // The roots that pass are folders on one path, so the longer is the deeper. With C: at "/"
        // and D: at "/home/u/dos", the working directory "/home/u/dos/src" goes to D: (11
        // characters against 1), and belowRoot becomes "src".
        if (place.drive == nullptr || drive.hostRoot.size() > place.drive->hostRoot.size())
            place.drive = &drive;
    }
    if (place.drive != nullptr)
        place.belowRoot = HostComponentsBelow(place.drive->hostRoot, place.workingHost);
    return place;
}

std::string ReadConfigurationFile(const std::string& path, std::string& text, std::string& folder) {
    HostTextFile file = ReadHostTextFile(path, LargestTextFile);
    if (file.isFolder)
        return "is a folder, not a file";
    if (file.notRegular)
        return "is not a regular file";
    if (file.tooLarge)
        return "is larger than 4 MiB: no DOSBox configuration";
    if (file.error != 0)
        return "cannot be read: " + HostErrorText(file.error);
    // Both results are set only after the checks have passed; on failure the caller's strings keep
    // their contents.
    text = std::move(file.text);
    folder = HostFolderOf(path);
    return {};
}

}  // namespace karvex
