#include "dosview/dos_fs.h"

#include <algorithm>
#include <span>
#include <vector>

#include "dos/dos_attributes.h"
#include "dos/dos_names.h"
#include "dos/dos_text.h"
#include "dosview/drive_table.h"
#include "dosview/held_store.h"
#include "dosview/listing_store.h"
#include "host/host_errors.h"
#include "host/host_file.h"
#include "host/host_fs.h"
#include "host/host_paths.h"

namespace karvex {
namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (UpperLetter(a[i]) != UpperLetter(b[i]))
            return false;
    }
    return true;
}

// A name joined to a directory: a host folder, or a directory of a CD image (whose paths are
// separated by "/" on every host).
std::string JoinPath(const CdImage* image, std::string_view directory, std::string_view name) {
    if (image == nullptr)
        return JoinHostPath(directory, name);
    std::string path(directory);
    if (path.empty() || path.back() != '/')
        path.push_back('/');
    path.append(name);
    return path;
}

enum class Lookup { Found, Missing, Failed };

// Finds one component (filling already removed) in a host directory, or in a directory of a
// CD image, through its listing alone, and gives the image's entry.
Lookup FindComponent(CdImage* image, const std::string& hostDirectory, std::string_view name,
                     std::string& hostName, const CdEntry*& imageEntry,
                     const CdDirectory*& imageDirectory, DosError& error) {
    if (name.find('\0') != std::string_view::npos)
        return Lookup::Missing;
    if (image != nullptr) {
        const std::shared_ptr<const DirectoryListing> listing =
            ListingOf(image, hostDirectory, error);
        if (listing == nullptr)
            return Lookup::Failed;
        const std::optional<std::uint32_t> index = LookUp(*listing, name);
        if (!index)
            return Lookup::Missing;
        hostName = ListedHostName(*listing, *index);
        // The image keeps its listings, and with them their entries, as long as it is open.
        imageEntry = &ImageEntryOf(*listing, *index);
        imageDirectory = listing->imageDirectory.get();
        return Lookup::Found;
    }
    const std::string path = JoinHostPath(hostDirectory, name);
    HostEntryInfo status;
    const int hostError = HostEntryStatus(path, false, status);
    if (hostError == 0) {
        hostName = name;
        return Lookup::Found;
    }
    if (!IsMissingEntryError(hostError)) {
        error = MapHostError(hostError, HostOp::Open, false);
        return Lookup::Failed;
    }
    std::shared_ptr<const DirectoryListing> listing = ListingOf(nullptr, hostDirectory, error);
    if (listing == nullptr)
        return Lookup::Failed;
    std::optional<std::uint32_t> index = LookUp(*listing, name);
    if (!index && listing->racy) {
        // The listing may predate a change that its directory's time does not show.
        listing = ScanDirectory(hostDirectory, error);
        if (listing == nullptr)
            return Lookup::Failed;
        Keep(listing);
        index = LookUp(*listing, name);
    }
    if (!index)
        return Lookup::Missing;
    hostName = ListedHostName(*listing, *index);
    return Lookup::Found;
}

// The components of a full name, "." and ".." applied: each as written and without its
// filling.
struct Component {
    std::string written;
    std::string name;
    std::string hostName;  // for a component of the working directory: its host name
};

// The working directory, when a name is on the current drive: its host path, and the DOS
// forms and host names of its components below the drive's root.
struct WorkingPart {
    bool present = false;
    std::string host;
    std::string dos;
    std::vector<std::string_view> components;  // of dos
    std::span<const std::string> hostNames;
};

// The drive a name is on, its letter taken off rest; nullptr with the error when there is
// none.
const DosDrive* DriveOfName(std::string_view& rest, const CurrentPlace& place, DosError& error) {
    const DosDrive* drive = place.drive;
    if (HasDriveLetter(rest)) {
        drive = FindDosDrive(rest[0]);
        rest.remove_prefix(2);
        if (drive == nullptr) {
            error = PlainDosError(DosPathNotFound);
            return nullptr;
        }
    }
    if (drive == nullptr) {
        // A name without a drive, and no drive holds the working directory.
        error = Succeeded(place.error) ? PlainDosError(DosPathNotFound) : place.error;
    }
    return drive;
}

