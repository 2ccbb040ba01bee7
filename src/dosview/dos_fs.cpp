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
#include "dosview/view_state.h"
#include "host/host_errors.h"
#include "host/host_file.h"
#include "host/host_fs.h"
#include "host/host_paths.h"

namespace karvex {
namespace {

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

// What a component found: its host name, its DOS name (the board's name of a host entry),
// whether no form of it opens on the board, and in a CD image the image's entry.
struct FoundEntry {
    std::string hostName;
    std::string dosName;
    bool beyondBoard = false;
    bool caseDuplicate = false;
    const CdEntry* imageEntry = nullptr;
    const CdDirectory* imageDirectory = nullptr;
};

// Finds one component (filling already removed) in a host directory, or in a directory of a
// CD image, through the directory's listing: the board's names tell entries apart that the
// host's names alone do not (two that differ in case only), so that even a name the host has
// exactly is looked up there.
Lookup FindComponent(KeptListings& kept, CdImage* image, const std::string& hostDirectory,
                     std::string_view name, FoundEntry& found, DosError& error) {
    if (name.find('\0') != std::string_view::npos)
        return Lookup::Missing;
    if (image != nullptr) {
        const std::shared_ptr<const DirectoryListing> listing =
            ListingOf(kept, image, hostDirectory, error);
        if (listing == nullptr)
            return Lookup::Failed;
        const std::optional<std::uint32_t> index = LookUp(*listing, name);
        if (!index)
            return Lookup::Missing;
        found.hostName = ListedHostName(*listing, *index);
        found.dosName = ListedDosName(*listing, *index);
        found.beyondBoard = ListedBeyondBoard(*listing, *index);
        // The image keeps its listings, and with them their entries, as long as it is open.
        found.imageEntry = &ImageEntryOf(*listing, *index);
        found.imageDirectory = listing->imageDirectory.get();
        return Lookup::Found;
    }
    std::shared_ptr<const DirectoryListing> listing =
        ListingOf(kept, nullptr, hostDirectory, error);
    if (listing == nullptr)
        return Lookup::Failed;
    std::optional<std::uint32_t> index = LookUp(*listing, name);
    if (!index && listing->racy) {
        // The listing may predate a change that its directory's time does not show.
        listing = ScanDirectory(kept, hostDirectory, error);
        if (listing == nullptr)
            return Lookup::Failed;
        Keep(kept, listing);
        index = LookUp(*listing, name);
    }
    if (!index)
        return Lookup::Missing;
    found.hostName = ListedHostName(*listing, *index);
    found.dosName = ListedDosName(*listing, *index);
    found.beyondBoard = ListedBeyondBoard(*listing, *index);
    found.caseDuplicate = ListedCaseDuplicate(*listing, *index);
    return Lookup::Found;
}

// The components of a full name, "." and ".." applied: each as written and without its
// filling.
struct Component {
    std::string written;
    std::string name;
    std::string hostName;  // for a component of the working directory: its host name
    std::size_t offset = std::string_view::npos;  // where written stands in the name given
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
        const auto offset = static_cast<std::size_t>(component.data() - rest.data());
        if (trimmed == ".")
            continue;
        if (trimmed == "..") {
            if (components.empty())
                return false;
            components.pop_back();
            continue;
        }
        components.push_back(
            {std::string(component), WithoutFilling(component), std::string(), offset});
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
void WalkComponents(KeptListings& kept, const std::vector<Component>& components, std::size_t first,
                    std::string hostPath, ResolvedPath& resolved) {
    CdImage* const image = resolved.image;
    for (std::size_t i = first; i < components.size(); ++i) {
        const Component& component = components[i];
        FoundEntry entry;
        Lookup found = FindComponent(kept, image, hostPath, component.name, entry, resolved.error);
        if (found == Lookup::Missing && component.written != component.name) {
            // A host name that ends in blanks, and has no DOS name to be found by, as written.
            found = FindComponent(kept, image, hostPath, component.written, entry, resolved.error);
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
        hostPath = JoinPath(image, hostPath, entry.hostName);
        resolved.imageEntry = entry.imageEntry;
        resolved.imageDirectory = entry.imageDirectory;
        if (image == nullptr && kept.view.emulator == BoardEmulator::Host) {
            // A board reading host names finds what is typed when it is the host name, in any
            // case: the typed name stands, upper-cased.
            resolved.beyondBoard = resolved.beyondBoard || entry.caseDuplicate ||
                                   !EqualIgnoringCase(component.name, entry.hostName);
            if (component.offset != std::string_view::npos) {
                std::string upper = component.name;
                for (char& ch : upper)
                    ch = UpperLetter(ch);
                if (upper != component.written)
                    resolved.renamed.push_back(
                        {component.offset, component.written.size(), std::move(upper)});
            }
            continue;
        }
        resolved.beyondBoard = resolved.beyondBoard || entry.beyondBoard;
        // A component typed otherwise than the board names its entry (by its host name) is
        // the board's name in the board's form of the path; in a CD image names stand.
        if (image == nullptr && component.offset != std::string_view::npos &&
            !entry.dosName.empty() && !entry.beyondBoard &&
            !EqualIgnoringCase(entry.dosName, component.name))
            resolved.renamed.push_back({component.offset, component.written.size(), entry.dosName});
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
    const CurrentPlace place = CurrentPlaceNow(dosView);
    return place.drive != nullptr ? place.drive->letter : 'C';
}

void SetHostNamesInCodePage437(bool cp437) {
    if (SetListedNamesInCodePage437(dosView.kept, cp437))
        DropSearchDirectory(dosView.search);
    RetakeWorkingDosForm(dosView);
}

void SetBoardNames(BoardView view) {
    if (SetListedBoardView(dosView.kept, view))
        DropSearchDirectory(dosView.search);
    RetakeWorkingDosForm(dosView);
}

BoardView BoardNames() {
    return dosView.kept.view;
}

DosCurrentDirectory GetDosCurrentDirectory(char driveLetter) {
    DosCurrentDirectory current;
    const DosDrive* drive = FindDosDrive(driveLetter);
    if (drive == nullptr) {
        current.error = PlainDosError(DosInvalidDrive);
        return current;
    }
    const CurrentPlace place = CurrentPlaceNow(dosView);
    if (place.drive == drive) {
        current.path = WorkingDosForm(dosView, place);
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
    const CurrentPlace place = CurrentPlaceNow(dosView);
    const DosDrive* const drive = DriveOfName(rest, place, resolved.error);
    if (drive == nullptr)
        return resolved;
    WorkingPart working;
    if (drive == place.drive) {
        working.present = true;
        working.host = place.workingHost;
        working.hostNames = place.belowRoot;
        working.dos = WorkingDosForm(dosView, place);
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
    WalkComponents(dosView.kept, components, first, std::move(hostPath), resolved);
    // The offsets are those of the name without its drive.
    const std::size_t driveLength = dosName.size() - rest.size();
    for (ResolvedPath::Renamed& renamed : resolved.renamed)
        renamed.offset += driveLength;
    return resolved;
}

std::string BoardFormOf(std::string_view dosName, const ResolvedPath& resolved) {
    std::string board;
    std::size_t at = 0;
    for (const ResolvedPath::Renamed& renamed : resolved.renamed) {
        board.append(dosName.substr(at, renamed.offset - at));
        board.append(renamed.dosName);
        at = renamed.offset + renamed.length;
    }
    board.append(dosName.substr(std::min(at, dosName.size())));
    return board;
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
        return ListingOf(dosView.kept, resolved.image, resolved.hostPath, error) != nullptr
                   ? DosError{}
                   : error;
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
    DropSearchDirectory(dosView.search);
    if (resolved.image != nullptr) {
        if (resolved.imageEntry != nullptr &&
            (resolved.imageEntry->attribute & AttributeDirectory) == 0)
            return PlainDosError(DosPathNotFound);
        // A CD image does not change: its kept listing is as fresh as a new one.
        DosError error;
        listing = ListingOf(dosView.kept, resolved.image, resolved.hostPath, error);
        return listing != nullptr ? DosError{} : error;
    }
    HostEntryInfo status;
    if (const int hostError = HostEntryStatus(resolved.hostPath, true, status); hostError != 0)
        return MapHostError(hostError, HostOp::Search, false);
    if (!status.directory)
        return PlainDosError(DosPathNotFound);
    DosError error;
    HostDirectory held;
    std::shared_ptr<const DirectoryListing> fresh =
        ScanDirectory(dosView.kept, resolved.hostPath, error,
                      WorkingDirectoryHeld(dosView.working) ? &held : nullptr);
    if (fresh == nullptr)
        return error.code == DosFileNotFound ? PlainDosError(DosPathNotFound) : error;
    Keep(dosView.kept, fresh);
    HoldSearchDirectory(dosView.search, dosDirectory, fresh, std::move(held));
    listing = std::move(fresh);
    return DosError{};
}

void ForgetDirectoryListings() {
    ForgetKeptListings(dosView.kept);
    DropSearchDirectory(dosView.search);
}

}  // namespace karvex
