#include "platform/dos_fs.h"

#include <algorithm>
#include <array>

#include "dos/dos_text.h"
#include "dos/dos_time.h"
#include "platform/cp437.h"
#include "platform/host_fs.h"
#include "platform/host_paths.h"

namespace karvex {
namespace {

// How many directory listings are kept. A path is resolved component by component, each
// through its own directory, so this is more than the deepest path that is resolved again and
// again (a name of at most 129 characters has at most 64 components).
constexpr std::size_t KeptListingLimit = 64;

// A directory whose last change lies this close before its listing was taken may have
// changed again within the same tick of the file system's clock without its time showing it.
constexpr std::int64_t RacySeconds = 2;

std::vector<std::shared_ptr<const DirectoryListing>> keptListings;
std::uint64_t scansMade = 0;
bool namesInCp437 = false;

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (UpperLetter(a[i]) != UpperLetter(b[i]))
            return false;
    }
    return true;
}

// The DOS form of a current directory from its host names below the drive's root, as
// GetDosCurrentDirectory gives it: each name's DOS name, or the name a to z upper-cased when it
// has none.
std::string DosFormOfHostNames(std::span<const std::string> hostNames) {
    std::string dosForm;
    for (const std::string& hostName : hostNames) {
        const std::string view = ViewOfHostName(hostName);
        const std::optional<std::string> dosName = DosNameOf(view);
        if (!dosForm.empty())
            dosForm.push_back('\\');
        dosForm += dosName ? *dosName : UpperCased(view);
    }
    return dosForm;
}

// Sorts a listing's entries by name and makes its lookups and its search order. hostNames: the
// names are host names, seen as ViewOfHostName gives them; else (a CD image's) as they stand.
void IndexListing(DirectoryListing& listing, bool hostNames) {
    std::vector<ListedEntry>& entries = listing.entries;
    std::sort(entries.begin(), entries.end(),
              [](const ListedEntry& a, const ListedEntry& b) { return a.hostName < b.hostName; });
    listing.byUpperName.reserve(entries.size());
    listing.byDosName.reserve(entries.size());
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        // A name seen in code page 437 answers to that form and to its own bytes.
        const std::string view =
            hostNames ? ViewOfHostName(entries[i].hostName) : entries[i].hostName;
        listing.byUpperName.try_emplace(UpperCased(view), i);
        if (view != entries[i].hostName)
            listing.byUpperName.try_emplace(UpperCased(entries[i].hostName), i);
        if (std::optional<std::string> dosName = DosNameOf(view)) {
            entries[i].dosName = std::move(*dosName);
            listing.byDosName.try_emplace(entries[i].dosName, i);
        }
    }
    // Each DOS name once, as the entry that resolving it finds.
    listing.dosOrder.reserve(listing.byDosName.size());
    for (const auto& [dosName, first] : listing.byDosName) {
        const auto exact = std::lower_bound(entries.begin(), entries.end(), dosName,
                                            [](const ListedEntry& entry, const std::string& name) {
                                                return entry.hostName < name;
                                            });
        if (exact != entries.end() && exact->hostName == dosName) {
            listing.dosOrder.push_back(static_cast<std::uint32_t>(exact - entries.begin()));
            continue;
        }
        const auto sameLetters = listing.byUpperName.find(dosName);
        listing.dosOrder.push_back(sameLetters != listing.byUpperName.end() ? sameLetters->second
                                                                            : first);
    }
    std::sort(listing.dosOrder.begin(), listing.dosOrder.end(),
              [&entries](std::uint32_t a, std::uint32_t b) {
                  return entries[a].dosName < entries[b].dosName;
              });
}