// The components of the full name: those of the working directory for a relative name, then
// the name's own. False when ".." goes above the root.
bool FullComponents(std::string_view rest, const WorkingPart& working,
                    std::vector<Component>& components) {
    if (rest.empty() || !IsPathSeparator(rest.front())) {
        // A host name that holds a backslash splits into several DOS components: such a
        // working directory is then reached through its host path only.
        const bool paired = working.hostNames.size() == working.components.size();
        for (std::size_t i = 0; i < working.components.size(); ++i) {
            const std::string_view component = working.components[i];
            components.push_back({std::string(component), WithoutFilling(component),
                                  paired ? std::string(working.hostNames[i]) : std::string()});
        }
    }
    for (const std::string_view component : SplitComponents(rest)) {
        const std::string_view trimmed = WithoutTrailingBlanks(component);
        if (trimmed == ".")
            continue;
        if (trimmed == "..") {
            if (components.empty())
                return false;
            components.pop_back();
            continue;
        }
        components.push_back({std::string(component), WithoutFilling(component), std::string()});
    }
    return true;
}

// Where the walk through the components begins: hostPath is set to the host path of the
// components before the one returned.
std::size_t StartOfWalk(const DosDrive& drive, const WorkingPart& working,
                        const std::vector<Component>& components, std::string& hostPath) {
    const CdImage* const image = drive.image.get();
    hostPath = image != nullptr ? "/" : drive.hostRoot;
    // A name that begins with the working directory's DOS form resolves into it.
    if (working.present && components.size() >= working.components.size() &&
        std::equal(working.components.begin(), working.components.end(), components.begin(),
                   [](std::string_view dos, const Component& component) {
                       return EqualIgnoringCase(WithoutFilling(dos), component.name);
                   })) {
        // A working directory too deep for the host to take its path with a name behind it
        // is named relative to itself: the list files are written there whatever its depth.
        hostPath = HostPathTakesName(working.host.size()) ? working.host : std::string(".");
        return working.components.size();
    }
    // What ".." left of the working directory keeps its host names: a DOS form that a
    // neighbouring directory shares would otherwise lead into the neighbour.
    std::size_t first = 0;
    while (first < components.size() && !components[first].hostName.empty()) {
        hostPath = JoinPath(image, hostPath, components[first].hostName);
        ++first;
    }
    return first;
}

// Finds the components from first on, one directory after the other, from hostPath.
void WalkComponents(const std::vector<Component>& components, std::size_t first,
                    std::string hostPath, ResolvedPath& resolved) {
    CdImage* const image = resolved.image;
    for (std::size_t i = first; i < components.size(); ++i) {
        const Component& component = components[i];
        std::string hostName;
        const CdEntry* imageEntry = nullptr;
        const CdDirectory* imageDirectory = nullptr;
        Lookup found = FindComponent(image, hostPath, component.name, hostName, imageEntry,
                                     imageDirectory, resolved.error);
        if (found == Lookup::Missing && component.written != component.name) {
            // A host name that ends in blanks, and has no DOS name to be found by, as written.
            found = FindComponent(image, hostPath, component.written, hostName, imageEntry,
                                  imageDirectory, resolved.error);
        }
        if (found == Lookup::Failed)
            return;
        if (found == Lookup::Missing) {
            if (i + 1 == components.size()) {
                resolved.error = PlainDosError(DosFileNotFound);
                resolved.parentExists = true;
                resolved.hostPath = JoinPath(image, hostPath, component.name);
            } else {
                resolved.error = PlainDosError(DosPathNotFound);
            }
            return;
        }
        hostPath = JoinPath(image, hostPath, hostName);
        resolved.imageEntry = imageEntry;
        resolved.imageDirectory = imageDirectory;
    }
    resolved.parentExists = true;
    resolved.hostPath = std::move(hostPath);
}

}  // namespace

char CurrentDosDrive() {
    // A table of one drive needs no look at the working directory: its drive is the current one
    // (or none holds it, which GetDosCurrentDirectory and ResolveDosPath find out).
    if (DosDrives().size() == 1)
        return DosDrives().front().letter;
    const CurrentPlace place = CurrentPlaceNow();
    return place.drive != nullptr ? place.drive->letter : 'C';
}

void SetHostNamesInCodePage437(bool cp437) {
    if (SetListedNamesInCodePage437(cp437))
        DropSearchDirectory();
    RetakeWorkingDosForm();
}

