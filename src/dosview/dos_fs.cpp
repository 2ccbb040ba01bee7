#include "dosview/dos_fs.h"

#include <algorithm>
#include <span>
#include <vector>

#include "dos/dos_attributes.h"
#include "dos/dos_names.h"
#include "dos/dos_text.h"
#include "dosview/drive_ops.h"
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

// A name joined to a directory of the drive that location is on.
std::string JoinOn(const DriveLocation& location, std::string_view directory,
                   std::string_view name) {
    return std::visit([&](const auto& on) { return JoinPath(on, directory, name); }, location);
}

// Finds one component (filling already removed) in a directory of the drive that location is
// on, through the directory's listing: the board's names tell entries apart that the host's
// names alone do not (two that differ in case only), so that even a name the host has exactly
// is looked up there. In a CD image, location then holds the entry found.
Lookup FindOn(DriveLocation& location, KeptListings& kept, const std::string& directory,
              std::string_view name, FoundEntry& found, DosError& error) {
    if (name.find('\0') != std::string_view::npos)
        return Lookup::Missing;
    return std::visit(
        [&](auto& on) { return FindComponent(on, kept, directory, name, found, error); }, location);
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
    hostPath = std::visit([&drive](const auto& root) { return RootPath(root, drive); }, drive.root);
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
        hostPath = JoinOn(drive.root, hostPath, components[first].hostName);
        ++first;
    }
    return first;
}

// Finds the components from first on, one directory after the other, from hostPath.
void WalkComponents(KeptListings& kept, const std::vector<Component>& components, std::size_t first,
                    std::string hostPath, ResolvedPath& resolved) {
    DriveLocation& location = resolved.location;
    for (std::size_t i = first; i < components.size(); ++i) {
        const Component& component = components[i];
        FoundEntry entry;
        Lookup found = FindOn(location, kept, hostPath, component.name, entry, resolved.error);
        if (found == Lookup::Missing && component.written != component.name) {
            // A host name that ends in blanks, and has no DOS name to be found by, as written.
            found = FindOn(location, kept, hostPath, component.written, entry, resolved.error);
        }
        if (found == Lookup::Failed)
            return;
        if (found == Lookup::Missing) {
            if (i + 1 == components.size()) {
                resolved.error = PlainDosError(DosFileNotFound);
                resolved.parentExists = true;
                resolved.hostPath = JoinOn(location, hostPath, component.name);
            } else {
                resolved.error = PlainDosError(DosPathNotFound);
            }
            return;
        }
        hostPath = JoinOn(location, hostPath, entry.hostName);
        std::visit(
            [&](const auto& on) {
                TakeFoundEntry(on, kept, component.name, component.written, component.offset, entry,
                               resolved);
            },
            location);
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
    resolved.location = drive->root;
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
    return CheckDosDirectory(ResolveDosPath(dosName));
}

DosError CheckDosDirectory(const ResolvedPath& resolved) {
    if (!Succeeded(resolved.error))
        return resolved.error.code == DosFileNotFound ? PlainDosError(DosPathNotFound)
                                                      : resolved.error;
    return std::visit(
        [&resolved](const auto& location) {
            return CheckDirectory(location, dosView.kept, resolved);
        },
        resolved.location);
}

DosError ListDosDirectory(std::string_view dosDirectory,
                          std::shared_ptr<const DirectoryListing>& listing) {
    return ListDosDirectory(dosDirectory, ResolveDosPath(dosDirectory), listing);
}

DosError ListDosDirectory(std::string_view dosDirectory, const ResolvedPath& resolved,
                          std::shared_ptr<const DirectoryListing>& listing) {
    if (!Succeeded(resolved.error))
        return resolved.error.code == DosFileNotFound ? PlainDosError(DosPathNotFound)
                                                      : resolved.error;
    // The directory held for the last search goes with its search.
    DropSearchDirectory(dosView.search);
    return std::visit(
        [&](const auto& location) {
            return ListDirectory(location, dosView, dosDirectory, resolved, listing);
        },
        resolved.location);
}

void ForgetDirectoryListings() {
    ForgetKeptListings(dosView.kept);
    DropSearchDirectory(dosView.search);
}

void KeepListingsAsListed(bool asListed) {
    dosView.kept.asListed = asListed;
}

}  // namespace karvex
