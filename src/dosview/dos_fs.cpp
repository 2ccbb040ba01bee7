#include "dosview/dos_fs.h"

#include <algorithm>
#include <array>

#include "dos/cp437.h"
#include "dos/dos_text.h"
#include "dos/dos_time.h"
#include "host/host_fs.h"
#include "host/host_paths.h"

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

// Whether a directory's status is the one it had when it was listed.
bool Unchanged(const HostEntryInfo& status, const DirectoryListing& listing) {
    return status.device == listing.device && status.inode == listing.inode &&
           status.modifiedSeconds == listing.modifiedSeconds &&
           status.modifiedNanoseconds == listing.modifiedNanoseconds &&
           status.changedSeconds == listing.changedSeconds &&
           status.changedNanoseconds == listing.changedNanoseconds;
}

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

// Where the working directory lies, as a run holds it: taken once, with its DOS form.
struct HeldWorkingDirectory {
    bool held = false;
    CurrentPlace place;
    std::string dosForm;
};

HeldWorkingDirectory workingDirectory;

// The directory that the search listed last, held open while the listing is used.
struct HeldSearchDirectory {
    std::string dosDirectory;  // the directory part of the search's pattern, as given
    std::shared_ptr<const DirectoryListing> listing;
    HostDirectory directory;
    std::uint32_t hint = 0;  // the entry after the one its listing found last
};

HeldSearchDirectory searchDirectory;

// Where the working directory lies: as the run holds it, else as the host has it now.
CurrentPlace CurrentPlaceNow() {
    return workingDirectory.held ? workingDirectory.place : GetCurrentPlace();
}

// The DOS form of the working directory below its drive's root.
std::string WorkingDosForm(const CurrentPlace& place) {
    return workingDirectory.held ? workingDirectory.dosForm : DosFormOfHostNames(place.belowRoot);
}

// Byte order of texts, as std::string compares them.
int CompareBytes(std::string_view a, std::string_view b) {
    return a.compare(b);
}

// Byte order of texts with their letters a to z upper-cased.
int CompareIgnoringCase(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(UpperLetter(a[i]));
        const auto y = static_cast<unsigned char>(UpperLetter(b[i]));
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string_view HostNameAt(const ListedEntries& entries, std::uint32_t index) {
    const ListedName& name = entries.names[index];
    return std::string_view(entries.text).substr(name.offset, name.hostLength);
}

// The name as the DOS view sees it (its code page 437 form), from which its DOS name comes.
std::string_view ViewAt(const ListedEntries& entries, std::uint32_t index) {
    const ListedName& name = entries.names[index];
    if (!name.viewDiffers)
        return HostNameAt(entries, index);
    return std::string_view(entries.text).substr(name.offset + name.hostLength, name.viewLength);
}

std::string_view DosNameAt(const ListedEntries& entries, std::uint32_t index) {
    const ListedName& name = entries.names[index];
    if (!name.dosDiffers)
        return HostNameAt(entries, index).substr(0, name.dosLength);
    const std::size_t offset =
        name.offset + name.hostLength + (name.viewDiffers ? name.viewLength : 0);
    return std::string_view(entries.text).substr(offset, name.dosLength);
}

// The indices of the entries that have a DOS name, in byte order of their key, entries of the
// same key in their own order.
template <typename Key>
std::vector<std::uint32_t> SortedIndices(const ListedEntries& entries, Key key,
                                         int (*compare)(std::string_view, std::string_view)) {
    std::vector<std::uint32_t> indices;
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        if (!key(i).empty())
            indices.push_back(i);
    }
    std::stable_sort(indices.begin(), indices.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return compare(key(a), key(b)) < 0; });
    return indices;
}

// Whether the entries' own order already is the byte order of a key, with no key twice and
// no entry without one.
template <typename Key>
bool InOwnOrder(const ListedEntries& entries, Key key,
                int (*compare)(std::string_view, std::string_view)) {
    for (std::uint32_t i = 0; i < entries.size(); ++i) {
        if (key(i).empty() || (i > 0 && compare(key(i - 1), key(i)) >= 0))
            return false;
    }
    return true;
}