DosCurrentDirectory GetDosCurrentDirectory(char driveLetter) {
    DosCurrentDirectory current;
    const DosDrive* drive = FindDosDrive(driveLetter);
    if (drive == nullptr) {
        current.error = PlainDosError(DosInvalidDrive);
        return current;
    }
    const CurrentPlace place = CurrentPlaceNow();
    if (place.drive == drive) {
        current.path = WorkingDosForm(place);
    } else if (place.drive == nullptr && drive->letter == CurrentDosDrive()) {
        // The working directory lies on no drive: the current drive has no current directory
        // to give, so that nothing relative to it is opened anywhere else.
        current.error = Succeeded(place.error) ? PlainDosError(DosInvalidDrive) : place.error;
    }
    return current;  // a drive other than the current one stands at its root
}

ResolvedPath ResolveDosPath(std::string_view dosName) {
    ResolvedPath resolved;
    std::string_view rest = dosName;
    const CurrentPlace place = CurrentPlaceNow();
    const DosDrive* const drive = DriveOfName(rest, place, resolved.error);
    if (drive == nullptr)
        return resolved;
    WorkingPart working;
    if (drive == place.drive) {
        working.present = true;
        working.host = place.workingHost;
        working.hostNames = place.belowRoot;
        working.dos = WorkingDosForm(place);
        working.components = SplitComponents(working.dos);
    }
    std::vector<Component> components;
    if (!FullComponents(rest, working, components)) {
        resolved.error = PlainDosError(DosPathNotFound);
        return resolved;
    }
    resolved.image = drive->image.get();
    std::string hostPath;
    const std::size_t first = StartOfWalk(*drive, working, components, hostPath);
    WalkComponents(components, first, std::move(hostPath), resolved);
    return resolved;
}

DosNameLookup LookUpDosName(std::string_view dosName) {
    const ResolvedPath resolved = ResolveDosPath(dosName);
    return DosNameLookup{resolved.error, resolved.parentExists};
}

DosError CheckDosDirectory(std::string_view dosName) {
    const ResolvedPath resolved = ResolveDosPath(dosName);
    if (!Succeeded(resolved.error))
        return resolved.error.code == DosFileNotFound ? PlainDosError(DosPathNotFound)
                                                      : resolved.error;
    if (resolved.image != nullptr) {
        if (resolved.imageEntry != nullptr &&
            (resolved.imageEntry->attribute & AttributeDirectory) == 0)
            return PlainDosError(DosPathNotFound);
        DosError error;
        return ListingOf(resolved.image, resolved.hostPath, error) != nullptr ? DosError{} : error;
    }
    HostEntryInfo status;
    if (const int hostError = HostEntryStatus(resolved.hostPath, true, status); hostError != 0)
        return MapHostError(hostError, HostOp::ChangeDirectory, false);
    if (!status.directory)
        return PlainDosError(DosPathNotFound);
    if (const int hostError = HostDirectoryEnterable(resolved.hostPath); hostError != 0)
        return MapHostError(hostError, HostOp::ChangeDirectory, true);
    return DosError{};
}

DosError ListDosDirectory(std::string_view dosDirectory,
                          std::shared_ptr<const DirectoryListing>& listing) {
    const ResolvedPath resolved = ResolveDosPath(dosDirectory);
    if (!Succeeded(resolved.error))
        return resolved.error.code == DosFileNotFound ? PlainDosError(DosPathNotFound)
                                                      : resolved.error;
    // The directory held for the last search goes with its search: a search in a CD image
    // holds none, its files being opened through the image.
    DropSearchDirectory();
    if (resolved.image != nullptr) {
        if (resolved.imageEntry != nullptr &&
            (resolved.imageEntry->attribute & AttributeDirectory) == 0)
            return PlainDosError(DosPathNotFound);
        // A CD image does not change: its kept listing is as fresh as a new one.
        DosError error;
        listing = ListingOf(resolved.image, resolved.hostPath, error);
        return listing != nullptr ? DosError{} : error;
    }
    HostEntryInfo status;
    if (const int hostError = HostEntryStatus(resolved.hostPath, true, status); hostError != 0)
        return MapHostError(hostError, HostOp::Search, false);
    if (!status.directory)
        return PlainDosError(DosPathNotFound);
    DosError error;
    HostDirectory held;
    std::shared_ptr<const DirectoryListing> fresh = ScanDirectory(resolved.hostPath, error, &held);
    if (fresh == nullptr)
        return error.code == DosFileNotFound ? PlainDosError(DosPathNotFound) : error;
    Keep(fresh);
    HoldSearchDirectory(dosDirectory, fresh, std::move(held));
    listing = std::move(fresh);
    return DosError{};
}

void ForgetDirectoryListings() {
    ForgetKeptListings();
    DropSearchDirectory();
}

}  // namespace karvex