std::shared_ptr<const DirectoryListing> ScanDirectory(const std::string& hostDirectory,
                                                      DosError& error) {
    const std::int64_t started = HostClockSeconds();
    ++scansMade;
    std::vector<std::string> names;
    HostEntryInfo state;
    bool haveState = false;
    bool opened = false;
    if (const int hostError = ListHostDirectory(hostDirectory, names, state, haveState, opened);
        hostError != 0) {
        error = MapHostError(hostError, HostOp::Search, opened);
        return nullptr;
    }
    auto listing = std::make_shared<DirectoryListing>();
    listing->hostDirectory = hostDirectory;
    if (haveState) {
        listing->device = state.device;
        listing->inode = state.inode;
        listing->modifiedSeconds = state.modifiedSeconds;
        listing->modifiedNanoseconds = state.modifiedNanoseconds;
        listing->racy = state.modifiedSeconds >= started - RacySeconds;
    }
    listing->entries.reserve(names.size());
    for (std::string& name : names)
        listing->entries.push_back(ListedEntry{std::move(name), {}});

    IndexListing(*listing, true);
    return listing;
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

// A failure inside a CD image: a path that names no directory there, or a read that fails (a
// truncated or damaged image, a host read error), which is the drive's general failure.
DosError ImageFailure(CdStatus status) {
    return status == CdStatus::ReadFailed ? CriticalDosError(CriticalGeneralFailure)
                                          : PlainDosError(DosPathNotFound);
}

// A directory of a CD image as the DOS view lists it. The image never changes, so the listing
// holds for the whole run; the image reads the directory once however often it is listed.
std::shared_ptr<const DirectoryListing> ScanImageDirectory(CdImage& image, const std::string& path,
                                                           DosError& error) {
    std::shared_ptr<const CdDirectory> directory;
    if (const CdStatus status = ListCdDirectory(image, path, directory); status != CdStatus::Ok) {
        error = ImageFailure(status);
        return nullptr;
    }
    ++scansMade;
    auto listing = std::make_shared<DirectoryListing>();
    listing->hostDirectory = path;
    listing->image = &image;
    listing->imageDirectory = directory;
    listing->entries.reserve(directory->entries.size());
    for (std::uint32_t i = 0; i < directory->entries.size(); ++i)
        listing->entries.push_back(ListedEntry{directory->entries[i].name, {}, i});
    IndexListing(*listing, false);
    return listing;
}

void Keep(std::shared_ptr<const DirectoryListing> listing) {
    std::erase_if(keptListings, [&listing](const auto& kept) {
        return kept->image == listing->image && kept->hostDirectory == listing->hostDirectory;
    });
    keptListings.insert(keptListings.begin(), std::move(listing));
    if (keptListings.size() > KeptListingLimit)
        keptListings.pop_back();
}

// The kept listing of a host directory while the directory is unchanged, else a fresh one. A
// directory of a CD image does not change: its kept listing always holds.
std::shared_ptr<const DirectoryListing> ListingOf(CdImage* image, const std::string& hostDirectory,
                                                  DosError& error) {
    const auto kept = std::find_if(
        keptListings.begin(), keptListings.end(), [image, &hostDirectory](const auto& listing) {
            return listing->image == image && listing->hostDirectory == hostDirectory;
        });
    if (image != nullptr) {
        if (kept != keptListings.end()) {
            std::rotate(keptListings.begin(), kept, kept + 1);
            return keptListings.front();
        }
        std::shared_ptr<const DirectoryListing> listing =
            ScanImageDirectory(*image, hostDirectory, error);
        if (listing != nullptr)
            Keep(listing);
        return listing;
    }
    if (kept != keptListings.end()) {
        HostEntryInfo status;
        if (HostEntryStatus(hostDirectory, true, status) == 0 && status.device == (*kept)->device &&
            status.inode == (*kept)->inode && status.modifiedSeconds == (*kept)->modifiedSeconds &&
            status.modifiedNanoseconds == (*kept)->modifiedNanoseconds) {
            std::rotate(keptListings.begin(), kept, kept + 1);
            return keptListings.front();
        }
        keptListings.erase(kept);
    }
    std::shared_ptr<const DirectoryListing> listing = ScanDirectory(hostDirectory, error);
    if (listing != nullptr)
        Keep(listing);
    return listing;
}

// The entry a component names in a listing, by the three rules in their order.
std::optional<std::uint32_t> LookUp(const DirectoryListing& listing, std::string_view name) {
    const auto& entries = listing.entries;
    const auto exact = std::lower_bound(
        entries.begin(), entries.end(), name,
        [](const ListedEntry& entry, std::string_view wanted) { return entry.hostName < wanted; });
    if (exact != entries.end() && exact->hostName == name)
        return static_cast<std::uint32_t>(exact - entries.begin());
    if (const auto found = listing.byUpperName.find(UpperCased(name));
        found != listing.byUpperName.end())
        return found->second;
    if (const std::optional<std::string> dosName = DosNameOf(name)) {
        if (const auto found = listing.byDosName.find(*dosName); found != listing.byDosName.end())
            return found->second;
    }
    return std::nullopt;
}

enum class Lookup { Found, Missing, Failed };

// Finds one component (filling already removed) in a host directory, or in a directory of a
// CD image, through its listing alone, and gives the image's entry.
Lookup FindComponent(CdImage* image, const std::string& hostDirectory, std::string_view name,
                     std::string& hostName, const CdEntry*& imageEntry, DosError& error) {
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
        const ListedEntry& entry = listing->entries[*index];
        hostName = entry.hostName;
        // The image keeps its listings, and with them their entries, as long as it is open.
        imageEntry = &listing->imageDirectory->entries[entry.imageIndex];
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
    hostName = listing->entries[*index].hostName;
    return Lookup::Found;
}

}  // namespace