template <typename Key>
void MakeOrder(const ListedEntries& entries, LookupOrder& order, Key key,
               int (*compare)(std::string_view, std::string_view)) {
    if (order.made)
        return;
    order.inOwnOrder = InOwnOrder(entries, key, compare);
    if (!order.inOwnOrder)
        order.indices = SortedIndices(entries, key, compare);
    order.made = true;
}

// The orders of the lookup ignoring case: by the names as seen, and, where some are seen
// otherwise than their bytes, by the bytes too.
void MakeUpperOrder(const DirectoryListing& listing) {
    const ListedEntries& entries = listing.entries;
    MakeOrder(
        entries, listing.byUpperName, [&entries](std::uint32_t i) { return ViewAt(entries, i); },
        CompareIgnoringCase);
    if (listing.viewsDiffer) {
        MakeOrder(
            entries, listing.byUpperBytes,
            [&entries](std::uint32_t i) { return HostNameAt(entries, i); }, CompareIgnoringCase);
    }
}

// The first entry, in the order, whose key equals the wanted text by compare.
template <typename Key>
std::optional<std::uint32_t> FindInOrder(const LookupOrder& order, std::size_t count, Key key,
                                         int (*compare)(std::string_view, std::string_view),
                                         std::string_view wanted) {
    std::size_t low = 0;
    std::size_t high = order.inOwnOrder ? count : order.indices.size();
    const auto at = [&order](std::size_t position) {
        return order.inOwnOrder ? static_cast<std::uint32_t>(position) : order.indices[position];
    };
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (compare(key(at(middle)), wanted) < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    const std::size_t end = order.inOwnOrder ? count : order.indices.size();
    if (low < end && compare(key(at(low)), wanted) == 0)
        return at(low);
    return std::nullopt;
}

// The entry of exactly that host name, else the first in byte order whose name equals it
// ignoring case, as seen or by its own bytes.
std::optional<std::uint32_t> LookUpByName(const DirectoryListing& listing, std::string_view name) {
    const ListedEntries& entries = listing.entries;
    const auto hostKey = [&entries](std::uint32_t i) { return HostNameAt(entries, i); };
    const LookupOrder byHostName{true, true, {}};
    if (const auto exact = FindInOrder(byHostName, entries.size(), hostKey, CompareBytes, name))
        return exact;
    MakeUpperOrder(listing);
    const auto viewKey = [&entries](std::uint32_t i) { return ViewAt(entries, i); };
    std::optional<std::uint32_t> found =
        FindInOrder(listing.byUpperName, entries.size(), viewKey, CompareIgnoringCase, name);
    if (listing.viewsDiffer) {
        const std::optional<std::uint32_t> byBytes =
            FindInOrder(listing.byUpperBytes, entries.size(), hostKey, CompareIgnoringCase, name);
        if (byBytes && (!found || *byBytes < *found))
            found = byBytes;
    }
    return found;
}

// The first eight bytes of a name as one number, in the names' byte order: host names hold no
// zero byte, so a shorter name sorts before the longer ones it begins.
std::uint64_t SortPrefix(std::string_view name) {
    std::uint64_t prefix = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        prefix <<= 8;
        if (i < name.size())
            prefix |= static_cast<unsigned char>(name[i]);
    }
    return prefix;
}