char CurrentDosDrive() {
    // A table of one drive needs no look at the working directory: its drive is the current one
    // (or none holds it, which GetDosCurrentDirectory and ResolveDosPath find out).
    if (DosDrives().size() == 1)
        return DosDrives().front().letter;
    const CurrentPlace place = GetCurrentPlace();
    return place.drive != nullptr ? place.drive->letter : 'C';
}

void SetHostNamesInCodePage437(bool cp437) {
    if (namesInCp437 != cp437)
        keptListings.clear();  // their DOS names were made the other way
    namesInCp437 = cp437;
}

std::string ViewOfHostName(std::string_view hostName) {
    if (namesInCp437) {
        if (std::optional<std::string> bytes = Cp437FromUtf8(hostName))
            return std::move(*bytes);
    }
    return std::string(hostName);
}

DosCurrentDirectory GetDosCurrentDirectory(char driveLetter) {
    DosCurrentDirectory current;
    const DosDrive* drive = FindDosDrive(driveLetter);
    if (drive == nullptr) {
        current.error = PlainDosError(DosInvalidDrive);
        return current;
    }
    const CurrentPlace place = GetCurrentPlace();
    if (place.drive == drive) {
        current.path = DosFormOfHostNames(place.belowRoot);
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
    const CurrentPlace place = GetCurrentPlace();
    const DosDrive* drive = place.drive;
    if (HasDriveLetter(rest)) {
        drive = FindDosDrive(rest[0]);
        rest.remove_prefix(2);
        if (drive == nullptr) {
            resolved.error = PlainDosError(DosPathNotFound);
            return resolved;
        }
    }
    if (drive == nullptr) {
        // A name without a drive, and no drive holds the working directory.
        resolved.error = Succeeded(place.error) ? PlainDosError(DosPathNotFound) : place.error;
        return resolved;
    }

    // The working directory, when the name is on the current drive: its host path, and the
    // DOS forms and host names of its components below the drive's root.
    const bool haveWorking = drive == place.drive;
    std::string workingHost;
    std::vector<std::string_view> workingComponents;
    std::string workingDos;
    std::span<const std::string> hostNames;
    if (haveWorking) {
        workingHost = place.workingHost;
        hostNames = place.belowRoot;
        workingDos = DosFormOfHostNames(hostNames);
        workingComponents = SplitComponents(workingDos);
    }

    // The components of the full name, "." and ".." applied: each as written and without
    // its filling.
    struct Component {
        std::string written;
        std::string name;
        std::string hostName;  // for a component of the working directory: its host name
    };
    std::vector<Component> components;
    if (rest.empty() || !IsPathSeparator(rest.front())) {
        // A host name that holds a backslash splits into several DOS components: such a
        // working directory is then reached through its host path only.
        const bool paired = hostNames.size() == workingComponents.size();
        for (std::size_t i = 0; i < workingComponents.size(); ++i) {
            const std::string_view component = workingComponents[i];
            components.push_back({std::string(component), WithoutFilling(component),
                                  paired ? std::string(hostNames[i]) : std::string()});
        }
    }
    for (const std::string_view component : SplitComponents(rest)) {
        const std::string_view trimmed = WithoutTrailingBlanks(component);
        if (trimmed == ".")
            continue;
        if (trimmed == "..") {
            if (components.empty()) {
                resolved.error = PlainDosError(DosPathNotFound);
                return resolved;
            }
            components.pop_back();
            continue;
        }
        components.push_back({std::string(component), WithoutFilling(component), std::string()});
    }

    // A name that begins with the working directory's DOS form resolves into it.
    std::size_t first = 0;
    CdImage* const image = drive->image.get();
    resolved.image = image;
    std::string hostPath(image != nullptr ? "/" : drive->hostRoot);
    if (haveWorking && components.size() >= workingComponents.size() &&
        std::equal(workingComponents.begin(), workingComponents.end(), components.begin(),
                   [](std::string_view working, const Component& component) {
                       return EqualIgnoringCase(WithoutFilling(working), component.name);
                   })) {
        first = workingComponents.size();
        // A working directory too deep for the host to take its path with a name behind it
        // is named relative to itself: the list files are written there whatever its depth.
        hostPath = HostPathTakesName(workingHost.size()) ? workingHost : std::string(".");
    } else {
        // What ".." left of the working directory keeps its host names: a DOS form that a
        // neighbouring directory shares would otherwise lead into the neighbour.
        while (first < components.size() && !components[first].hostName.empty()) {
            hostPath = JoinPath(image, hostPath, components[first].hostName);
            ++first;
        }
    }

    for (std::size_t i = first; i < components.size(); ++i) {
        const Component& component = components[i];
        std::string hostName;
        const CdEntry* imageEntry = nullptr;
        Lookup found =
            FindComponent(image, hostPath, component.name, hostName, imageEntry, resolved.error);
        if (found == Lookup::Missing && component.written != component.name) {
            // A host name that ends in blanks, and has no DOS name to be found by, as written.
            found = FindComponent(image, hostPath, component.written, hostName, imageEntry,
                                  resolved.error);
        }
        if (found == Lookup::Failed)
            return resolved;
        const bool last = i + 1 == components.size();
        if (found == Lookup::Missing) {
            if (last) {
                resolved.error = PlainDosError(DosFileNotFound);
                resolved.parentExists = true;
                resolved.hostPath = JoinPath(image, hostPath, component.name);
            } else {
                resolved.error = PlainDosError(DosPathNotFound);
            }
            return resolved;
        }
        hostPath = JoinPath(image, hostPath, hostName);
        resolved.imageEntry = imageEntry;
    }
    resolved.parentExists = true;
    resolved.hostPath = std::move(hostPath);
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
        if (resolved.imageEntry != nullptr && (resolved.imageEntry->attribute & 16) == 0)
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
    if (resolved.image != nullptr) {
        if (resolved.imageEntry != nullptr && (resolved.imageEntry->attribute & 16) == 0)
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
    std::shared_ptr<const DirectoryListing> fresh = ScanDirectory(resolved.hostPath, error);
    if (fresh == nullptr)
        return error.code == DosFileNotFound ? PlainDosError(DosPathNotFound) : error;
    Keep(fresh);
    listing = std::move(fresh);
    return DosError{};
}

void ForgetDirectoryListings() {
    keptListings.clear();
}

std::uint64_t DirectoryScans() {
    return scansMade;
}

DosError GetDosEntryStatus(const DirectoryListing& listing, std::uint32_t index,
                           DosEntryStatus& status) {
    if (listing.image != nullptr) {
        const CdEntry& entry =
            listing.imageDirectory->entries.at(listing.entries.at(index).imageIndex);
        status.attribute = entry.attribute;
        status.time = entry.time;
        status.date = entry.date;
        status.size = entry.size;
        return DosError{};
    }
    const std::string path =
        JoinHostPath(listing.hostDirectory, listing.entries.at(index).hostName);
    HostEntryInfo host;
    if (const int statError = HostEntryStatus(path, true, host); statError != 0) {
        // A symbolic link whose target cannot be had is still an entry of the directory, as
        // DOS would list it: it shows as itself, and opening it fails as its target does.
        if (HostEntryStatus(path, false, host) != 0 || !host.symbolicLink)
            return MapHostError(statError, HostOp::Search, true);
        host.size = 0;
    }
    status.attribute = 0;
    if (host.directory)
        status.attribute |= 16;
    if (host.regular)
        status.attribute |= 32;
    if (!host.ownerMayWrite)
        status.attribute |= 1;
    PackDosTimestamp(host.modifiedSeconds, status.time, status.date);
    constexpr std::uint64_t LargestSize = 0xFFFFFFFFu;
    status.size = static_cast<std::uint32_t>(std::min(host.size, LargestSize));
    return DosError{};
}

void PackDosTimestamp(std::int64_t hostSeconds, std::uint16_t& time, std::uint16_t& date) {
    CalendarTime local;
    const PackedDosTime packed = !HostLocalTime(hostSeconds, local)
                                     ? (hostSeconds < 0 ? EarliestDosTime : LatestDosTime)
                                     : PackDosTime(local);
    time = packed.time;
    date = packed.date;
}

}  // namespace karvex