// Puts the entries into byte order of host names, comparing whole names only where their
// first eight bytes are the same.
void SortByHostName(ListedEntries& entries) {
    struct Keyed {
        std::uint64_t prefix;
        ListedName name;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(entries.names.size());
    const std::string_view text = entries.text;
    for (const ListedName& name : entries.names)
        keyed.push_back(Keyed{SortPrefix(text.substr(name.offset, name.hostLength)), name});
    std::sort(keyed.begin(), keyed.end(), [text](const Keyed& a, const Keyed& b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        return text.substr(a.name.offset, a.name.hostLength) <
               text.substr(b.name.offset, b.name.hostLength);
    });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        entries.names[i] = keyed[i].name;
}

// Puts the entries into byte order of host names and works out the order of the search.
void OrderListing(DirectoryListing& listing) {
    ListedEntries& entries = listing.entries;
    SortByHostName(entries);
    const auto dosKey = [&entries](std::uint32_t i) { return DosNameAt(entries, i); };
    SearchOrder& search = listing.dosOrder;
    if (!listing.viewsDiffer && InOwnOrder(entries, dosKey, CompareBytes)) {
        // Each entry is its own DOS name's only entry, and they come in order already.
        search.inOwnOrder = true;
        search.count = static_cast<std::uint32_t>(entries.size());
        listing.byDosName.made = true;
        listing.byDosName.inOwnOrder = true;
        return;
    }
    LookupOrder& byDos = listing.byDosName;
    byDos.indices = SortedIndices(entries, dosKey, CompareBytes);
    byDos.made = true;
    // Each DOS name once, as the entry that resolving it finds: the host name that is the DOS
    // name itself, else the first that equals it ignoring case, else the first of that DOS name.
    for (std::size_t first = 0; first < byDos.indices.size();) {
        const std::string_view dosName = dosKey(byDos.indices[first]);
        std::size_t end = first + 1;
        while (end < byDos.indices.size() && dosKey(byDos.indices[end]) == dosName)
            ++end;
        const std::optional<std::uint32_t> named = LookUpByName(listing, dosName);
        search.indices.push_back(named ? *named : byDos.indices[first]);
        first = end;
    }
    search.count = static_cast<std::uint32_t>(search.indices.size());
}

// Adds one name to a listing: its text, the name as the DOS view sees it (a host name's code
// page 437 form, where host names are seen so) and its DOS name, each kept only where it
// differs from what the text already holds.
void AddListedName(ListedEntries& entries, std::string_view name, ListedKind kind, bool hostName,
                   std::uint32_t imageIndex, bool& viewsDiffer) {
    if (name.size() > 255)
        return;  // longer than any host allows: no name for the DOS view
    ListedName listed;
    listed.offset = static_cast<std::uint32_t>(entries.text.size());
    listed.hostLength = static_cast<std::uint8_t>(name.size());
    listed.kind = kind;
    listed.imageIndex = imageIndex;
    entries.text.append(name);
    // A name seen in code page 437 answers to that form and to its own bytes; its DOS name
    // comes from that form.
    const bool plain = !hostName || std::all_of(name.begin(), name.end(), [](char ch) {
        return static_cast<unsigned char>(ch) < 0x80;
    });
    const std::string view = plain ? std::string() : ViewOfHostName(name);
    if (!plain && view != name && view.size() <= 255) {
        listed.viewDiffers = true;
        listed.viewLength = static_cast<std::uint8_t>(view.size());
        entries.text.append(view);
        viewsDiffer = true;
    }
    if (const std::optional<std::string> dosName =
            DosNameOf(listed.viewDiffers ? std::string_view(view) : name)) {
        listed.dosLength = static_cast<std::uint8_t>(dosName->size());
        listed.dosDiffers = name.substr(0, dosName->size()) != *dosName;
        if (listed.dosDiffers)
            entries.text.append(*dosName);
    }
    entries.names.push_back(listed);
}

// Lists a host directory. With held given, the directory stays open in it.
std::shared_ptr<const DirectoryListing> ScanDirectory(const std::string& hostDirectory,
                                                      DosError& error,
                                                      HostDirectory* held = nullptr) {
    const std::int64_t started = HostClockSeconds();
    ++scansMade;
    auto listing = std::make_shared<DirectoryListing>();
    listing->hostDirectory = hostDirectory;
    ListedEntries& entries = listing->entries;
    HostEntryInfo state;
    bool haveState = false;
    bool opened = false;
    bool viewsDiffer = false;
    const auto take = [&entries, &viewsDiffer](std::string_view name, HostEntryKind kind) {
        AddListedName(entries, name,
                      kind == HostEntryKind::File        ? ListedKind::File
                      : kind == HostEntryKind::Directory ? ListedKind::Directory
                                                         : ListedKind::Unknown,
                      true, 0, viewsDiffer);
    };
    if (const int hostError =
            ListHostDirectory(hostDirectory, take, state, haveState, opened, held);
        hostError != 0) {
        error = MapHostError(hostError, HostOp::Search, opened);
        return nullptr;
    }
    if (haveState) {
        listing->device = state.device;
        listing->inode = state.inode;
        listing->modifiedSeconds = state.modifiedSeconds;
        listing->modifiedNanoseconds = state.modifiedNanoseconds;
        listing->changedSeconds = state.changedSeconds;
        listing->changedNanoseconds = state.changedNanoseconds;
        // A change sets both times to the moment it is made: one that falls into the same
        // tick as an earlier one shows in neither, but one made a tick later than the older
        // of the two always shows.
        listing->racy =
            std::min(state.modifiedSeconds, state.changedSeconds) >= started - RacySeconds;
    }
    listing->viewsDiffer = viewsDiffer;
    entries.text.shrink_to_fit();
    entries.names.shrink_to_fit();
    OrderListing(*listing);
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
// holds for the whole run; the image reads the directory once however often it is listed. Its
// names are taken as they stand.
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
    bool viewsDiffer = false;
    for (std::uint32_t i = 0; i < directory->entries.size(); ++i) {
        const CdEntry& entry = directory->entries[i];
        AddListedName(listing->entries, entry.name,
                      (entry.attribute & 16) != 0 ? ListedKind::Directory : ListedKind::File, false,
                      i, viewsDiffer);
    }
    listing->entries.text.shrink_to_fit();
    listing->entries.names.shrink_to_fit();
    OrderListing(*listing);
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
        if (HostEntryStatus(hostDirectory, true, status) == 0 && Unchanged(status, **kept)) {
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
    if (const std::optional<std::uint32_t> named = LookUpByName(listing, name))
        return named;
    if (const std::optional<std::string> dosName = DosNameOf(name)) {
        const ListedEntries& entries = listing.entries;
        const auto dosKey = [&entries](std::uint32_t i) { return DosNameAt(entries, i); };
        return FindInOrder(listing.byDosName, entries.size(), dosKey, CompareBytes, *dosName);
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
        hostName = HostNameAt(listing->entries, *index);
        // The image keeps its listings, and with them their entries, as long as it is open.
        imageEntry = &listing->imageDirectory->entries[listing->entries.names[*index].imageIndex];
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
    hostName = HostNameAt(listing->entries, *index);
    return Lookup::Found;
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
    if (namesInCp437 != cp437) {
        // Their DOS names were made the other way.
        keptListings.clear();
        searchDirectory = HeldSearchDirectory{};
    }
    namesInCp437 = cp437;
    if (workingDirectory.held)
        workingDirectory.dosForm = DosFormOfHostNames(workingDirectory.place.belowRoot);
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
        workingDos = WorkingDosForm(place);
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
    // The directory held for the last search goes with its search: a search in a CD image
    // holds none, its files being opened through the image.
    searchDirectory = HeldSearchDirectory{};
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
    HostDirectory held;
    std::shared_ptr<const DirectoryListing> fresh = ScanDirectory(resolved.hostPath, error, &held);
    if (fresh == nullptr)
        return error.code == DosFileNotFound ? PlainDosError(DosPathNotFound) : error;
    Keep(fresh);
    searchDirectory.dosDirectory.assign(dosDirectory);
    searchDirectory.listing = fresh;
    searchDirectory.directory = std::move(held);
    listing = std::move(fresh);
    return DosError{};
}

void ForgetDirectoryListings() {
    keptListings.clear();
    searchDirectory = HeldSearchDirectory{};
}

void HoldWorkingDirectory() {
    workingDirectory = HeldWorkingDirectory{};
    workingDirectory.place = GetCurrentPlace();
    workingDirectory.dosForm = DosFormOfHostNames(workingDirectory.place.belowRoot);
    workingDirectory.held = true;
    searchDirectory = HeldSearchDirectory{};
}

void ReleaseWorkingDirectory() {
    workingDirectory = HeldWorkingDirectory{};
    searchDirectory = HeldSearchDirectory{};
}

const HostDirectory* SearchedDirectoryOf(std::string_view dosName,
                                         std::string_view& lastComponent) {
    // Names are completed by the working directory: the held directory stands for the
    // directory part only while the run holds the working directory it was resolved with.
    if (!workingDirectory.held || searchDirectory.directory.fd < 0)
        return nullptr;
    const std::string_view directory = searchDirectory.dosDirectory;
    if (dosName.size() <= directory.size() || dosName.substr(0, directory.size()) != directory)
        return nullptr;
    if (!directory.empty() && !IsPathSeparator(directory.back()) &&
        !(directory.size() == 2 && HasDriveLetter(directory)))
        return nullptr;
    lastComponent = dosName.substr(directory.size());
    for (const char ch : lastComponent) {
        if (IsPathSeparator(ch))
            return nullptr;
    }
    return &searchDirectory.directory;
}

ListedResolution ResolveInSearchedDirectory(std::string_view name, std::string_view& hostName) {
    const DirectoryListing* listing = searchDirectory.listing.get();
    if (listing == nullptr)
        return ListedResolution::Unknown;
    const ListedEntries& entries = listing->entries;
    // The files of a directory are opened in the order the search gives them: the entry after
    // the one found last is tried first. It is the one the rules find when it bears the name
    // itself, or when it bears it ignoring case and no two entries' names are equal that way.
    std::optional<std::uint32_t> index;
    const std::uint32_t hint = searchDirectory.hint;
    if (hint < entries.size() && HostNameAt(entries, hint) == name) {
        index = hint;
    } else {
        MakeUpperOrder(*listing);
        if (hint < entries.size() && listing->byUpperName.inOwnOrder && !listing->viewsDiffer &&
            CompareIgnoringCase(HostNameAt(entries, hint), name) == 0) {
            index = hint;
        } else {
            index = LookUp(*listing, name);
        }
    }
    if (!index)
        return ListedResolution::Unknown;
    searchDirectory.hint = *index + 1;
    hostName = HostNameAt(entries, *index);
    if (hostName == name)
        return ListedResolution::Exact;
    // Another name than the one given: only while the listing still shows the directory.
    HostEntryInfo status;
    if (listing->racy || HostDirectoryStatus(searchDirectory.directory, status) != 0 ||
        !Unchanged(status, *listing))
        return ListedResolution::Unknown;
    return ListedResolution::Listed;
}

ListedEntry ListedEntries::operator[](std::size_t index) const {
    const auto i = static_cast<std::uint32_t>(index);
    return ListedEntry{std::string(HostNameAt(*this, i)), std::string(DosNameAt(*this, i)),
                       names[index].imageIndex};
}

std::string_view ListedHostName(const DirectoryListing& listing, std::uint32_t index) {
    return HostNameAt(listing.entries, index);
}

std::string_view ListedDosName(const DirectoryListing& listing, std::uint32_t index) {
    return DosNameAt(listing.entries, index);
}

std::uint64_t DirectoryScans() {
    return scansMade;
}

DosError GetDosEntryStatus(const DirectoryListing& listing, std::uint32_t index,
                           DosEntryStatus& status) {
    if (index >= listing.entries.size())
        return PlainDosError(DosFileNotFound);
    if (listing.image != nullptr) {
        const CdEntry& entry =
            listing.imageDirectory->entries.at(listing.entries.names[index].imageIndex);
        status.attribute = entry.attribute;
        status.time = entry.time;
        status.date = entry.date;
        status.size = entry.size;
        return DosError{};
    }
    const std::string path =
        JoinHostPath(listing.hostDirectory, HostNameAt(listing.entries, index));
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
